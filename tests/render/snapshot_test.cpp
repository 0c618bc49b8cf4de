// Golden pictures: exec scripts that type titles in DejaVu Sans and take a
// snapshot of the page or of what is on air, compared with the pictures
// kept beside them.
//
// The pictures are compared pixel by pixel, with a tolerance of 4 levels in
// any channel (alpha included) on at most 0.1 % of the pixels: composition
// and rasterisation are exact integer arithmetic, so any difference is a
// change, but a rounding change in a blend may move a few edge pixels by a
// level or two without being wrong. A glyph one pixel off, a lost edge or a
// changed colour changes thousands of pixels by far more.
//
// To accept a deliberate change: QUILLION_UPDATE_GOLDEN=1 writes the new
// pictures over the old ones (look at them before committing).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exec_runner.h"
#include "render/compose_fixture.h"
#include "support/png_file.h"
#include "support/test_host.h"

namespace quillion {
namespace {

using Image = testing::RgbaImage;
using testing::ReadPng;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

class GoldenPicture : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenPicture, SnapshotMatches) {
  const std::string name = GetParam();
  const std::string data = std::string(QUILLION_TEST_DATA) + "/render/";
  testing::ScratchDirectory dir;
  const std::string out = (dir.path() / (name + ".png")).string();
  std::string script = ReadText(data + name + ".qcs");
  ASSERT_FALSE(script.empty());
  ReplaceAll(script, "@FACE@", testing::DejaVuFace());
  ReplaceAll(script, "@OUT@", out);
  ReplaceAll(script, "@DIR@", dir.path().string());
  ReplaceAll(script, "@DATA@", QUILLION_TEST_DATA);

  std::istringstream in(script);
  std::ostringstream printed, errors;
  ExecOptions options;
  options.settingsPath = (dir.path() / "no-such-settings.ini").string();
  ASSERT_EQ(RunExec(in, printed, errors, options), 0) << errors.str();
  ASSERT_NE(printed.str().find("snapshot "), std::string::npos) << printed.str();
  ResetEngine();

  Image got, want;
  ASSERT_TRUE(ReadPng(out, got)) << out;
  const std::string golden = data + name + ".png";
  if (const char* update = std::getenv("QUILLION_UPDATE_GOLDEN"); update != nullptr && *update == '1') {
    std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(ReadPng(golden, want)) << golden << " is missing: run with QUILLION_UPDATE_GOLDEN=1 and look at it";
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);

  size_t differing = 0, beyond = 0, inked = 0;
  for (size_t i = 0; i < got.rgba.size(); i += 4) {
    int worst = 0;
    for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(got.rgba[i + c] - want.rgba[i + c]));
    differing += worst != 0;
    beyond += worst > 4;
    inked += (want.rgba[i] | want.rgba[i + 1] | want.rgba[i + 2]) != 0;
  }
  EXPECT_GT(inked, size_t{2000}) << "the golden picture shows no title";
  EXPECT_EQ(beyond, size_t{0}) << "pixels more than 4 levels off";
  EXPECT_LE(differing, got.rgba.size() / 4 / 1000) << "pixels that differ at all";
}

INSTANTIATE_TEST_SUITE_P(Titles, GoldenPicture, ::testing::Values("title", "justified", "edited", "on_air", "effects"));

}  // namespace
}  // namespace quillion
