// The engine's one way to reach the shell.
//
// The engine never opens a window: messages, questions, file errors, changed
// status entries and sequence steps all go through CallBack, which forwards
// to the handler the host installed. Every call site goes through here so that
// they can all be found.
#pragma once

#include <cstdint>

namespace quillion {

enum CallbackCode : int32_t {
  CB_QUESTION = 0,          // data: question text; answer 0x59 for Yes
  CB_ERROR = 1,             // value -1, data: message text
  CB_FILE_ERROR = 2,        // value: error number or 0, data: file name or text
  CB_STATUS_CHANGED = 4,    // value: status entry number
  CB_CUE_CURRENT = 6,       // copy the current sequence name into the cue name
  CB_STEP_QUERY = 9,        // answer 0: move in single steps
  CB_KEY_POLL = 10,         // answer 0: no key pressed
  CB_TYPEFACE_LOADED = 12,  // data: name record of the slot just loaded
  CB_SEQUENCE_NEXT = 13,    // value -1: reload the list when it wraps
  CB_SEQUENCE_START = 14,
  CB_PAGE_LOADED = 16,
  CB_FATAL = 17,
  CB_STYLES_TYPEFACE = 19,  // value: typeface slot 1..10, other values: all
  CB_EXPORT_PROGRESS = 20,  // value 1: a long export begins, 0: it has ended
};

inline constexpr int32_t kAnswerYes = 0x59;

using CallbackHandler = int32_t (*)(void* context, int32_t code, int32_t value, void* data);

// The handler the host installed and the context it is called with.
struct CallbackTarget {
  CallbackHandler handler = nullptr;
  void* context = nullptr;
};
// The engine's one installed callback.
CallbackTarget& InstalledCallback();

// The host installs its handler before SYS_START. With none installed every
// callback answers 0.
void InstallCallback(CallbackHandler handler, void* context);

int32_t CallBack(int32_t code, int32_t value, void* data);

// The engine's error box ("Error" title).
void ShowError(const char* text);
// A yes/no question ("Warning" title); true when the operator chose Yes.
bool AskYesNo(const char* text);

}  // namespace quillion
