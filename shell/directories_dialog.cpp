/*
 * Lets the user edit the default directories as text or through a folder chooser. One table ties
 * each row's label to the place its value is kept, and the constructor reads from there into the
 * fields. Browsing changes only the field's text; nothing is stored until accept writes the fields
 * back, so Cancel leaves the old directories in force.
 */
#include "shell/directories_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/engine_text.h"
#include "shell/select_directory.h"

namespace quillion {
namespace {

// The temporary folder is the shell's, not a status entry.
constexpr int32_t kTemporary = -1;
// A directory is kept as long as its status entry holds it: a shorter
// field would cut a deep path when it is shown, and store it cut on OK.
constexpr int kLongestDirectory = kStatusTextSize - 1;
// Wide enough to show an ordinary path whole.
constexpr int kFieldWidth = 360;

struct DirectoryField {
  const char* label;
  int32_t entry;
};
// The position here is also the grid row and the index for Field and Browse. The constructor and
// accept both look up entry i for field i, so a reordered table stays consistent within this code,
// but callers that use fixed indexes would reach other fields.
constexpr std::array<DirectoryField, DirectoriesDialog::kFields> kDirectoryFields{{
    {"&Pages:", ST_PAGES_DIRECTORY},
    {"&Exported Graphics:", ST_FIRST_DIRECTORY + 1},
    {"Type&faces:", ST_FIRST_DIRECTORY},
    {"Te&mporary:", kTemporary},
    {"PC&X:", ST_FIRST_DIRECTORY + 2},
    {"&GIF:", ST_FIRST_DIRECTORY + 3},
    {"&Bitmap (BMP):", ST_FIRST_DIRECTORY + 4},
    {"Ta&rga (TGA):", ST_FIRST_DIRECTORY + 5},
    {"&TIFF:", ST_LAST_DIRECTORY},
}};

}  // namespace

DirectoriesDialog::DirectoriesDialog(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName("DirectoriesDialog");
  setWindowTitle("Default Directories");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < kFields; ++i) {
    const DirectoryField& f = kDirectoryFields[static_cast<size_t>(i)];
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(kLongestDirectory);
    edit->setMinimumWidth(kFieldWidth);
    edit->setText(Latin1(f.entry == kTemporary ? session_.temporaryDirectory : session_.host.StatusTextAt(f.entry)));
    auto* label = new QLabel(f.label, this);
    // The buddy makes the letter marked with & in the label a shortcut to this field, such as P
    // for "&Pages:".
    label->setBuddy(edit);
    auto* browse = new QPushButton("Browse...", this);
    // The index is captured by value, since the loop variable is gone by the time the button is
    // clicked.
    connect(browse, &QPushButton::clicked, this, [this, i] { BrowseFor(i); });
    grid->addWidget(label, i, 0);
    grid->addWidget(edit, i, 1);
    grid->addWidget(browse, i, 2);
    fields_[static_cast<size_t>(i)] = edit;
    browse_[static_cast<size_t>(i)] = browse;
  }
  layout->addLayout(grid);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The default runs the chooser modally. It is a replaceable member, so a caller can supply the
  // answer without a window being shown.
  runChooser = [](SelectDirectory& chooser) { return chooser.exec(); };
}

// The chooser starts from the text now in the field, including edits not yet stored. Any result
// but Accepted leaves the field as it was.
void DirectoriesDialog::BrowseFor(int index) {
  QLineEdit* edit = Field(index);
  SelectDirectory chooser(edit->text().toLatin1().toStdString(), session_.applicationDirectory, this);
  if (runChooser(chooser) == QDialog::Accepted) edit->setText(Latin1(chooser.CurrentPath()));
}

// Writes back every field, changed or not, before the base class closes the dialog, so the new
// values are in place when the caller learns of the acceptance.
void DirectoriesDialog::accept() {
  for (int i = 0; i < kFields; ++i) {
    const std::string text = Field(i)->text().toLatin1().toStdString();
    const int32_t entry = kDirectoryFields[static_cast<size_t>(i)].entry;
    if (entry == kTemporary) {
      session_.temporaryDirectory = text;
    } else {
      session_.host.SetStatusText(entry, text);
    }
  }
  QDialog::accept();
}

}  // namespace quillion
