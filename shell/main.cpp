// quillion: the desktop application.
//
//   quillion [--settings FILE] [PROJECT.SET] [PAGE.PAG]
#include <QApplication>
#include <string>
#include <vector>

#include "shell/application.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Quillion");
  std::string settings;
  std::vector<std::string> words;
  const QStringList arguments = QApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--settings" && i + 1 < arguments.size()) {
      settings = arguments[++i].toStdString();
    } else {
      words.push_back(arguments[i].toStdString());
    }
  }
  quillion::Application application(settings);
  if (!application.Start(words)) return 1;
  return QApplication::exec();
}
