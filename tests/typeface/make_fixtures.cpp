// Writes the typeface fixtures and fuzz seeds from the fonts of ttf_builder:
//   typeface_fixtures REPO_ROOT
// tests/data/typeface/ gets the TrueType fixtures (good, truncated and
// hostile ones) and fuzz/corpus/ the seeds of the converter and FACE fuzzers.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/typeface/ttf_builder.h"
#include "typeface/face_file.h"
#include "typeface/truetype_converter.h"

namespace {

using namespace quillion;
using namespace quillion::test;

// Missing parent directories are created first, and truncation lets a rerun replace a longer file
// without leaving its old tail behind.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
}

// ConvertFont returns null on success and an error text otherwise. A failure ends the whole
// program with status 1, so no seed is written from a failed conversion; files written earlier in
// the run stay on disk.
std::vector<uint8_t> Face(const std::vector<uint8_t>& ttf) {
  MemoryFaceSink sink;
  if (const char* error = ConvertFont(ttf, sink, "Fixture", BlankPreviewPicture())) {
    std::fprintf(stderr, "conversion failed: %s\n", error);
    std::exit(1);
  }
  return sink.bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: typeface_fixtures REPO_ROOT\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::filesystem::path data = root / "tests/data/typeface";
  const std::filesystem::path ttfSeeds = root / "fuzz/corpus/fuzz_truetype_convert";
  const std::filesystem::path faceSeeds = root / "fuzz/corpus/fuzz_face_glyph";

  const std::vector<uint8_t> sample = BuildTtf(SampleFont());
  const std::vector<uint8_t> symbol = BuildTtf(SymbolFont());
  const std::vector<uint8_t> nested = BuildTtf(NestedCompositeFont());
  // This variant starts as a copy of the sample, so BuildTtf writes the same glyphs behind a
  // byte-wide character map. Format 0 covers codes 0 to 255: 0xC4 and 0xA0 stay mapped while 0x414
  // drops out. Without the full name, the name table holds the family record alone.
  TtfFont format0 = SampleFont();
  format0.cmaps[0].format = 0;
  format0.cmaps[0].platform = 1;
  format0.cmaps[0].encoding = 0;
  format0.hasFullName = false;
  const std::vector<uint8_t> byteMapped = BuildTtf(format0);

  WriteFile(data / "sample.ttf", sample);
  WriteFile(data / "symbol.ttf", symbol);
  // Cut inside the glyph data: the directory promises more than is there.
  WriteFile(data / "truncated.ttf", std::vector<uint8_t>(sample.begin(), sample.begin() + sample.size() / 2));
  WriteFile(data / "not-a-font.ttf", std::vector<uint8_t>{'N', 'O', 'T', ' ', 'A', ' ', 'F', 'O', 'N', 'T'});

  WriteFile(ttfSeeds / "sample.ttf", sample);
  WriteFile(ttfSeeds / "symbol.ttf", symbol);
  WriteFile(ttfSeeds / "nested.ttf", nested);
  WriteFile(ttfSeeds / "format0.ttf", byteMapped);
  // The FACE seeds are converted from the same in-memory fonts as the TrueType seeds, so nothing
  // has to be read back from disk.
  WriteFile(faceSeeds / "sample.fac", Face(sample));
  WriteFile(faceSeeds / "nested.fac", Face(nested));
  WriteFile(faceSeeds / "format0.fac", Face(byteMapped));
  return 0;
}
