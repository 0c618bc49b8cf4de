// The "Exporting Graphic" notice: a small window without a modal loop that
// stands while the engine writes a long export (a clip of a roll or a crawl
// can take a while), so that the operator sees why the program does not
// answer.
#pragma once

#include <QDialog>

namespace quillion {

class ExportProgress final : public QDialog {
  Q_OBJECT

 public:
  ExportProgress();

  // Shows the notice and has it painted at once: the engine goes on writing
  // as soon as this returns, and nothing is painted until it has finished.
  void ShowNow();
};

}  // namespace quillion
