/*
 * Puts the program's questions, warnings and file choices to the operator in modal Qt dialogs over
 * the active window. Callers reach them through Prompts(), which gives the installed Prompter or,
 * by default, the built-in g_dialogs.
 */
#include "shell/prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace quillion {
namespace {

Prompter g_dialogs;
Prompter* g_prompter = &g_dialogs;

}  // namespace

Answer Prompter::Ask(MessageIcon icon, const QString& title, const QString& text, Buttons buttons) {
  // A question with only OK is a notice.
  QMessageBox::Icon shown = QMessageBox::Critical;
  // An icon that is neither Question nor Information keeps the Critical sign set above.
  if (icon == MessageIcon::Question) shown = buttons == Buttons::Ok ? QMessageBox::Information : QMessageBox::Question;
  if (icon == MessageIcon::Information) shown = QMessageBox::Information;
  QMessageBox box(shown, title, text, QMessageBox::NoButton, QApplication::activeWindow());
  switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case Buttons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // Makes Enter answer No, so that Yes takes a deliberate choice.
      box.setDefaultButton(QMessageBox::No);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

void Prompter::Warn(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

QString Prompter::OpenFileName(const QString& title, const QString& directory, const QStringList& filters) {
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, directory, filters.join(";;"));
}

QString Prompter::SaveFileName(const QString& title, const QString& directory, const QStringList& filters,
                               int& filterIndex) {
  // Goes in as the filter to show first and comes back as the one the operator left chosen.
  QString selected = filters.value(filterIndex);
  const QString name =
      QFileDialog::getSaveFileName(QApplication::activeWindow(), title, directory, filters.join(";;"), &selected);
  // Cancelling leaves the caller's index alone. A filter not found in the list gives -1, which
  // becomes 0.
  if (!name.isEmpty()) filterIndex = std::max<qsizetype>(filters.indexOf(selected), 0);
  return name;
}

Prompter& Prompts() { return *g_prompter; }
// Null brings back the built-in dialogs. The pointer is only kept, not owned, so a prompter must
// stay alive while installed.
void InstallPrompter(Prompter* prompter) { g_prompter = prompter ? prompter : &g_dialogs; }

}  // namespace quillion
