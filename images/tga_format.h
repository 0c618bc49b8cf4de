// The Targa file's records, shared by the TGA reader and the Targa exports.
//
// A Targa file is an 18-byte header, an identification field of up to 255
// bytes, an optional colour map and the pixels; a 2.0 file ends with an
// extension area and a 26-byte footer that points at it.
#pragma once

#include <cstdint>

#include "core/byte_cursor.h"

namespace quillion {

struct TgaHeader {
  uint8_t idLength;
  uint8_t colourMapType;  // 0 none, 1 present
  uint8_t imageType;
  LeU16 mapFirst;
  LeU16 mapLength;
  uint8_t mapEntryBits;
  LeU16 xOrigin;
  LeU16 yOrigin;
  LeU16 width;
  LeU16 height;
  uint8_t pixelBits;
  uint8_t descriptor;
};
static_assert(sizeof(TgaHeader) == 18);

// The 2.0 footer, the last bytes of the file.
struct TgaFooter {
  LeU32 extensionOffset;  // 0: no extension area
  LeU32 developerOffset;
  char signature[18];  // "TRUEVISION-XFILE.", NUL
};
static_assert(sizeof(TgaFooter) == 26);
inline constexpr char kTgaFooterSignature[] = "TRUEVISION-XFILE.";
static_assert(sizeof kTgaFooterSignature == sizeof TgaFooter{}.signature);

enum TgaImageType : uint8_t {
  TGA_COLOUR_MAPPED = 1,
  TGA_TRUE_COLOUR = 2,
  TGA_GREY = 3,
  TGA_RUN_LENGTH = 8,  // added to the three above
};
enum TgaDescriptor : uint8_t {
  TGA_ALPHA_BITS = 0x0F,
  TGA_TOP_DOWN = 0x20,
};
enum TgaPacket : uint8_t {
  TGA_PACKET_COUNT = 0x7F,  // count minus one
  TGA_REPEAT_PACKET = 0x80,
};
// A 16-bit pixel: 5 bits each of red (10-14), green (5-9) and blue (0-4).
inline constexpr uint32_t kTga16Channel = 0x1F;
inline constexpr uint32_t kTga16Alpha = 0x8000;
// The 2.0 extension area: 495 bytes that open with their own size; the
// attributes type, its last byte, says how the alpha channel is meant.
inline constexpr uint16_t kTgaExtensionSize = 495;
inline constexpr uint64_t kTgaAttributesTypeOffset = 494;
inline constexpr uint8_t kTgaPremultipliedAlpha = 4;
struct TgaExtensionArea {
  LeU16 size;  // kTgaExtensionSize
  uint8_t fields[kTgaAttributesTypeOffset - 2];
  uint8_t attributesType;
};
static_assert(sizeof(TgaExtensionArea) == kTgaExtensionSize);

}  // namespace quillion
