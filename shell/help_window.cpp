/*
 * Takes the operator's part out of the README built into the program and shows it as formatted
 * text. HelpTopicsText does the cutting on plain text; the window's constructor reads the
 * resource, calls it once and shows either the section or a short notice.
 */
#include "shell/help_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QStringList>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quillion {
namespace {

constexpr const char* kHelpHeading = "## The desktop application";
constexpr const char* kReadmeResource = ":/help/README.md";
constexpr const char* kNoHelp = "The help text is not part of this build of Quillion.";

}  // namespace

QString HelpTopicsText(const QString& readme) {
  QStringList section;
  bool inSection = false, inFence = false;
  for (const QString& line : readme.split(QLatin1Char('\n'))) {
    // A "## " line inside fenced code is text, not a heading.
    if (!inFence && line.startsWith(QLatin1String("## "))) {
      // The section ends at the next "## " line outside a fence; deeper headings such as "### " do
      // not match and stay in.
      if (inSection) break;
      inSection = line.trimmed() == QLatin1String(kHelpHeading);
    }
    if (line.startsWith(QLatin1String("```"))) inFence = !inFence;
    if (inSection) section << line;
  }
  return section.join(QLatin1Char('\n'));
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Quillion Help Topics");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(720, 640);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("helpText");
  browser_->setOpenExternalLinks(true);
  QFile file(QString::fromLatin1(kReadmeResource));
  const QString text = file.open(QIODevice::ReadOnly) ? HelpTopicsText(QString::fromUtf8(file.readAll())) : QString();
  // An unreadable resource and a README without the heading both arrive here as empty text, so one
  // notice serves both.
  if (text.isEmpty()) {
    browser_->setPlainText(QString::fromLatin1(kNoHelp));
  } else {
    browser_->setMarkdown(text);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_);
  layout->addWidget(buttons);
}

}  // namespace quillion
