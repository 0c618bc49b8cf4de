// Reading pictures: logos, background pictures and textures come from files.
//
// ReadPicture picks a reader by the file name's extension. The reader finds
// and opens the file, checks its header and palette, builds a PictureSource
// (a row-at-a-time decoder for the file's pixel layout) and hands it to
// PlacePicture (images/picture_sink.h), which copies the picture, centred,
// into the pixel buffer of a PictureTarget through a PictureSink that writes
// the target's pixel layout. Every outside value is checked before it is
// used: a picture is 1 to 16384 pixels each way, or the file is unreadable.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillion {

class PictureBytes;

// Red in bits 0-7, green 8-15, blue 16-23, transparency 24-31
// (0 opaque, 255 fully transparent). Palettes hold this form too.
using SourcePixel = uint32_t;
inline constexpr SourcePixel kTransparentBlack = 0xFF000000;
inline constexpr int32_t kPicturePaletteSize = 256;
inline constexpr int32_t kLargestPictureSide = 16384;

[[nodiscard]] constexpr SourcePixel MakeSourcePixel(uint32_t red, uint32_t green, uint32_t blue,
                                                    uint32_t transparency = 0) {
  return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16 | (transparency & 0xFF) << 24;
}
[[nodiscard]] constexpr bool PictureSideFits(int64_t side) { return side >= 1 && side <= kLargestPictureSide; }

enum PictureResult : int32_t {
  PICTURE_BAD_DEPTH = -1,   // the target's pixel depth is not 24 or 32 bits
  PICTURE_OK = 0,           // read
  PICTURE_NOT_FOUND = 1,    // the file is not there
  PICTURE_UNREADABLE = 2,   // bad signature, damaged, truncated or empty file, unusable header
  PICTURE_UNSUPPORTED = 3,  // a variant (depth, compression, layout) no reader decodes
};

// The target's buffer as a sink sees it. Logical row r is stored at row r, or,
// when bottomUpRows is nonzero (it must then be the height), at bottomUpRows - r - 1.
struct PictureFrame {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 32;  // 24 or 32 are written
  int32_t bottomUpRows = 0;
};

// Where the picture landed in the frame: the frame rectangle it covers, and
// the frame position of the picture's own top-left pixel (negative when the
// picture was cropped on that side).
struct PlacedPicture {
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t originX = 0, originY = 0;
};

// What a read leaves in its target.
struct PictureOutcome {
  PictureFrame frame;        // the frame the picture was placed in
  int32_t pictureWidth = 0;  // the frame's size, as the caller takes it
  int32_t pictureHeight = 0;
  uint32_t keyColour = 0;    // the fill pixel with red and blue exchanged
  bool transparent = false;  // some pixel of the frame is not opaque
  int32_t placement = 0;     // the low 8 bits of the read's mode
  PlacedPicture placed;
};

// A buffer to read a picture into. Frame is asked once per read, before
// anything is written, with the picture's own size: a target of fixed size
// ignores it, a target that holds a picture as it is sizes itself by it.
class PictureTarget {
 public:
  virtual ~PictureTarget() = default;
  [[nodiscard]] virtual PictureFrame Frame(int32_t pictureWidth, int32_t pictureHeight) = 0;
  // The frame's pixels (rows of the sink's row size); null when there are none.
  [[nodiscard]] virtual uint8_t* Pixels() = 0;

  PictureOutcome outcome;
};

enum class PictureFormat { None, Bmp, Gif, Pcx, Tga, Tif, Png, Jpeg };

// The format an extension names (".bmp", ".TIFF", ...), matched without
// regard to case; None for any other. The extension is taken from the file
// name part of the path, after its last '.'.
[[nodiscard]] PictureFormat FormatOfPath(std::string_view path);

// Reads the picture at path into the target. An empty path reads nothing and
// answers 0. When the path cannot be opened, the format's default directory
// (the status table's picture directories) is tried with the file's name.
// The caller's text is never changed; the path that was opened is handed
// back in opened (when given). No status entry is written.
[[nodiscard]] PictureResult ReadPicture(const char* path, PictureTarget& target, int32_t mode,
                                        std::string* opened = nullptr);

// Decodes a picture of the given format from bytes already open.
[[nodiscard]] PictureResult ReadPictureFrom(PictureBytes& bytes, PictureFormat format, PictureTarget& target,
                                            int32_t mode);

}  // namespace quillion
