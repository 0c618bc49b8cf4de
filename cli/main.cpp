// quillion-cli: the engine without windows, for scripts, tests and batch work.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "cli/decode_runner.h"
#include "cli/exec_runner.h"
#include "cli/play_runner.h"
#include "cli/render_runner.h"
#include "host/typeface_loading.h"
#include "typeface/face_file.h"
#include "typeface/truetype_converter.h"

namespace {

// Takes the stream as a parameter because help that was asked for goes to standard output, while a
// wrong command line gets the same text on standard error.
void Usage(std::ostream& out) {
  out << "usage: quillion-cli exec [--settings FILE] [SCRIPT]\n"
         "  Runs the statements of SCRIPT (or standard input) against the engine.\n"
         "       quillion-cli convert-font FONT.TTF [OUT.FAC]\n"
         "  Converts a TrueType font into a FACE typeface file (default: the font's\n"
         "  base name with \".FAC\", beside it).\n"
         "       quillion-cli decode PICTURE [-o OUT.png]\n"
         "  Reads a picture as the engine does; prints the result code, its size and\n"
         "  whether it has transparency, and with -o writes it as PNG (straight alpha).\n"
         "       quillion-cli play LIST.PGL [--project P.SET] [--ticks N] [--settings FILE] -o DIR|-\n"
         "  Runs the page list on air without a display: one PNG of the on-air picture\n"
         "  per tick into DIR (000001.png, ...), or with \"-o -\" raw RGBA frames on\n"
         "  standard output; by default one pass through the list.\n"
         "       quillion-cli render PAGE.PAG... [--project P.SET] [--settings FILE] [--jobs N]\n"
         "                           [--format png|bmp|tga|vm] -o OUT.png|.bmp|.tga|.vm|DIR\n"
         "  Opens each page as the desktop would, composes it and exports it: one page\n"
         "  to OUT when OUT names a picture file, else every page to DIR/NAME.png (or\n"
         "  the --format given), NAME being the page file's name; DIR is made when\n"
         "  missing. Pages render in N processes at once (default: one per core; VM\n"
         "  clips one at a time), and each page's result is a line \"ok PAGE -> OUT\"\n"
         "  or \"failed PAGE: reason\".\n";
}

// The name part of a path up to its first ".", as the typeface loader sees it.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  // The search starts after the last slash, so dots in directory names do not count.
  // "fonts.d/Sans.Bold.ttf" gives "Sans".
  const size_t dot = path.find('.', start);
  return path.substr(start, (dot == std::string::npos ? path.size() : dot) - start);
}

// Returns 2 for a wrong number of arguments and 1 when the conversion fails. The base name is
// passed to the converter even if the output file is named differently.
int ConvertFontFile(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    Usage(std::cerr);
    return 2;
  }
  const std::string source = argv[2];
  const std::string base = BaseName(source);
  std::string destination;
  if (argc == 4) {
    destination = argv[3];
  } else {
    const size_t slash = source.find_last_of('/');
    // Keeps the slash with the directory, so "fonts/Sans.ttf" becomes "fonts/Sans.FAC" and a bare
    // "Sans.ttf" becomes "Sans.FAC" in the working directory.
    destination = (slash == std::string::npos ? std::string() : source.substr(0, slash + 1)) + base + ".FAC";
  }
  // A null result means success; otherwise it is the message to show, which may or may not bring
  // its own line end.
  if (const char* error = quillion::ConvertTypeface(source.c_str(), destination.c_str(), base.c_str())) {
    std::cerr << '[' << quillion::kTrueTypeErrorTitle << "] " << error
              << (std::string_view(error).ends_with('\n') ? "" : "\n");
    return 1;
  }
  // Standard output carries just the path written, so a script can pick it up directly.
  std::cout << destination << '\n';
  return 0;
}

// Accepts the settings option and the script name in either order, but only one script.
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

// A tick or job count: digits only, at least 1.
bool ParseCount(const char* text, int32_t& count) {
  // strtol alone would let through leading spaces, a sign, trailing letters and an empty string;
  // the tests below refuse them all. Clearing errno first makes a value too large for long show
  // up, and the INT32_MAX test catches those that fit a 64-bit long only. On failure count keeps
  // its old value.
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value < 1 || value > INT32_MAX) return false;
  count = static_cast<int32_t>(value);
  return true;
}

// Takes one picture and at most one output; without "-o" the output path stays empty.
int Decode(int argc, char** argv) {
  quillion::DecodeOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A second "-o", or one with a missing or empty value, fails this test and falls to the next
    // branch, which refuses anything starting with a dash.
    if (arg == "-o" && i + 1 < argc && options.outPath.empty() && argv[i + 1][0] != '\0') {
      options.outPath = argv[++i];
    } else if (arg.empty() || arg.starts_with('-') || !options.picturePath.empty()) {
      Usage(std::cerr);
      return 2;
    } else {
      options.picturePath = arg;
    }
  }
  if (options.picturePath.empty()) {
    Usage(std::cerr);
    return 2;
  }
  return quillion::RunDecode(options, std::cout, std::cerr);
}

int Play(int argc, char** argv) {
  quillion::PlayOptions options;
  // Kept apart from the directory, since "-o -" leaves that empty and must still count as an
  // output given.
  bool haveOutput = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--project" && hasValue) {
      options.projectPath = argv[++i];
    } else if (arg == "--settings" && hasValue) {
      options.settingsPath = argv[++i];
    } else if (arg == "--ticks" && hasValue) {
      // A 0 is refused here because RunPlay takes 0 ticks to mean one pass through the list, which
      // is what leaving the option out gives.
      if (!ParseCount(argv[++i], options.ticks)) {
        Usage(std::cerr);
        return 2;
      }
    } else if (arg == "-o" && hasValue && !haveOutput && argv[i + 1][0] != '\0') {
      const std::string_view out = argv[++i];
      // An empty directory is how RunPlay is told to send raw frames to standard output.
      if (out != "-") options.outDirectory = out;
      haveOutput = true;
    } else if (arg.starts_with('-') || !options.listPath.empty() || arg.empty()) {
      Usage(std::cerr);
      return 2;
    } else {
      options.listPath = arg;
    }
  }
  if (options.listPath.empty() || !haveOutput) {
    Usage(std::cerr);
    return 2;
  }
  // A reader that goes away ends the frames with a message, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  return quillion::RunPlay(options, std::cout, std::cerr);
}

// Returns the exit status, so a caller can report and leave in one statement.
int UsageError(const std::string& message) {
  std::cerr << "quillion-cli: " << message << '\n';
  Usage(std::cerr);
  return 2;
}

// Checks the whole command line before any page is rendered. Whatever is not an option is taken as
// a page, in the order given.
int Render(int argc, char** argv) {
  quillion::RenderOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An empty value counts as missing here, so "--project" followed by an empty string is
    // reported as an incomplete option.
    const bool hasValue = i + 1 < argc && argv[i + 1][0] != '\0';
    if (arg == "--project" && hasValue) {
      options.projectPath = argv[++i];
    } else if (arg == "--settings" && hasValue) {
      options.settingsPath = argv[++i];
    } else if (arg == "--jobs" && hasValue) {
      if (!ParseCount(argv[++i], options.jobs)) return UsageError("--jobs takes a number of at least 1");
    } else if (arg == "--format" && hasValue) {
      options.format = argv[++i];
      if (!quillion::IsRenderFormat(options.format)) return UsageError("--format takes png, bmp, tga or vm");
    } else if (arg == "-o" && hasValue && options.out.empty()) {
      options.out = argv[++i];
    } else if (arg.starts_with('-') || arg.empty()) {
      return UsageError("render: unknown or incomplete option " + std::string(arg));
    } else {
      options.pages.emplace_back(arg);
    }
  }
  if (options.pages.empty()) return UsageError("render: no page given");
  if (options.out.empty()) return UsageError("render: no -o OUT given");
  return quillion::RunRender(options, std::cout, std::cerr);
}

}  // namespace

// Each command gets the full argument list and reads its own from index 2 on; its return value
// becomes the exit status. No command, or an unknown one, prints the usage and gives 2.
int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "exec") == 0) return Exec(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "convert-font") == 0) return ConvertFontFile(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "play") == 0) return Play(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "decode") == 0) return Decode(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "render") == 0) return Render(argc, argv);
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    Usage(std::cout);
    return 0;
  }
  Usage(std::cerr);
  return 2;
}
