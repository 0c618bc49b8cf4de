// A file beside a page read as its thumbnail, as the project manager reads it.
#include <cstddef>
#include <cstdint>

#include "images/thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)quillion::DecodeThumbnail(data, size);
  return 0;
}
