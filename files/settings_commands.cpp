// Command group 10: project and settings files, page lists, typeface files
// and margins.
#include "core/commands.h"
#include "files/command_groups.h"
#include "files/page_list.h"
#include "files/project_settings.h"
#include "page/margins.h"
#include "typeface/typeface_commands.h"

namespace quillion {

int32_t SettingsCommand(int32_t code, int32_t value, void* data) {
  switch (code) {
    case SET_SAVE_PROJECT: return SaveProject(static_cast<const char*>(data));
    case SET_LOAD_PROJECT: return LoadProject();
    case SET_SAVE_PAGE_LIST: return SavePageList(static_cast<const char*>(data));
    case SET_LOAD_TYPEFACE_FNT: return LoadTypefaceCommand(true);
    case SET_UNLOAD_TYPEFACE: return UnloadTypefaceCommand();
    case SET_LOAD_TYPEFACE: return LoadTypefaceCommand(false);
    case SET_LOAD_TEXTURE: return LoadTextureCommand(value);
    default: return MarginCommand(code, value, data);  // margins, tab stops, markers, lower third
  }
}

}  // namespace quillion
