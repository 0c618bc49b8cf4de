/*
 * Shows the user's preferences in a form and writes them back on OK. The constructor fills each
 * control from the settings, and nothing is written until accept calls Apply. Apply first checks
 * the three typed numbers, then stores everything, so a refused number leaves the settings as they
 * were. The radio buttons and screen lists need no check, because they offer only values that can
 * be stored. The dialog holds the settings by reference, so they must outlive it.
 */
#include "shell/preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/state.h"
#include "shell/auto_sequence.h"
#include "shell/prompter.h"

namespace quillion {
namespace {

// Both ends are allowed values.
struct Limit {
  int32_t minimum;
  int32_t maximum;
};
constexpr Limit kMemory{1, 64};
// The raster goes up to the largest the engine composes.
constexpr Limit kHorizontal{64, kMaxRasterWidth};
constexpr Limit kVertical{48, kMaxRasterHeight};

// Shows the stored number as it is, even one outside the limits; CheckedValue judges it only on
// OK.
QLineEdit* NumberEdit(int32_t value, QWidget* parent) {
  auto* edit = new QLineEdit(QString::number(value), parent);
  edit->setMaximumWidth(80);
  return edit;
}

// The value when it is a whole number within the limits; otherwise the
// standard range message, the focus on the edit, and nothing.
std::optional<int32_t> CheckedValue(QLineEdit* edit, Limit limit) {
  bool ok = false;
  // Spaces around the number are dropped, so " 640 " passes, while an empty edit or "12.5" leaves
  // ok false and gets the message.
  const int value = edit->text().trimmed().toInt(&ok);
  if (ok && value >= limit.minimum && value <= limit.maximum) return value;
  Prompts().Ask(MessageIcon::Error, "Quillion",
                QString("Please enter an integer between %1 and %2.").arg(limit.minimum).arg(limit.maximum),
                Buttons::Ok);
  edit->setFocus();
  edit->selectAll();
  return std::nullopt;
}

// A list of the screens after the items that name none; an item's data is
// its preference value. A screen the settings name that is not connected
// now stays in the list.
QComboBox* ScreenList(const QList<QPair<QString, int>>& fixed, int current, QWidget* parent) {
  auto* list = new QComboBox(parent);
  for (const auto& [text, value] : fixed) list->addItem(text, value);
  // With two screens connected and 3 stored, the list runs to "Screen 3", so pressing OK does not
  // lose the choice. A stored 0 or -1 adds nothing here.
  const int screens = std::max(static_cast<int>(QGuiApplication::screens().size()), current);
  for (int n = 1; n <= screens; ++n) list->addItem(QString("Screen %1").arg(n), n);
  // findData gives -1 for a value no item holds; the first item is chosen then.
  list->setCurrentIndex(std::max(list->findData(current), 0));
  return list;
}

}  // namespace

PreferencesDialog::PreferencesDialog(IniFile& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setWindowTitle("Set User Preferences");
  auto* layout = new QVBoxLayout(this);

  auto* resolution = new QGroupBox("Image Resolution", this);
  auto* resolutionForm = new QFormLayout(resolution);
  horizontal_ = NumberEdit(settings_.GetInt("RESOLUTION", "HORIZONTAL", 640), resolution);
  vertical_ = NumberEdit(settings_.GetInt("RESOLUTION", "VERTICAL", 480), resolution);
  resolutionForm->addRow("&Horizontal:", horizontal_);
  // The label takes its number from the limit that Apply checks, so the two agree.
  resolutionForm->addRow("", new QLabel(QString("%1 Max.").arg(kHorizontal.maximum), resolution));
  resolutionForm->addRow("&Vertical:", vertical_);
  resolutionForm->addRow("", new QLabel(QString("%1 Max.").arg(kVertical.maximum), resolution));
  auto* note = new QLabel(
      "These values define the dimensions of the Text Images you want to create. These should be set to the "
      "values required by your display card.",
      resolution);
  note->setWordWrap(true);
  resolutionForm->addRow(note);
  auto* later = new QLabel("These changes will not be effective until the next time you start Quillion.", resolution);
  later->setWordWrap(true);
  resolutionForm->addRow(later);
  layout->addWidget(resolution);

  auto* memory = new QGroupBox("Typeface/Logo/Texture &Memory:", this);
  auto* memoryForm = new QFormLayout(memory);
  memory_ = NumberEdit(settings_.GetInt("PREFERENCES", "FONT_MEMORY_SIZE", 4), memory);
  memoryForm->addRow("MBytes", memory_);
  // These numbers repeat kMemory by hand; change both together.
  memoryForm->addRow("", new QLabel("Min 1 - Max 64.", memory));
  auto* explain = new QLabel(
      "The memory set aside for typefaces, logos and textures. More memory lets more typefaces stay loaded at "
      "once.",
      memory);
  explain->setWordWrap(true);
  memoryForm->addRow(explain);
  layout->addWidget(memory);

  auto* saving = new QGroupBox("Automatically Save Pages", this);
  auto* savingLayout = new QVBoxLayout(saving);
  // The position in this array is the stored AUTO_PAGE_SAVE value, and also the index of save_, so
  // the order must stay.
  const char* labels[3] = {"Always Automatically Save", "Always Ask First", "Never Automatically Save"};
  const int32_t current = settings_.GetInt("PREFERENCES", "AUTO_PAGE_SAVE", 2);
  for (int32_t i = 0; i < 3; ++i) {
    save_[i] = new QRadioButton(labels[i], saving);
    save_[i]->setChecked(i == current);
    savingLayout->addWidget(save_[i]);
  }
  // A stored value such as 7 matches no button in the loop; "Never" is checked instead, so that
  // one choice always shows.
  if (current < 0 || current > 2) save_[2]->setChecked(true);
  layout->addWidget(saving);

  auto* output = new QGroupBox("On Air Output", this);
  auto* outputForm = new QFormLayout(output);
  outputScreen_ = ScreenList({{"A second screen when there is one, else the main window's", 0}},
                             settings_.GetInt("PREFERENCES", kOutputScreenKey, 0), output);
  outputScreen_->setAccessibleName("Output screen:");
  outputForm->addRow("&Output screen:", outputScreen_);
  keyScreen_ = ScreenList({{"None, unless there is a third screen", 0}, {"None", -1}},
                          settings_.GetInt("PREFERENCES", kKeyOutputScreenKey, 0), output);
  keyScreen_->setAccessibleName("Key output screen:");
  outputForm->addRow("&Key output screen:", keyScreen_);
  scaleToFit_ = new QCheckBox("&Scale to fit", output);
  // Any value but 0 checks the box; Apply writes back only 1 or 0.
  scaleToFit_->setChecked(settings_.GetInt("PREFERENCES", kOutputScaleToFitKey, 0) != 0);
  outputForm->addRow(scaleToFit_);
  layout->addWidget(output);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // accept is virtual and overridden here, so OK runs Apply before the dialog can close.
  connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);
  layout->addWidget(buttons);
}

int32_t PreferencesDialog::AutoPageSave() const {
  for (int32_t i = 0; i < 3; ++i) {
    if (save_[i]->isChecked()) return i;
  }
  // The same value the constructor falls back to.
  return 2;
}

bool PreferencesDialog::Apply() {
  // Each check returns at once on failure, so the operator sees one message at a time, with the
  // focus on the edit it concerns.
  const std::optional<int32_t> h = CheckedValue(horizontal_, kHorizontal);
  if (!h) return false;
  const std::optional<int32_t> v = CheckedValue(vertical_, kVertical);
  if (!v) return false;
  const std::optional<int32_t> m = CheckedValue(memory_, kMemory);
  if (!m) return false;
  settings_.SetInt("PREFERENCES", "FONT_MEMORY_SIZE", *m);
  settings_.SetInt("PREFERENCES", "AUTO_PAGE_SAVE", AutoPageSave());
  settings_.SetInt("RESOLUTION", "HORIZONTAL", *h);
  settings_.SetInt("RESOLUTION", "VERTICAL", *v);
  // The item's data is stored, not its index. The two differ in the key list, where two fixed
  // items come first: "Screen 2" has index 3 there but data 2.
  settings_.SetInt("PREFERENCES", kOutputScreenKey, outputScreen_->currentData().toInt());
  settings_.SetInt("PREFERENCES", kKeyOutputScreenKey, keyScreen_->currentData().toInt());
  settings_.SetInt("PREFERENCES", kOutputScaleToFitKey, scaleToFit_->isChecked() ? 1 : 0);
  return true;
}

void PreferencesDialog::accept() {
  // When Apply fails, the base call is skipped and the dialog stays open for a correction.
  if (Apply()) QDialog::accept();
}

}  // namespace quillion
