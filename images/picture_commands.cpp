/*
 * Routes a picture command to its handler; value reaches only the background load, and an unknown
 * code answers 0 without reading data's text.
 */
#include "images/picture_commands.h"

#include "core/commands.h"

namespace quillion {

int32_t PictureCommand(int32_t code, int32_t value, void* data) {
  const char* path = static_cast<const char*>(data);
  switch (code) {
    case IMG_LOAD_BACKGROUND: return LoadBackgroundCommand(value, path);
    case IMG_REMOVE_BACKGROUND: return RemoveBackgroundCommand();
    case IMG_ADD_LOGO: return AddLogo(path);
    default: return 0;
  }
}

}  // namespace quillion
