// Loading a FACE file into a typeface slot as the typeface dialog does: the
// current typeface number becomes the slot, the slot's path the file, then
// the load command.
#pragma once

#include <cstdint>
#include <string>

namespace quillion {

// False with a reason when the slot or path cannot be used; otherwise the
// load command's answer is in result.
[[nodiscard]] bool LoadTypefaceSlot(int32_t slot, const std::string& path, int16_t& result, std::string& reason);

}  // namespace quillion
