// The record codes of the page stream and the flag bits inside its records,
// each named once for the reader, the writer and the tests.
//
// After an escape byte a code byte says which record follows, and its top two
// bits say how the record is sized: codes below 0x40 have a fixed form (the
// code alone decides what data follows), 0x40-0x7F carry a length byte,
// 0x80-0xBF a length word and 0xC0-0xFF a 24-bit length, so a reader skips
// a sized record it does not know. Codes named Unused... carry data that
// Quillion reads and drops; the name says what the data is.
#pragma once

#include <cstdint>

namespace quillion {

enum class PageRecord : uint8_t {
  // Fixed-form records; below 0x20 they may stand between the characters.
  None = 0x00,
  Height = 0x01,
  WidthLowByte = 0x02,  // the width clipped to a byte, always followed by Width
  Italic = 0x03,
  Rotation = 0x04,  // written with the cell's rotation; read and dropped
  Width = 0x05,
  Typeface = 0x06,
  UnusedWord07 = 0x07,
  Edge2Type = 0x08,
  Edge2Direction = 0x09,
  UnusedByte0A = 0x0A,
  FineOffset = 0x0B,  // the next character's fine x and y
  UnusedWord0C = 0x0C,
  UnusedWord0D = 0x0D,
  UnusedWord0E = 0x0E,
  Kerning = 0x0F,
  Edge1Type = 0x10,
  Edge1Direction = 0x11,
  Edge1Depth = 0x12,
  Logo = 0x13,  // a picture character: the picture number less 11
  Edge1Blur = 0x14,
  Blur = 0x15,  // written with the cell's blur; read and dropped
  UnusedByte16 = 0x16,
  UnusedByte17 = 0x17,
  Edge2Blur = 0x18,
  Edge2Depth = 0x19,
  UnusedByte1A = 0x1A,
  ShadowSelect = 0x1B,  // which shadow the next ShadowOffset sets, and its shape
  UnusedWord1C = 0x1C,
  ShadowOffset = 0x1D,
  PageDuration = 0x1E,
  UnusedWord1F = 0x1F,
  // Fixed-form records that the reader takes only inside a header line.
  InsertMode = 0x20,
  UnusedByte21 = 0x21,
  LowerThird = 0x22,
  UnusedByte23 = 0x23,
  MarginsShown = 0x24,
  TabsShown = 0x25,
  UnusedByte26 = 0x26,
  Format = 0x27,  // the format byte: horizontal scale and colour model
  TabStops = 0x28,
  Margins = 0x29,
  UnusedLong2A = 0x2A,
  UnusedLong2B = 0x2B,
  PageDurationLowByte = 0x2C,
  DwellDuration = 0x2D,
  UnusedWord2E = 0x2E,
  PageType = 0x2F,
  PagesDirectory = 0x30,
  TypefacesDirectory = 0x31,
  PageListName = 0x32,
  ProjectName = 0x33,
  UnusedString34 = 0x34,
  UnusedString35 = 0x35,
  PictureDirectory = 0x36,
  BackgroundName = 0x37,
  UnusedSlotName38 = 0x38,
  TypefaceSlotName = 0x39,
  UnusedSlotName3A = 0x3A,
  PictureSlotName = 0x3B,
  ColourItem = 0x3C,
  UnusedWordList = 0x3D,
  BackgroundMode = 0x3E,
  RowLayout = 0x3F,
  // Records with a length byte.
  BoxFirstForm = 0x41,
  BoxSecondForm = 0x42,
  PresetStyle = 0x43,
  LayerPosition = 0x46,
  UnusedFiveWords = 0x47,
  // Records with a 24-bit length.
  EmbeddedPicture = 0xC2,
  UnusedItemList = 0xC5,
  PageMarker = 0xFF,
};

[[nodiscard]] constexpr uint8_t CodeByte(PageRecord code) { return static_cast<uint8_t>(code); }

// How a record is sized, by the top two bits of its code.
enum class RecordForm : uint8_t { Fixed, ByteLength, WordLength, LongLength };
[[nodiscard]] constexpr RecordForm FormOf(PageRecord code) { return static_cast<RecordForm>(CodeByte(code) >> 6); }

// At the top level of the stream, where the characters are, only codes below
// 0x20 are records; for any other code only the code byte is consumed.
[[nodiscard]] constexpr bool IsInlineRecord(PageRecord code) { return CodeByte(code) < 0x20; }

// The data lengths of the sized records that the writer writes.
inline constexpr uint8_t kPresetStyleLength = 2;    // the preset number
inline constexpr uint8_t kLayerPositionLength = 6;  // the layer word, the 32-bit position

// Bits of the word ahead of a ColourItem's colour bytes.
inline constexpr uint16_t kColourPairBit = 0x8000;  // a pair of current colours, else a palette entry
inline constexpr uint16_t kColourHasKeyLevel = 0x4000;
inline constexpr uint16_t kColourHasTexture = 0x2000;
inline constexpr uint16_t kColourTopOnly = 0x0300;
inline constexpr uint16_t kColourBottomOnly = 0x00C0;  // takes precedence over kColourTopOnly
inline constexpr uint16_t kColourEntryMask = 0x03FF;
inline constexpr uint16_t kColourPairMask = 0x000F;
// What the writer puts ahead of every colour: all six colour bytes follow.
inline constexpr uint16_t kColourAllBytes = kColourHasKeyLevel | kColourHasTexture;

// The pairs of current colours a ColourItem addresses, in the order of the
// cell's colour attributes.
enum class ColourPair : uint8_t { Character = 1, Edge1, Edge2, Shadow1, Shadow2, Shadow3 };

// The ShadowSelect byte: bits 2-3 choose the shadow, bits 0-1 are its shape.
inline constexpr uint8_t kShadowChoiceMask = 0x0C;
inline constexpr uint8_t kShadowChoiceSecond = 0x00;
inline constexpr uint8_t kShadowChoiceFirst = 0x04;  // 0x08 and 0x0C choose no shadow
inline constexpr uint8_t kShadowShapeMask = 0x03;

// The flags byte of a RowLayout record: which fields follow, in the order of
// the bits from high to low, and whether they replace or add to the row's.
namespace row_layout {
inline constexpr uint8_t kRelative = 0x80;
inline constexpr uint8_t kRowNumber = 0x40;  // a row other than the current one; else the current row
inline constexpr uint8_t kTracking = 0x20;
inline constexpr uint8_t kAscent = 0x10;
inline constexpr uint8_t kSpaceAbove = 0x08;
inline constexpr uint8_t kDescent = 0x04;
inline constexpr uint8_t kSpaceBelow = 0x02;
inline constexpr uint8_t kLeft = 0x01;
inline constexpr uint8_t kAllFields = kTracking | kAscent | kSpaceAbove | kDescent | kSpaceBelow | kLeft;
inline constexpr uint16_t kRowNumberMask = 0x03FF;
}  // namespace row_layout

// The format byte: its low three bits choose the horizontal scale of scaled
// words; with both luma bits set, colours are stored as luma and colour
// differences.
inline constexpr uint8_t kPlainFormat = 0x14;  // no scaling, colours as red, green and blue
inline constexpr uint8_t kFormatScaleMask = 0x07;
inline constexpr uint8_t kFormatLumaColours = 0x30;

}  // namespace quillion
