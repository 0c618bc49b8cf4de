#include "shell/export_progress.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace quillion {

ExportProgress::ExportProgress() {
  setObjectName("ExportingGraphic");
  setWindowTitle("Exporting Graphic");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  for (const char* text : {"Exporting the page as a graphic image.", "Please Wait!"}) {
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
}

void ExportProgress::ShowNow() {
  show();
  raise();
  // The engine is in the middle of a command: the operator's input waits
  // until the export has ended.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace quillion
