// The first start in a directory that holds no project yet.
//
// So that an operator can type at once, such a directory receives the
// DEFAULT project: its pages folder PROJECTS/DEFAULT, a FACE typeface
// converted from a TrueType font found on the machine (DejaVu Sans when it
// is there) in TYPEFACE/, loaded into typeface slot 1, and the project's
// settings file DEFAULT.SET naming it, so the next start loads it again.
#pragma once

#include <string>
#include <vector>

namespace quillion {

// Where fonts are looked for, in order.
std::vector<std::string> DefaultFontFolders();
// The TrueType font the first start converts: DejaVuSans.ttf in any of the
// folders (searched recursively), else the first .ttf file by name; empty
// when there is none.
std::string FindTrueTypeFont(const std::vector<std::string>& folders);

struct FirstStart {
  bool needed = false;   // the directory held no project settings file
  std::string faceFile;  // the converted typeface, empty when none
  std::string message;   // what could not be made, for the operator
};

// Before the engine starts: when directory holds no ".SET" file, makes the
// pages folder and converts the font into the typeface folder.
FirstStart PrepareFirstStart(const std::string& directory, const std::string& font);
// After the engine has started: sets the project's directories and default
// margins, loads the converted typeface into slot 1 and saves DEFAULT.SET.
void CompleteFirstStart(const std::string& directory, const FirstStart& plan);

}  // namespace quillion
