// Textures as the operator gets them: any picture the picture readers take
// becomes a texture file (".TXR", a PictureBlock stored as a file) in the
// typeface directory and is loaded into its texture slot.
#pragma once

#include <cstdint>
#include <string>

namespace quillion {

class Host;

// The largest texture picture, each way: the frame buffer's size, beyond
// which no texel is ever drawn. A larger picture keeps its centre.
inline constexpr int32_t kTexturePictureSide = 1024;

// The texture file a picture becomes: "<typeface directory>/<base name>.TXR"
// (just "<base name>.TXR" without a typeface directory).
[[nodiscard]] std::string TexturePathFor(const std::string& typefaceDirectory, const std::string& picturePath);

// Reads the picture, writes it at its own size as the texture file (through
// a replacement file, so a failed write leaves an older file whole), puts
// that file into texture n's slot (1..4, the picture of typeface number
// 10 + n) and sends SET_LOAD_TEXTURE n, which reports its own failures (a
// texture that does not fit the typeface memory leaves the slot empty).
// Any failure before the command is shown through the host as the engine's
// messages are, and leaves the slot as it was; the answer is then false.
bool LoadTexturePicture(Host& host, int32_t n, const std::string& picturePath);

}  // namespace quillion
