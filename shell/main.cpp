// quillion: the desktop application.
//
//   quillion [--settings FILE] [--home] [PROJECT.SET] [PAGE.PAG]
//
// --home starts in ~/Quillion, creating it, and on the first start there
// its DEFAULT project with a typeface converted from a font on the machine.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/application.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Quillion");
  std::string settings;
  std::vector<std::string> words;
  bool home = false;
  const QStringList arguments = QApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--settings" && i + 1 < arguments.size()) {
      settings = arguments[++i].toStdString();
    } else if (arguments[i] == "--home") {
      home = true;
    } else {
      words.push_back(arguments[i].toStdString());
    }
  }
  if (home) {
    const QString directory = QDir::homePath() + "/Quillion";
    if (!QDir().mkpath(directory) || ::chdir(directory.toLocal8Bit().constData()) != 0) {
      std::fprintf(stderr, "quillion: cannot use %s\n", directory.toLocal8Bit().constData());
      return 1;
    }
  }
  quillion::Application application(settings);
  if (!application.Start(words, home)) return 1;
  return QApplication::exec();
}
