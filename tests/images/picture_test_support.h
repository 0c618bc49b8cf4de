// Targets and helpers shared by the picture reader tests.
#pragma once

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "images/picture_bytes.h"
#include "images/picture_reader.h"

namespace quillion::testing {

// A frame of fixed size over a buffer of its own.
class BufferTarget : public PictureTarget {
 public:
  BufferTarget(int32_t width, int32_t height, int32_t bits = 32, bool bottomUp = true)
      : frame_{width, height, bits, bottomUp ? height : 0} {
    const int32_t rowBytes = bits == 24 ? (width * 3 + 1) / 2 * 2 : width * (bits / 8);
    pixels.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0xAB);
    rowBytes_ = rowBytes;
  }
  PictureFrame Frame(int32_t, int32_t) override { return frame_; }
  uint8_t* Pixels() override { return pixels.data(); }

  // The pixel at column x of logical row y as 0xAARRGGBB (alpha 255 for 24 bits).
  uint32_t At(int32_t x, int32_t y) const {
    const int32_t stored = frame_.bottomUpRows ? frame_.height - 1 - y : y;
    const uint8_t* p = pixels.data() + static_cast<size_t>(stored) * rowBytes_ + x * (frame_.bitsPerPixel / 8);
    const uint32_t alpha = frame_.bitsPerPixel == 32 ? p[3] : 255;
    return alpha << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }

  std::vector<uint8_t> pixels;

 private:
  PictureFrame frame_;
  int32_t rowBytes_ = 0;
};

// 0xAARRGGBB of an opaque colour, as BufferTarget::At gives it.
constexpr uint32_t Opaque(uint32_t red, uint32_t green, uint32_t blue) {
  return 0xFF000000 | red << 16 | green << 8 | blue;
}
// The fill pixel (transparent black) as it is stored.
inline constexpr uint32_t kStoredFill = 0x00000000;

// A damaged or hostile file and the result reading it must end in.
struct DamagedFile {
  const char* name;
  std::vector<uint8_t> file;
  PictureResult result;
};

// Reads each damaged file with reader (ReadTga, ReadJpeg, ...) into a small
// frame and checks the result it ends in.
template <typename Reader>
void ExpectResults(const std::vector<DamagedFile>& cases, Reader reader) {
  for (const DamagedFile& c : cases) {
    BufferTarget target(8, 8);
    PictureBytes bytes(c.file);
    EXPECT_EQ(reader(bytes, target, 0), c.result) << c.name;
  }
}

// The bytes of a committed picture fixture (tests/data/images).
inline std::vector<uint8_t> FixtureFile(const std::string& name) {
  std::ifstream in(std::string(QUILLION_TEST_DATA) + "/images/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A directory of its own under the system's temporary directory, removed
// afterwards. The process id keeps test runs of other checkouts on the same
// machine out of it.
class TempDirectory {
 public:
  explicit TempDirectory(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("quillion-images-" + name + "-" + std::to_string(static_cast<long>(getpid())))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDirectory() { std::filesystem::remove_all(path_); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return file.string();
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace quillion::testing
