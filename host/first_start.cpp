/*
 * Finds a font and sets up a directory that holds no project, in two stages around the engine's
 * start. PrepareFirstStart works on the file system alone and returns a FirstStart plan;
 * CompleteFirstStart takes that plan and passes the folders and the face file to the running
 * engine. When the face could not be made, faceFile stays empty, and the second stage still sets
 * the directories and margins and saves the settings.
 */
#include "host/first_start.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/entry.h"
#include "host/typeface_loading.h"
#include "page/attributes.h"
#include "typeface/truetype_converter.h"

namespace quillion {
namespace fs = std::filesystem;
namespace {

constexpr const char* kPreferredFont = "DejaVuSans.ttf";

std::string Upper(std::string s) {
  // The lambda takes unsigned char because toupper is undefined for the negative values a plain
  // char may hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The extension is compared without regard to case. A directory that is missing or cannot be
// opened yields no entries, so it counts as holding no project.
bool HoldsProject(const fs::path& directory) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(directory, ec)) {
    if (Upper(e.path().extension().string()) == ".SET" && e.is_regular_file(ec)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> DefaultFontFolders() {
  std::vector<std::string> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folders.push_back(std::string(home) + "/.local/share/fonts");
  }
  return folders;
}

// The fallback is compared by file name across all folders, not by path: b/Arial.ttf wins over
// a/Zed.ttf. The extension may be in either case, but the preferred name must match exactly. An
// error ends the search of that folder only and keeps the candidate found so far.
std::string FindTrueTypeFont(const std::vector<std::string>& folders) {
  std::string firstByName;
  for (const std::string& folder : folders) {
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::path& p = it->path();
      if (Upper(p.extension().string()) != ".TTF") continue;
      if (p.filename() == kPreferredFont) return p.string();
      if (firstByName.empty() || p.filename().string() < fs::path(firstByName).filename().string()) {
        firstByName = p.string();
      }
    }
  }
  return firstByName;
}

FirstStart PrepareFirstStart(const std::string& directory, const std::string& font) {
  FirstStart plan;
  const fs::path dir(directory);
  if (HoldsProject(dir)) return plan;
  plan.needed = true;
  std::error_code ec;
  // Folders that already exist are no error here, so a half-made directory can be completed.
  fs::create_directories(dir / "PROJECTS" / "DEFAULT", ec);
  if (ec) {
    plan.message = "Could not create the directory:\n" + (dir / "PROJECTS" / "DEFAULT").string();
    return plan;
  }
  if (font.empty()) {
    plan.message = "No TrueType font was found on this machine:\nload a typeface from the Typefaces dialog.";
    return plan;
  }
  fs::create_directories(dir / "TYPEFACE", ec);
  const fs::path face = dir / "TYPEFACE" / FaceFileNameFor(font);
  if (ec) {
    // ConvertTypeface answers null on success and an error text otherwise, so faceFile is set only
    // when both the folder and the conversion succeeded.
    plan.message = "Could not create the directory:\n" + (dir / "TYPEFACE").string();
  } else if (const char* error = ConvertTypeface(font.c_str(), face.c_str(), fs::path(font).stem().c_str())) {
    plan.message = std::string(kTrueTypeErrorTitle) + ": " + error;
  } else {
    plan.faceFile = face.string();
  }
  return plan;
}

void CompleteFirstStart(const std::string& directory, const FirstStart& plan) {
  if (!plan.needed) return;
  const fs::path dir(directory);
  const std::string pages = (dir / "PROJECTS" / "DEFAULT").string();
  SetStatusText(ST_PAGES_DIRECTORY, pages.c_str());
  SetStatusText(ST_FIRST_DIRECTORY, (dir / "TYPEFACE").string().c_str());
  SetStatusText(ST_FIRST_DIRECTORY + 1, pages.c_str());  // exported graphics
  SetStatusText(ST_PROJECT_NAME, "DEFAULT");
  // The margins a new project starts from: a tenth of the raster inside
  // each edge.
  UI_Command(SET_DEFAULT_MARGINS, 0, nullptr);
  if (!plan.faceFile.empty()) {
    int16_t result = 0;
    std::string reason;
    // Typing uses the new typeface at once.
    if (LoadTypefaceSlot(1, plan.faceFile, result, reason) && result == 0) {
      // This must come before the loop, because the presets are stored from the current
      // attributes.
      SetStatus(ST_TYPEFACE, 1);
      // The engine filled the preset styles before any typeface was loaded,
      // so they would draw nothing: each starts from the current attributes
      // with the new typeface (the page is empty, so nothing is grabbed).
      for (int32_t preset = 1; preset < kPresetSlots; ++preset) UI_Command(STYLE_STORE, preset, nullptr);
    }
  }
  // Saved last, after the directories, margins and typeface are set. Once the file exists,
  // HoldsProject finds it and the next plan is not needed.
  const std::string settings = (dir / "DEFAULT.SET").string();
  UI_Command(SET_SAVE_PROJECT, 0, const_cast<char*>(settings.c_str()));
}

}  // namespace quillion
