// quillion-cli: the engine without windows, for scripts, tests and batch work.
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/exec_runner.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: quillion-cli exec [--settings FILE] [SCRIPT]\n"
         "  Runs the statements of SCRIPT (or standard input) against the engine.\n";
}

int Exec(int argc, char** argv) {
  quillion::ExecOptions options;
  std::string script;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc) {
      options.settingsPath = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      Usage(std::cerr);
      return 2;
    } else if (script.empty()) {
      script = argv[i];
    } else {
      Usage(std::cerr);
      return 2;
    }
  }
  if (script.empty() || script == "-") return quillion::RunExec(std::cin, std::cout, std::cerr, options);
  std::ifstream in(script);
  if (!in) {
    std::cerr << "quillion-cli: cannot open " << script << ": " << std::strerror(errno) << '\n';
    return 2;
  }
  return quillion::RunExec(in, std::cout, std::cerr, options);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "exec") == 0) return Exec(argc, argv);
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    Usage(std::cout);
    return 0;
  }
  Usage(std::cerr);
  return 2;
}
