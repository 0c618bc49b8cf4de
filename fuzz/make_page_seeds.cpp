// Writes the page reader's seeds that carry pictures: a page with two logos
// as the engine saves it (IMG_ADD_LOGO from two small BMPs built by the
// reader tests' builder, then PAGE_SAVE), and two copies of it whose first
// EmbeddedPicture is damaged: its block's length field one word too long,
// and its record length far beyond the file. Given a second directory, it
// also writes the thumbnail reader's seeds there: that page's thumbnail as
// PAGE_EXPORT_WRITE writes it, one cut short, and one whose pixel offset
// leaves no room for its rows. Running it again gives the same bytes.
//
//   build/debug/fuzz/make_page_seeds fuzz/corpus/fuzz_page_stream fuzz/corpus/fuzz_thumbnail
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "files/page_stream.h"
#include "fuzz/fuzz_started_engine.h"

namespace {

using namespace quillion;

void Save(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
std::string Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AddLogo(fuzzing::StartedEngine& engine, const char* name, int32_t width, int32_t height) {
  testing::BmpSpec layout;
  layout.width = width;
  layout.height = height;
  layout.pixel = [](int32_t x, int32_t y) { return 0x102030u * static_cast<uint32_t>(x + y); };
  const std::vector<uint8_t> bmp = testing::BuildBmp(layout);
  const std::string path = engine.Write(name, bmp.data(), bmp.size());
  // Named relative to the scratch directory, so that the page names no
  // directory of this run.
  std::string relative = name;
  if (SignedResult(UI_Command(IMG_ADD_LOGO, 0, relative.data())) <= 0) std::fprintf(stderr, "%s: no logo\n", name);
  ::unlink(path.c_str());
}

// Where the first EmbeddedPicture's 24-bit length starts.
size_t FirstEmbeddedLength(const std::string& page) {
  const std::string mark = {static_cast<char>(kEscapeMark), static_cast<char>(CodeByte(PageRecord::EmbeddedPicture))};
  const size_t at = page.find(mark);
  return at == std::string::npos ? std::string::npos : at + mark.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s PAGE-CORPUS-DIRECTORY [THUMBNAIL-CORPUS-DIRECTORY]\n", argv[0]);
    return 2;
  }
  char* real = ::realpath(argv[1], nullptr);
  if (real == nullptr) return 2;
  const std::string out = real;
  std::free(real);
  auto& engine = fuzzing::Engine();
  if (::chdir(engine.directory.c_str()) != 0) return 1;
  AddLogo(engine, "A.BMP", 12, 5);
  AddLogo(engine, "B.BMP", 7, 3);
  std::string saved = engine.Path("OUTPUT.PAG");
  if (SignedResult(UI_Command(PAGE_SAVE, 0, saved.data())) != 0) return 1;
  const std::string page = Load(saved);
  const size_t length = FirstEmbeddedLength(page);
  if (length == std::string::npos) return 1;
  Save(out + "/embedded_logos", page);

  // The block's own length field sits 16 bytes into the data, after the
  // 3-byte record length and the 2-byte picture number.
  std::string longer = page;
  longer[length + 5 + 16] = static_cast<char>(longer[length + 5 + 16] + 1);
  Save(out + "/embedded_length_mismatch", longer);

  std::string huge = page;
  for (size_t i = 0; i < 3; ++i) huge[length + i] = static_cast<char>(0xFF);
  Save(out + "/embedded_beyond_file", huge);

  if (argc < 3) return 0;
  char* thumbnails = ::realpath(argv[2], nullptr);
  if (thumbnails == nullptr) return 2;
  const std::string thumbnailOut = thumbnails;
  std::free(thumbnails);
  std::string thm = engine.Path("OUTPUT.THM");
  if (SignedResult(UI_Command(PAGE_EXPORT_WRITE, 0, thm.data())) != 0) return 1;
  const std::string thumbnail = Load(thm);
  if (thumbnail.size() < 54) return 1;
  Save(thumbnailOut + "/valid.thm", thumbnail);
  Save(thumbnailOut + "/truncated.thm", thumbnail.substr(0, 9000));
  std::string offset = thumbnail;
  offset[10] = '(';  // pixel offset 9000: 47 rows of 192 bytes no longer fit
  offset[11] = '#';
  Save(thumbnailOut + "/offset_past_rows.thm", offset);
  return 0;
}
