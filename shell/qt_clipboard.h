// The desktop's clipboard for the engine: plain text as Latin-1, and the
// copied cells under application/x-quillion-cells.
#pragma once

#include "platform/clipboard.h"

namespace quillion {

class QtClipboard final : public Clipboard {
 public:
  bool Place(std::string_view text, std::span<const std::byte> cellRecord) override;
  bool HasText() const override;
  std::string Text() const override;
  std::vector<std::byte> CellRecord() const override;
};

}  // namespace quillion
