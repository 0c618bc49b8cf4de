// How the Logos and "Background - Image" tabs choose a picture file and
// hand it to the engine.
//
// The dialog offers every format the picture readers take: "All Image
// Types" first, then one filter per format. Pictures come from other
// machines with their names in any case ("LOGO.BMP", "logo.bmp"), while
// Linux names are case-sensitive, so every letter of an extension's pattern
// is a bracket of both cases ("*.[bB][mM][pP]"): a dialog that matches case
// exactly still finds them all.
//
// Both tabs keep the folder of the last picture loaded under
// LAST_IMAGE_FOLDER in the PROJECTS section of the program's settings file,
// and the next dialog of either starts there. It is written with the other
// settings when the program ends.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

#include "shell/tab_context.h"

namespace quillion {

// The dialog's filters, as the toolkit writes them ("Label (patterns)").
[[nodiscard]] QStringList PictureFilters();
// A filter pattern for one extension that matches it in any case.
[[nodiscard]] QString AnyCasePattern(const QString& extension);

// The folder part of a path: up to, not including, its last '/'; empty when
// it has none.
[[nodiscard]] std::string PictureFolder(const std::string& path);
[[nodiscard]] std::string LastImageFolder(const TabContext& context);
// Remembers path's folder for the next dialog; a path without one changes nothing.
void KeepPictureFolder(TabContext& context, const std::string& path);

// Shows the dialog starting at start (a folder, or a file to show chosen);
// the chosen path as the engine takes it, or empty when the operator
// cancelled or the path is too long for the engine (said so).
[[nodiscard]] std::string ChoosePicture(TabContext& context, const QString& title, const std::string& start);
// Sends the command with the path under the wait cursor; the engine's answer.
int32_t SendPicturePath(TabContext& context, FunctionCode code, const std::string& path);

}  // namespace quillion
