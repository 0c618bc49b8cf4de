// Command group 9: the page's background picture and its logos.
//
// The handler takes the unchanged (code, value, data) of the entry point and
// switches on the low byte; a low byte the group does not define answers 0
// and changes nothing. The data of every command that names a picture is the
// file's path as a NUL-terminated string.
#pragma once

#include <cstdint>

namespace quillion {

int32_t PictureCommand(int32_t code, int32_t value, void* data);

// IMG_LOAD_BACKGROUND: reads the picture at path behind the page; value is
// the picture option. Answers 0.
int32_t LoadBackgroundCommand(int32_t value, const char* path);
// IMG_REMOVE_BACKGROUND: the page shows no background picture. Answers 0.
int32_t RemoveBackgroundCommand();
// IMG_ADD_LOGO: reads the picture at path into a free picture slot and puts
// a logo character at the cursor. Answers the logo's typeface number
// (11..14), 0 when the picture could not be made a logo, -1 when every
// picture slot is in use.
int32_t AddLogo(const char* path);

}  // namespace quillion
