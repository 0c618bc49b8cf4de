// quillion: the desktop application.
//
//   quillion [--settings FILE] [--home] [--no-resume] [PROJECT.SET] [PAGE.PAG]
//
// --home starts in ~/Quillion, creating it, and on the first start there
// its DEFAULT project with a typeface converted from a font on the machine.
// --no-resume starts without resuming a sequence the program was running
// when it last ended.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/application.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Quillion");
  std::vector<std::string> arguments;
  const QStringList given = QApplication::arguments();
  for (qsizetype i = 1; i < given.size(); ++i) arguments.push_back(given[i].toStdString());
  const quillion::ShellOptions options = quillion::ParseShellOptions(arguments);
  if (options.home) {
    const QString directory = QDir::homePath() + "/Quillion";
    if (!QDir().mkpath(directory) || ::chdir(directory.toLocal8Bit().constData()) != 0) {
      std::fprintf(stderr, "quillion: cannot use %s\n", directory.toLocal8Bit().constData());
      return 1;
    }
  }
  quillion::Application application(options.settingsPath);
  if (!application.Start(options.words, options.home, options.resume)) return 1;
  return QApplication::exec();
}
