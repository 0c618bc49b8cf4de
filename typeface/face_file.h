// The FACE typeface file (".FAC"), Quillion's own typeface format.
//
// A FACE file is loaded byte for byte into one block of the typeface memory
// and drawn from in place, so the file layout is the memory layout. Every
// position inside it is a word offset: a count of 16-bit words from the first
// byte. All integers are little-endian; coordinates are font units, y up.
//
//   byte 0      FaceHeader (48 bytes)
//   byte 48     CharacterTable of page 0: 256 word offsets of GlyphRecords
//   byte 1072   PreviewPicture (560 bytes): the typeface's name drawn in itself
//   then        the full name, NUL-terminated, padded to a multiple of 4
//   then        GlyphRecords in ascending code order, then the SpaceRecord
//   then        CharacterTables of the other used pages, then the PageDirectory
//               (256 word offsets of CharacterTables) when there are any.
//
// A GlyphRecord is a 16-byte head and an OutlineStream of straight segments
// (see outline_stream.h).
#pragma once

#include <cstdint>

#include "core/byte_cursor.h"

namespace quillion {

struct FaceHeader {
  char name[16];         // first 16 bytes of the full name, NUL only when shorter
  LeI32 lengthWords;     // the whole file, in words
  LeI16 capHeight;       // yMax of "A": the scaling reference
  LeI16 pageCount;       // CharacterTables including page 0 when a directory exists, else 0
  LeI32 tableOffset;     // word offset of the PageDirectory, or 24 (the page-0 table)
  LeI32 previewOffset;   // word offset of the PreviewPicture (536)
  LeI32 fullNameOffset;  // word offset of the full name
  uint8_t reserved[12];
};
static_assert(sizeof(FaceHeader) == 48);

struct GlyphRecordHead {
  LeI16 lengthWords;  // head included: 8 + stream bytes / 2
  LeI16 advance;
  LeI16 leftBearing;
  LeI16 rightExtent;   // advance - left bearing - right bearing (the outline's xMax)
  LeI16 rightBearing;  // advance - xMax - left bearing
  LeI16 yMin;
  LeI16 yMax;
  LeI16 xMin;
};
static_assert(sizeof(GlyphRecordHead) == 16);

// A Windows device-independent bitmap: 256 × 16 pixels of 1 bit, two colours.
struct BitmapInfoHeader {
  LeU32 size;
  LeI32 width;
  LeI32 height;
  LeU16 planes;
  LeU16 bitCount;
  LeU32 compression;
  LeU32 sizeImage;
  LeI32 xPelsPerMeter;
  LeI32 yPelsPerMeter;
  LeU32 clrUsed;
  LeU32 clrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

struct PreviewPicture {
  BitmapInfoHeader info;
  uint8_t colours[8];   // two entries of blue, green, red, 0
  uint8_t pixels[512];  // bottom-up rows of 32 bytes
};
static_assert(sizeof(PreviewPicture) == 560);

// A white preview picture: colour 0 black, colour 1 white, every pixel 1.
PreviewPicture BlankPreviewPicture();

inline constexpr int32_t kPageTableWord = 24;  // byte 48
inline constexpr int32_t kPreviewWord = 536;   // byte 1072
inline constexpr int32_t kCharacterTableBytes = 1024;
inline constexpr int32_t kSpaceRecordWords = 9;
inline constexpr int32_t kGlyphHeadBytes = 16;

// OutlineStream command bytes.
enum OutlineOpcode : uint8_t {
  OP_END = 0xF0,
  OP_PART0 = 0xF1,
  OP_PART1 = 0xF2,
  OP_MOVE_ABS = 0xF4,
  OP_MOVE_REL = 0xF5,
  OP_LINE_ABS = 0xF6,
  OP_LINE_REL = 0xF7,
  OP_CURVE2 = 0xF8,  // 0xF8..0xFB
  OP_CURVE3 = 0xFC,  // 0xFC..0xFF
};
inline constexpr uint8_t kFirstCommandByte = 0xF0;

}  // namespace quillion
