// A TGA file from outside read into a picture.
#include "fuzz/fuzz_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quillion::fuzzing::ReadPictureInput(data, size, quillion::PictureFormat::Tga);
  return 0;
}
