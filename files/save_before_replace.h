// Saving the page before the shell replaces it (New Page and the like).
#pragma once

#include <cstdint>

namespace quillion {

// The "Automatically Save Pages" preference.
enum class AutoSavePages : int32_t { Always = 0, AskFirst = 1, Never = 2 };

inline constexpr const char* kAutoSaveQuestion = "Do you want to save the changes to the current page?";

// Nothing happens to an unmodified page. Otherwise the preference decides;
// with AskFirst, ask (given kAutoSaveQuestion) answers whether to save. The
// page goes to its default path, as "Save Page" does. True when it was saved.
bool SavePageBeforeReplacing(AutoSavePages preference, bool (*ask)(void* context, const char* question), void* context);

}  // namespace quillion
