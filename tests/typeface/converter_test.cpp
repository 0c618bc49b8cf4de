#include "typeface/truetype_converter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/preview_picture.h"
#include "tests/typeface/ttf_builder.h"
#include "typeface/face_file.h"
#include "typeface/glyph_lookup.h"
#include "typeface/outline_stream.h"

namespace quillion {
namespace {

using test::BuildTtf;
using test::TtfFont;
using test::TtfGlyph;

struct Converted {
  const char* error = nullptr;
  std::vector<uint8_t> bytes;

  FaceHeader Header() const {
    FaceHeader h{};
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
  }
  GlyphView Glyph(uint16_t code) const {
    GlyphView g;
    EXPECT_TRUE(FindGlyphInFace(bytes, code, g)) << "code " << code;
    return g;
  }
  bool Has(uint16_t code) const {
    GlyphView g;
    return FindGlyphInFace(bytes, code, g);
  }
};

// Where the table with this tag starts in a font built by BuildTtf.
size_t TableOffset(const std::vector<uint8_t>& f, const char* tag) {
  const size_t count = (size_t{f[4]} << 8) | f[5];
  for (size_t i = 0; i < count; ++i) {
    const size_t r = 12 + 16 * i;
    if (std::memcmp(&f[r], tag, 4) == 0) {
      return (size_t{f[r + 8]} << 24) | (size_t{f[r + 9]} << 16) | (size_t{f[r + 10]} << 8) | f[r + 11];
    }
  }
  return 0;
}

Converted ConvertBytes(const std::vector<uint8_t>& ttf, const char* faceName = "Given Name") {
  MemoryFaceSink sink;
  Converted c;
  c.error = ConvertFont(ttf, sink, faceName, BlankPreviewPicture());
  c.bytes = sink.bytes();
  return c;
}

Converted ConvertFontSpec(const TtfFont& font, const char* faceName = "Given Name") {
  return ConvertBytes(BuildTtf(font), faceName);
}

using Points = std::vector<std::pair<int32_t, int32_t>>;

// The points the outline steps to, contour by contour.
std::vector<Points> Contours(const GlyphView& g) {
  std::vector<Points> out;
  OutlineReader r(g.outline);
  for (OutlineStep s = r.Next(); s != OutlineStep::End && s != OutlineStep::Malformed; s = r.Next()) {
    if (s == OutlineStep::Move) out.emplace_back();
    if (s == OutlineStep::Move || s == OutlineStep::Line) out.back().push_back({r.x(), r.y()});
  }
  return out;
}

bool Contains(const Points& points, std::pair<int32_t, int32_t> p) {
  return std::find(points.begin(), points.end(), p) != points.end();
}

TEST(Converter, LaysOutTheFaceFile) {
  const Converted c = ConvertFontSpec(test::SampleFont());
  ASSERT_EQ(c.error, nullptr);
  const FaceHeader h = c.Header();
  EXPECT_EQ(std::string(h.name, 11), "Sample Sans");  // the full name, not the given one
  EXPECT_EQ(h.lengthWords.get() * 2, static_cast<int32_t>(c.bytes.size()));
  EXPECT_EQ(h.capHeight.get(), 700);
  EXPECT_EQ(h.previewOffset.get(), 536);
  EXPECT_EQ(h.fullNameOffset.get(), 536 + 280);
  EXPECT_STREQ(reinterpret_cast<const char*>(&c.bytes[2 * 816]), "Sample Sans");
  PreviewPicture preview;
  std::memcpy(&preview, &c.bytes[1072], sizeof preview);
  EXPECT_EQ(preview.info.width.get(), 256);
  EXPECT_EQ(preview.info.sizeImage.get(), 512u);
  // Pages 0 and 4 (Cyrillic) hold glyphs: a table for page 4 and a directory.
  EXPECT_EQ(h.pageCount.get(), 2);
  const size_t directory = 2 * static_cast<size_t>(h.tableOffset.get());
  ASSERT_EQ(directory + 1024, c.bytes.size());  // the directory comes last
  LeU32 entry0, entry4, entry1;
  std::memcpy(&entry0, &c.bytes[directory], 4);
  std::memcpy(&entry1, &c.bytes[directory + 4], 4);
  std::memcpy(&entry4, &c.bytes[directory + 16], 4);
  EXPECT_EQ(entry0.get(), 24u);
  EXPECT_EQ(entry1.get(), 0u);
  EXPECT_EQ(entry4.get() * 2, directory - 1024);
  EXPECT_EQ(c.Glyph(0x414).advance, 640);
  EXPECT_FALSE(c.Has(0x141));  // page 1 is absent
  EXPECT_FALSE(c.Has(0));
}

TEST(Converter, SameFontGivesTheSameBytesThroughMemoryAndFile) {
  const std::vector<uint8_t> ttf = BuildTtf(test::SampleFont());
  const Converted a = ConvertBytes(ttf);
  const Converted b = ConvertBytes(ttf);
  ASSERT_EQ(a.error, nullptr);
  EXPECT_EQ(a.bytes, b.bytes);

  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("quillion-converter-test-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(dir);
  const std::string source = (dir / "sample.ttf").string();
  const std::string target = (dir / "SAMPLE.FAC").string();
  std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(ttf.data()), ttf.size());
  ASSERT_EQ(Convert(source.c_str(), target.c_str(), "Given Name", StorePreviewPicture), nullptr);
  std::ifstream in(target, std::ios::binary);
  const std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(written, a.bytes);

  char name[8];
  ASSERT_EQ(ReadFullName(source.c_str(), name, sizeof name), nullptr);
  EXPECT_STREQ(name, "Sample ");
  EXPECT_STREQ(ReadFullName((dir / "missing.ttf").c_str(), name, sizeof name), "Can't Open Truetype file");
  EXPECT_STREQ(Convert((dir / "missing.ttf").c_str(), target.c_str(), "x", StorePreviewPicture),
               "Can't Open Truetype file");
  EXPECT_STREQ(Convert(source.c_str(), (dir / "no-such-dir/X.FAC").c_str(), "x", StorePreviewPicture),
               "Can't Create New Typeface File");
  std::filesystem::remove_all(dir);
}

TEST(Converter, SpaceAlwaysDrawsTheSpaceRecord) {
  struct Case {
    const char* what;
    bool withBang, withA;
    int16_t width;
  } cases[] = {
      {"width of !", true, true, 260},
      {"half of A without !", false, true, 330},
      {"0 without both", false, false, 0},
  };
  for (const Case& k : cases) {
    TtfFont font = test::SampleFont();
    auto& map = font.cmaps[0].map;
    if (!k.withBang) map.erase('!');
    if (!k.withA) map.erase('A');
    map[' '] = 3;  // the font's own glyph for the space is not used
    const Converted c = ConvertFontSpec(font);
    ASSERT_EQ(c.error, nullptr) << k.what;
    const GlyphView space = c.Glyph(' ');
    EXPECT_EQ(space.lengthWords, 9) << k.what;
    EXPECT_EQ(space.advance, k.width) << k.what;
    EXPECT_EQ(space.rightExtent, k.width) << k.what;
    EXPECT_EQ(space.leftBearing, 0);
    EXPECT_EQ(std::vector<uint8_t>(space.outline.begin(), space.outline.end()), (std::vector<uint8_t>{OP_END, OP_END}));
    EXPECT_EQ(c.Header().capHeight.get(), k.withA ? 700 : 0) << k.what;
  }
}

TEST(Converter, ChoosesTheCharacterMap) {
  // Platform 3 / encoding 1 is taken even when a later subtable offers more.
  TtfFont font = test::SampleFont();
  test::TtfCmap mac = font.cmaps[0];
  mac.platform = 1;
  mac.encoding = 0;
  mac.map['A'] = 3;
  mac.map['B'] = 2;
  font.cmaps.push_back(mac);
  Converted c = ConvertFontSpec(font);
  ASSERT_EQ(c.error, nullptr);
  EXPECT_EQ(c.Glyph('A').advance, 660);
  EXPECT_FALSE(c.Has('B'));

  // Without one, the last format-4 subtable; a format-0 one only when alone.
  font.cmaps = {mac};
  font.cmaps[0].platform = 0;
  test::TtfCmap bytes = mac;
  bytes.format = 0;
  bytes.map = {{'B', 1}};
  font.cmaps.insert(font.cmaps.begin(), bytes);
  font.cmaps.push_back(mac);  // last format 4, maps "A" to the "O"
  c = ConvertFontSpec(font);
  ASSERT_EQ(c.error, nullptr);
  EXPECT_EQ(c.Glyph('A').advance, 640);
  EXPECT_TRUE(c.Has('B'));

  font.cmaps = {bytes};
  c = ConvertFontSpec(font);
  ASSERT_EQ(c.error, nullptr);
  EXPECT_EQ(c.Glyph('B').advance, 260);
  EXPECT_FALSE(c.Has('A'));
  // Page 0 only: no directory, and every page shows page 0's glyphs.
  EXPECT_EQ(c.Header().pageCount.get(), 0);
  EXPECT_EQ(c.Header().tableOffset.get(), 24);
  EXPECT_EQ(c.Glyph(0x142).advance, 260);
}

TEST(Converter, SymbolFontReachesItsHighPageFromCodes0x20To0xFF) {
  const Converted c = ConvertFontSpec(test::SymbolFont());
  ASSERT_EQ(c.error, nullptr);
  for (uint32_t code = 0x21; code <= 0xFF; ++code) {
    const GlyphView g = c.Glyph(static_cast<uint16_t>(code));
    EXPECT_EQ(g.advance, static_cast<int16_t>(code + 20)) << code;  // the glyph of 0xF000 + code
  }
  EXPECT_FALSE(c.Has(0x1F));
  // Codes above 255 found nothing: page 0 is the only page.
  EXPECT_EQ(c.Header().pageCount.get(), 0);
}

TEST(Converter, ContoursKeepTheirStartAndMeetAtMidpoints) {
  const Converted c = ConvertFontSpec(test::SampleFont());
  ASSERT_EQ(c.error, nullptr);
  const GlyphView o = c.Glyph('O');
  ASSERT_FALSE(o.outline.empty());
  EXPECT_EQ(o.outline[0], OP_PART0);
  const std::vector<Points> contours = Contours(o);
  ASSERT_EQ(contours.size(), 2u);
  // The outer contour's first and last points are both off the curve: it
  // starts and closes midway between them.
  EXPECT_EQ(contours[0].front(), std::make_pair(450, 0));
  EXPECT_EQ(contours[0].back(), std::make_pair(450, 0));
  // Two off-curve points in a row, (500, 100) and (500, 600), meet at (500, 350).
  EXPECT_TRUE(Contains(contours[1], {500, 350}));
  // The curves are flattened into many short steps, all on the ring.
  EXPECT_GT(contours[1].size(), 12u);
  for (const auto& [x, y] : contours[1]) {
    EXPECT_GE(x, 100);
    EXPECT_LE(x, 500);
  }
}

// A contour whose first point is off the curve starts at its last point
// when that one is on the curve, and otherwise at the point midway between
// the two (truncated toward zero). Every control point here lies on the line
// between its neighbours, so each curve is one straight step and the points
// show where the contour starts and in which order it runs.
TEST(Converter, ContoursThatStartOffTheCurve) {
  using P = test::TtfPoint;
  struct Case {
    const char* what;
    std::vector<P> contour;
    Points expected;
  } cases[] = {
      {"last point on the curve",
       {{100, 0, false}, {200, 0}, {200, 200}, {0, 200}, {0, 0}},
       {{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 0}}},
      {"first and last off, start between them",
       {{100, 0, false}, {200, 0}, {0, 200}, {-200, 0}, {-100, 0, false}},
       {{0, 0}, {200, 0}, {0, 200}, {-200, 0}, {0, 0}}},
      {"midpoint x (-101 + 100) / 2 truncates to 0",
       {{100, 0, false}, {200, 0}, {0, 200}, {-200, 0}, {-101, 0, false}},
       {{0, 0}, {200, 0}, {0, 200}, {-200, 0}, {0, 0}}},
      {"midpoint y (-4 + 1) / 2 truncates to -1",
       {{0, 1, false}, {0, 300}, {-300, 0}, {0, -300}, {0, -4, false}},
       {{0, -1}, {0, 300}, {-300, 0}, {0, -300}, {0, -1}}},
      {"two off-curve points lead, the last on the curve",
       {{100, 0, false}, {300, 0, false}, {400, 0}, {400, 100}, {0, 100}, {0, 0}},
       {{0, 0}, {200, 0}, {400, 0}, {400, 100}, {0, 100}, {0, 0}}},
      {"a start on the curve stays the start",
       {{0, 0}, {100, 0, false}, {200, 0}, {200, 200}},
       {{0, 0}, {200, 0}, {200, 200}, {0, 0}}},
  };
  for (const Case& k : cases) {
    TtfFont font = test::SampleFont();
    font.glyphs[1].contours = {k.contour};
    const Converted c = ConvertFontSpec(font);
    ASSERT_EQ(c.error, nullptr) << k.what;
    EXPECT_EQ(Contours(c.Glyph('!')), std::vector<Points>{k.expected}) << k.what;
  }
}

// A glyph's place in the glyph data may be 0 when the glyphs before it have
// no outline: only glyph 0 stands for no glyph. A glyph at place 0 is drawn
// by itself and as a component; one whose next place is also 0 is empty.
TEST(Converter, GlyphsAtTheStartOfTheGlyphDataAreKept) {
  TtfFont font;
  font.fullName = "Front Loaded";
  TtfGlyph notdef;
  notdef.empty = true;
  TtfGlyph blank;  // glyph 1: place 0, and so is glyph 2's
  blank.empty = true;
  blank.advance = 250;
  TtfGlyph bang;  // glyph 2: the first outline data in the font
  bang.contours = {test::Square(100, 200, 160, 700), test::Square(100, 0, 160, 80)};
  bang.advance = 260;
  TtfGlyph pair;  // glyph 3: two of glyph 2
  pair.components = {{2, 0, 0}, {2, 250, 0, true}};
  pair.advance = 510;
  TtfGlyph onNotdef;  // glyph 4: glyph 2 beside glyph 0, which adds nothing
  onNotdef.components = {{0, 0, 0}, {2, 0, 0}};
  font.glyphs = {notdef, blank, bang, pair, onNotdef};
  test::TtfCmap unicode;
  unicode.map = {{'!', 2}, {0xA0, 1}, {0x1C3, 4}, {0x203C, 3}};
  font.cmaps = {unicode};
  const std::vector<uint8_t> ttf = BuildTtf(font);
  // The fixture is what it says: glyphs 1 and 2 both at place 0, glyph 3 after.
  const size_t loca = TableOffset(ttf, "loca");
  auto place = [&](size_t glyph) {
    const uint8_t* e = &ttf[loca + 4 * glyph];
    return (uint32_t{e[0]} << 24) | (uint32_t{e[1]} << 16) | (uint32_t{e[2]} << 8) | e[3];
  };
  ASSERT_EQ(place(1), 0u);
  ASSERT_EQ(place(2), 0u);
  ASSERT_GT(place(3), 0u);
  const Converted c = ConvertBytes(ttf);
  ASSERT_EQ(c.error, nullptr);

  const Points stem{{100, 200}, {100, 700}, {160, 700}, {160, 200}, {100, 200}};
  const Points dot{{100, 0}, {100, 80}, {160, 80}, {160, 0}, {100, 0}};
  auto moved = [](Points p, int32_t dx) {
    for (auto& [x, y] : p) x += dx;
    return p;
  };
  ASSERT_TRUE(c.Has('!'));
  EXPECT_EQ(c.Glyph('!').advance, 260);
  EXPECT_EQ(Contours(c.Glyph('!')), (std::vector<Points>{stem, dot}));
  ASSERT_TRUE(c.Has(0x203C));
  EXPECT_EQ(Contours(c.Glyph(0x203C)), (std::vector<Points>{stem, dot, moved(stem, 250), moved(dot, 250)}));
  ASSERT_TRUE(c.Has(0x1C3));
  EXPECT_EQ(Contours(c.Glyph(0x1C3)), (std::vector<Points>{stem, dot}));
  // Glyph 1's place and the next are both 0: an empty record with its width.
  ASSERT_TRUE(c.Has(0xA0));
  EXPECT_EQ(c.Glyph(0xA0).advance, 250);
  EXPECT_TRUE(Contours(c.Glyph(0xA0)).empty());
  // "!" gives the space its width.
  EXPECT_EQ(c.Glyph(' ').advance, 260);
}

TEST(Converter, PlacesCompositeComponents) {
  Converted c = ConvertFontSpec(test::SampleFont());
  ASSERT_EQ(c.error, nullptr);
  const GlyphView umlaut = c.Glyph(0xC4);
  EXPECT_NE(umlaut.outline.front(), OP_PART0);  // composites rely on the default kind
  const std::vector<Points> parts = Contours(umlaut);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], Contours(c.Glyph('A'))[0]);
  EXPECT_EQ(parts[1], (Points{{290, 780}, {290, 860}, {370, 860}, {370, 780}, {290, 780}}));

  c = ConvertFontSpec(test::NestedCompositeFont());
  ASSERT_EQ(c.error, nullptr);
  const std::vector<Points> x = Contours(c.Glyph('X'));
  ASSERT_EQ(x.size(), 2u);
  // The bar turned a quarter to the left and moved right by 400 inside the
  // inner composite, then up by 100 in the outer one.
  EXPECT_EQ(x[0], (Points{{400, 100}, {100, 100}, {100, 200}, {400, 200}, {400, 100}}));
  // Byte offsets (-3, 5): 3 units left and 5 up.
  EXPECT_EQ(x[1], (Points{{-3, 5}, {-3, 305}, {97, 305}, {97, 5}, {-3, 5}}));
}

TEST(Converter, CompositesThatNestWithoutEndAreRefused) {
  TtfFont font = test::NestedCompositeFont();
  font.glyphs[2].components[0].glyph = 3;  // 3 uses 2, 2 uses 3
  const Converted c = ConvertFontSpec(font);
  EXPECT_STREQ(c.error, "Error while reading glyph");
}

TEST(Converter, FarContourStartsAreSplit) {
  TtfFont font = test::SampleFont();
  font.glyphs[1].contours = {test::Square(3000, 10, 3100, 100)};
  const Converted c = ConvertFontSpec(font);
  ASSERT_EQ(c.error, nullptr);
  const GlyphView g = c.Glyph('!');
  const std::vector<uint8_t> head(g.outline.begin(), g.outline.begin() + 5);
  EXPECT_EQ(head, (std::vector<uint8_t>{OP_PART0, OP_MOVE_ABS, 0x70, 0x70, OP_MOVE_REL}));
  const std::vector<Points> contours = Contours(g);
  ASSERT_GE(contours.size(), 2u);
  EXPECT_EQ(contours.back().front(), std::make_pair(3000, 10));
  EXPECT_EQ(contours.back().back(), std::make_pair(3000, 10));
}

TEST(Converter, EmptyGlyphsGetAnEmptyRecordWithTheirMetrics) {
  const Converted c = ConvertFontSpec(test::SampleFont());
  ASSERT_EQ(c.error, nullptr);
  const GlyphView nbsp = c.Glyph(0xA0);
  EXPECT_EQ(nbsp.lengthWords, 9);
  EXPECT_EQ(nbsp.advance, 318);
  EXPECT_EQ(std::vector<uint8_t>(nbsp.outline.begin(), nbsp.outline.end()), (std::vector<uint8_t>{OP_END, OP_END}));
}

TEST(Converter, AFontWithoutAFullNameTakesTheGivenName) {
  TtfFont font = test::SampleFont();
  font.hasFullName = false;
  const Converted c = ConvertFontSpec(font, "GivenNameLongerThan16");
  ASSERT_EQ(c.error, nullptr);
  EXPECT_EQ(std::string(c.Header().name, 16), "GivenNameLongerT");
  EXPECT_STREQ(reinterpret_cast<const char*>(&c.bytes[2 * 816]), "GivenNameLongerThan16");
}

// Outside bytes: every cut and a table of damaged fonts end in one of the
// converter's messages or a FACE file, never in a read outside the font.
TEST(Converter, DamagedFontsEndInAMessage) {
  const std::vector<uint8_t> good = BuildTtf(test::SampleFont());
  std::set<std::string> messages;
  for (size_t n = 0; n < good.size(); n += 3) {
    const Converted c = ConvertBytes(std::vector<uint8_t>(good.begin(), good.begin() + n));
    if (c.error != nullptr) messages.insert(c.error);
  }
  EXPECT_EQ(messages, (std::set<std::string>{"TrueType File Read Error", "File Read Error"}));

  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> f = good;
    std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
    return ConvertBytes(f).error;
  };
  // numTables 0xFFFF: the directory runs past the file.
  EXPECT_STREQ(patched(4, {0xFF, 0xFF}), "File Read Error");
  // The first table's tag ("cmap") renamed: it cannot be found.
  EXPECT_STREQ(patched(12, {'x', 'x', 'x', 'x'}), "Source File Seek Error");
  // The first table's offset far beyond the file.
  EXPECT_STREQ(patched(12 + 8, {0x7F, 0, 0, 0}), "File Read Error");
  // Its length beyond the file.
  EXPECT_STREQ(patched(12 + 12, {0x7F, 0, 0, 0}), "File Read Error");
  // A cmap whose subtable offsets, segment counts and glyph indices are
  // nonsense maps nothing instead.
  {
    std::vector<uint8_t> f = good;
    const size_t cmap = (size_t{f[20]} << 24) | (size_t{f[21]} << 16) | (size_t{f[22]} << 8) | f[23];
    f[cmap + 12 + 6] = 0xFF;  // segCountX2
    f[cmap + 12 + 7] = 0xFE;
    const Converted c = ConvertBytes(f);
    EXPECT_EQ(c.error, nullptr);
    EXPECT_FALSE(c.Has('A'));
  }
  // Glyph "A" (glyph 2) placed beyond the file, or where its header is cut.
  const size_t loca = TableOffset(good, "loca");
  const size_t glyf = TableOffset(good, "glyf");
  EXPECT_STREQ(patched(loca + 8, {0x00, 0xFF, 0xFF, 0xFF}), "Input file seek error");
  const size_t cut = good.size() - 4 - glyf;
  EXPECT_STREQ(patched(loca + 8, {uint8_t(cut >> 24), uint8_t(cut >> 16), uint8_t(cut >> 8), uint8_t(cut)}),
               "Error while reading glyph");
  // Contour ends that do not rise.
  {
    std::vector<uint8_t> f = good;
    const size_t bang =
        glyf + ((size_t{f[loca + 4]} << 24) | (size_t{f[loca + 5]} << 16) | (size_t{f[loca + 6]} << 8) | f[loca + 7]);
    f[bang + 12] = 0;  // the second contour's end (7) becomes 3, the first's
    f[bang + 13] = 3;
    EXPECT_STREQ(ConvertBytes(f).error, "Error while reading source file");
  }
  EXPECT_STREQ(ConvertBytes({'N', 'O', 'T', ' ', 'A', ' ', 'F', 'O', 'N', 'T'}).error, "TrueType File Read Error");
}

TEST(Converter, FixtureFilesConvertOrFailWithTheirMessage) {
  const std::string data = std::string(QUILLION_TEST_DATA) + "/typeface/";
  const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                    ("quillion-fixture-" + std::to_string(static_cast<long>(getpid())) + ".FAC");
  EXPECT_EQ(Convert((data + "sample.ttf").c_str(), out.c_str(), "x", StorePreviewPicture), nullptr);
  EXPECT_EQ(Convert((data + "symbol.ttf").c_str(), out.c_str(), "x", StorePreviewPicture), nullptr);
  const auto size = std::filesystem::file_size(out);
  EXPECT_STREQ(Convert((data + "truncated.ttf").c_str(), out.c_str(), "x", StorePreviewPicture), "File Read Error");
  EXPECT_STREQ(Convert((data + "not-a-font.ttf").c_str(), out.c_str(), "x", StorePreviewPicture),
               "TrueType File Read Error");
  // A font that fails leaves the typeface converted before under that name,
  // and nothing of its own beside it.
  EXPECT_EQ(std::filesystem::file_size(out), size);
  int32_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out.parent_path())) {
    files += entry.path().filename().string().starts_with(out.filename().string());
  }
  EXPECT_EQ(files, 1);
  std::filesystem::remove(out);
}

}  // namespace
}  // namespace quillion
