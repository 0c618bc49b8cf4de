// "quillion-cli decode": reads a picture as the engine does and says what it
// read, so that a reader can be checked without composing a page.
#pragma once

#include <iosfwd>
#include <string>

namespace quillion {

struct DecodeOptions {
  std::string picturePath;
  std::string outPath;  // a PNG of the picture with straight alpha; empty: none
};

// Prints "result <code>", then, when a picture was placed, "size <width>
// <height>" and "transparency yes|no". The exit status: 0 when the picture
// was read, 1 when it was not or the PNG could not be written.
int RunDecode(const DecodeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace quillion
