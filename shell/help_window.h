// Help › Help Topics: the user's part of the README, shown in a window of
// the application's own. The text is built into the program, so the help is
// the one that matches the program, wherever it was installed from; links to
// the web open in the desktop's browser.
#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace quillion {

// The sections of a README in Markdown meant for the operator: from the
// heading "## The desktop application" up to the next heading of the same
// level. Empty when the README has no such heading.
[[nodiscard]] QString HelpTopicsText(const QString& readme);

class HelpWindow final : public QDialog {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_ = nullptr;
};

}  // namespace quillion
