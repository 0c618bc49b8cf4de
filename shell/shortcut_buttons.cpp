/*
 * Builds the column of buttons and routes their clicks along two paths. Most go through Post(),
 * which queues runCommand_ for the event loop; Reset Row Spacing calls the engine's sink directly
 * within the click and then tells onCommand. The sink is held by reference, so it must outlive the
 * dock.
 */
#include "shell/shortcut_buttons.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/main_window.h"

namespace quillion {
namespace {

constexpr int kColumnWidth = 100;
// Reset Row Spacing: the layer's spacing goes back to its default.
constexpr int32_t kDefaultSpacing = 0;

}  // namespace

ShortcutButtons::ShortcutButtons(CommandSink& commands, std::function<void(int32_t)> runCommand, QWidget* parent)
    : QDockWidget(parent), commands_(commands), runCommand_(std::move(runCommand)) {
  setObjectName("ShortcutButtons");
  setWindowTitle("Shortcuts");
  // Floating is left out, so the column can be moved between dock areas but not torn off.
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  body_ = new QWidget(this);
  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(4, 4, 4, 4);
  // Each button is named by its text on one line, for screen readers.
  const struct {
    const char* text;
    const char* name;
    int32_t id;
  } posted[] = {
      {"Redraw\n  Page", "Redraw Page", ID_REDRAW},
      {"Export\n Page", "Export Page", ID_EXPORT_TITLE},
      {" Grab Text\nAttributes", "Grab Text Attributes", ID_GRAB_ALL},
      {"Apply Text\nAttributes", "Apply Text Attributes", ID_APPLY_ALL},
  };
  for (const auto& b : posted) {
    // The id is copied into the lambda because posted is local to the constructor and gone by the
    // time of a click.
    connect(AddButton(b.text, b.name), &QPushButton::clicked, this, [this, id = b.id] { Post(id); });
  }
  connect(AddButton(" Reset\n  Row\nSpacing", "Reset Row Spacing"), &QPushButton::clicked, this, [this] {
    commands_.Command(POS_SPACING_LAYER, kDefaultSpacing, nullptr);
    // This command bypasses runCommand_, so the listener has to be told here.
    if (onCommand) onCommand();
  });
  connect(AddButton("Center\n  Row", "Center Row"), &QPushButton::clicked, this, [this] { Post(ID_CENTER_ROW); });
  connect(AddButton("Center\n Page", "Center Page"), &QPushButton::clicked, this, [this] { Post(ID_CENTER_PAGE); });
  // The toolbar's Center Layer serves; this one stays hidden and disabled.
  QPushButton* layer = AddButton("Center\n Layer", "Center Layer");
  connect(layer, &QPushButton::clicked, this, [this] { Post(ID_LAYER_CENTER); });
  // Hidden, it still stands in buttons_, so Buttons() counts it.
  layer->setVisible(false);
  layer->setEnabled(false);
  // Takes up the spare height below, which keeps the buttons together at the top.
  layout->addStretch(1);
  setWidget(body_);
  setFixedWidth(kColumnWidth);
}

// Needs body_ with its layout already set. The order of the calls is the order on screen and in
// buttons_.
QPushButton* ShortcutButtons::AddButton(const char* text, const char* name) {
  auto* button = new QPushButton(QString::fromLatin1(text), body_);
  button->setAccessibleName(QString::fromLatin1(name));
  button->setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the page
  body_->layout()->addWidget(button);
  buttons_.push_back(button);
  return button;
}

// Returns before the command runs. With this as the context object, Qt drops a call still queued
// when the dock is destroyed.
void ShortcutButtons::Post(int32_t id) {
  QMetaObject::invokeMethod(
      this, [this, id] { runCommand_(id); }, Qt::QueuedConnection);
}

void ShortcutButtons::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  // Comes after the base class has handled the event.
  if (onClosed) onClosed();
}

}  // namespace quillion
