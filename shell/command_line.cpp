/*
 * Turns the program's arguments into start options, and words into the project and page to start
 * with. ParseShellOptions takes out the desktop's switches and leaves the other words, while
 * SplitCommandLine cuts words from a single string. ApplyCommandLine goes through such words in
 * order and tells settings files from pages by extension, so a later word can replace what an
 * earlier one set.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace quillion {
namespace {

namespace fs = std::filesystem;

// Takes at most three characters after the last dot: "intro.page" gives "PAG". A word without a
// dot matches neither extension.
std::string Upper3(const std::string& word) {
  const size_t dot = word.find_last_of('.');
  if (dot == std::string::npos) return {};
  std::string ext = word.substr(dot + 1, 3);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

// Compares the path text alone, without touching the disk. Seen from "/q", "/q/news" becomes
// "news" and is inside, "/q2" becomes "../q2" and is outside; "/q" itself becomes "." and counts
// as inside.
bool IsInside(const fs::path& inner, const fs::path& outer) {
  const fs::path rel = inner.lexically_normal().lexically_relative(outer.lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}

// A file in dir whose name matches without regard to case.
bool HasFileNamed(const fs::path& dir, const std::string& name) {
  // With the error code, a folder that cannot be opened gives an empty range, so the answer is
  // false.
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string n = e.path().filename().string();
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        })) {
      return true;
    }
  }
  return false;
}

}  // namespace

ShellOptions ParseShellOptions(const std::vector<std::string>& arguments) {
  ShellOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--settings" && i + 1 < arguments.size()) {
      options.settingsPath = arguments[++i];
    } else if (a == "--home") {
      options.home = true;
    } else if (a == "--no-resume") {
      options.resume = false;
    } else {
      options.words.push_back(a);
    }
  }
  return options;
}

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && static_cast<unsigned char>(line[i]) < '!') ++i;
    if (i >= line.size()) break;
    if (line[i] == '"') {
      // An unclosed quote takes the rest of the line as one word.
      const size_t end = line.find('"', i + 1);
      words.push_back(line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
      i = end == std::string::npos ? line.size() : end + 1;
      continue;
    }
    const size_t start = i;
    while (i < line.size() && static_cast<unsigned char>(line[i]) >= '!') ++i;
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

void ApplyCommandLine(const std::vector<std::string>& words, StartChoice& choice) {
  // A copy, because a SET word may change the application directory while later words are still
  // resolved against the one that came in.
  const fs::path current = choice.applicationDirectory;
  for (const std::string& raw : words) {
    const std::string& word = raw;
    const std::string ext = Upper3(word);
    fs::path path(word);
    if (ext == "SET") {
      if (path.has_parent_path()) {
        choice.applicationDirectory = (current / path.parent_path()).lexically_normal().string();
      }
      choice.projectName = path.stem().string();
      choice.projectNamed = true;
    } else if (ext == "PAG") {
      const fs::path page = (current / path).lexically_normal();
      const fs::path folder = page.parent_path();
      const fs::path appDir = choice.applicationDirectory;
      // A page in a project's folder of the application directory belongs to
      // that project; any other page is opened where it lies.
      if (!choice.projectNamed && IsInside(folder, appDir) &&
          HasFileNamed(appDir, folder.filename().string() + ".SET")) {
        // With NEWS.SET in "/q", the word "news/intro.pag" picks project "news" and page "intro".
        choice.projectName = folder.filename().string();
        choice.projectNamed = true;
      }
      choice.pageName = page.stem().string();
      choice.pagePath = page.string();
    }
  }
}

}  // namespace quillion
