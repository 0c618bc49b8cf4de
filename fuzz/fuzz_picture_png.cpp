// A PNG file from outside read into a picture of 64 x 64.
#include "fuzz/fuzz_picture_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quillion::fuzzing::ReadIntoBothLayouts(data, size, quillion::PictureFormat::Png);
  return 0;
}
