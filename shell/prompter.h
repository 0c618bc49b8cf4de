// Every box and file dialog the shell shows goes through one Prompter, so
// that tests can answer them without a person at the screen.
#pragma once

#include <QString>
#include <QStringList>

#include "host/host.h"

namespace quillion {

// YesNoDefaultNo: Yes and No with No the default, for a question whose
// careful answer is No.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class Answer { Ok, Cancel, Yes, No };

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual Answer Ask(MessageIcon icon, const QString& title, const QString& text, Buttons buttons);
  // A notice with the warning icon (no engine message warns).
  virtual void Warn(const QString& title, const QString& text);
  // Empty when cancelled. Filters as the toolkit writes them ("Pages (*.PAG)").
  virtual QString OpenFileName(const QString& title, const QString& directory, const QStringList& filters);
  // The chosen file and the index of its filter; empty name when cancelled.
  virtual QString SaveFileName(const QString& title, const QString& directory, const QStringList& filters,
                               int& filterIndex);
};

// The shell's prompter: message boxes and file dialogs, unless a test put
// its own in place.
Prompter& Prompts();
void InstallPrompter(Prompter* prompter);  // null: back to the dialogs

}  // namespace quillion
