/*
 * Checks the clip coder from the inside out: the run-length code of a plane, the coding of a pixel
 * pair, then rows, column pairs and the file header, and last the entry in VM.INI and the notice
 * sent after it. Expected pixel bytes come from ReferencePair, a second computation of the same
 * formulas, and coded bytes go back through DecodeUntilRowEnd before they are compared. The row
 * and column tests therefore accept any valid split into tokens, while the first two run-length
 * tests fix the tokens exactly. The notice tests share one global counter, which must be zeroed
 * and a notifier installed before anything is counted.
 */
#include "images/vm_clip.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "images/vm_clip_notice.h"
#include "platform/ini_file.h"
#include "platform/platform.h"
#include "support/test_host.h"

namespace quillion {
namespace {

using Bytes = std::vector<uint8_t>;
using Pixel = std::array<uint8_t, 4>;  // blue, green, red, key; premultiplied

// ---------------------------------------------------------------------------
// A decoder of the run-length code, written from the format's description:
// it reads tokens up to a [0][0] and fails the test on a token the coder may
// never send (a run of 0, an odd or oversized literal block).

struct Decoded {
  Bytes bytes;
  size_t next = 0;  // where the bytes after the [0][0] begin
};

// Reads two bytes at a time from the given offset: [n][v] stands for n copies of v, and [0][n] for
// the n literal bytes that follow. So {1, 1, 0, 4, 2, 3, 4, 5, 0, 0} gives 1 to 5 and next = 10.
// When the code is cut short, the test is marked failed and the bytes read so far come back with
// next still 0.
Decoded DecodeUntilRowEnd(const Bytes& coded, size_t from) {
  Decoded result;
  size_t pos = from;
  while (true) {
    if (pos + 2 > coded.size()) {
      ADD_FAILURE() << "the code ends without [0][0] at " << pos;
      return result;
    }
    const uint8_t a = coded[pos];
    const uint8_t b = coded[pos + 1];
    pos += 2;
    if (a != 0) {
      result.bytes.insert(result.bytes.end(), a, b);
      continue;
    }
    if (b == 0) break;
    // A bad block length is reported but the block is still consumed, so the bytes after it can be
    // compared as well. A length of 0 cannot get here, having ended the loop above.
    EXPECT_TRUE(b % 2 == 0 && b >= 2 && b <= 252) << "literal block of " << int{b} << " at " << pos - 2;
    if (pos + b > coded.size()) {
      ADD_FAILURE() << "literal block runs past the end";
      return result;
    }
    result.bytes.insert(result.bytes.end(), coded.begin() + static_cast<ptrdiff_t>(pos),
                        coded.begin() + static_cast<ptrdiff_t>(pos + b));
    pos += b;
  }
  result.next = pos;
  return result;
}

// The result carries no [0][0], since the plane coder adds none; a caller that wants to decode it
// has to append the end mark first.
Bytes CodedPlane(const Bytes& plane) {
  Bytes out;
  AppendRunLengthPlane(plane, out);
  return out;
}

// ---------------------------------------------------------------------------
// The pixel coding, computed here straight from its formulas.

struct Colour {
  // Ints rather than bytes, because the sums, products and differences taken from them leave the
  // range 0 to 255.
  int b, g, r, a;
};

// Undoes the premultiplication with a divisor of key + 1. With key 128, a stored 64 becomes 64 *
// 256 / 129 = 127 and 128 becomes 254. A colour above its key is held at 255: with key 100, 200
// gives 255 while 90 gives 228. Keys 0 and 255 leave the colour as stored.
Colour Straightened(const Pixel& p) {
  Colour c{p[0], p[1], p[2], p[3]};
  if (c.a > 0 && c.a < 255) {
    for (int* v : {&c.b, &c.g, &c.r}) *v = *v < c.a + 1 ? *v * 256 / (c.a + 1) : 255;
  }
  return c;
}

// Returns luma of the first pixel, Cb, luma of the second, Cr. The two pixels share their chroma,
// which is taken from the sums of both. The low two bits of each byte hold key bits: bits 7-6 of a
// pixel's key go with its luma and bits 5-4 with Cb for the first pixel or Cr for the second, so
// the low four bits of a key are lost.
Pixel ReferencePair(const Pixel& first, const Pixel& second) {
  const Colour p0 = Straightened(first);
  const Colour p1 = Straightened(second);
  // Each product is divided before the sum is taken, and this rounding is part of the expected
  // result: white gives 28 + 149 + 75 = 252, not 255.
  auto luma = [](const Colour& c) { return (c.b * 29 / 256) + (c.g * 150 / 256) + (c.r * 76 / 256); };
  const int y0 = luma(p0);
  const int y1 = luma(p1);
  const int u = y0 + y1;
  // The difference can be negative, so the quotient is floored, where integer division would round
  // toward zero. The double modulo brings the value into 0 to 255 even when it is below zero.
  auto chroma = [](int difference, int scale) {
    const int v = 128 + static_cast<int>(std::floor(difference * static_cast<double>(scale) / 65536.0));
    return ((v % 256) + 256) % 256;
  };
  const int cb = chroma(p0.b + p1.b - u, 16023);
  const int cr = chroma(p0.r + p1.r - u, 20206);
  const int video0 = y0 * 219 / 256 + 16;
  const int video1 = y1 * 219 / 256 + 16;
  return {static_cast<uint8_t>((video0 & 0xFC) | (p0.a >> 6)), static_cast<uint8_t>((cb & 0xFC) | ((p0.a >> 4) & 3)),
          static_cast<uint8_t>((video1 & 0xFC) | (p1.a >> 6)), static_cast<uint8_t>((cr & 0xFC) | ((p1.a >> 4) & 3))};
}

constexpr Pixel kClear = {0, 0, 0, 0};

Bytes PixelBytes(const std::vector<Pixel>& pixels) {
  Bytes bytes;
  for (const Pixel& p : pixels) bytes.insert(bytes.end(), p.begin(), p.end());
  return bytes;
}

// ---------------------------------------------------------------------------

TEST(VmClipRunLength, CodesStretchesAndRunsAsTheFormatSays) {
  struct Case {
    const char* what;
    Bytes plane;
    Bytes coded;
  };
  const Bytes ramp5 = {1, 2, 3, 4, 5};
  // The three lengths sit around the limit of a one-byte count: 255 still fits one token, while
  // 256 is split as 252 + 4 and 300 as 252 + 48.
  Bytes run300(300, 9);
  Bytes run256(256, 9);
  Bytes run255(255, 9);
  // A stretch of one or two bytes goes as runs of one. A longer odd stretch with no run behind it
  // sends its first byte as a run of one, so that an even number is left for the literal block.
  const std::vector<Case> cases = {
      {"300 equal bytes", run300, {252, 9, 48, 9}},
      {"256 equal bytes", run256, {252, 9, 4, 9}},
      {"255 equal bytes", run255, {255, 9}},
      {"a literal stretch of 5 bytes", ramp5, {1, 1, 0, 4, 2, 3, 4, 5}},
      {"one byte", {7}, {1, 7}},
      {"two bytes then a run", {1, 2, 5, 5, 5, 5, 5}, {1, 1, 1, 2, 5, 5}},
      {"an even stretch then a run", {1, 2, 3, 4, 6, 6, 6, 6, 6}, {0, 4, 1, 2, 3, 4, 5, 6}},
      // An odd stretch borrows the run's first byte to make its block even.
      {"an odd stretch then a run", {1, 2, 3, 6, 6, 6, 6, 6, 6}, {0, 4, 1, 2, 3, 6, 5, 6}},
      // Four equal bytes are no run: they stay in the stretch.
      {"four equal bytes inside a stretch", {1, 8, 8, 8, 8, 2}, {0, 6, 1, 8, 8, 8, 8, 2}},
      {"a run then a short tail", {4, 4, 4, 4, 4, 4, 1, 2}, {6, 4, 1, 1, 1, 2}},
      {"an empty plane", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CodedPlane(c.plane), c.coded) << c.what;
}

TEST(VmClipRunLength, LongStretchesGoInBlocksOf252) {
  // Bytes two places apart always differ here, so no three equal bytes stand together and the
  // whole plane is a single stretch without runs.
  Bytes plane;
  for (int i = 0; i < 601; ++i) plane.push_back(static_cast<uint8_t>(i % 2 == 0 ? i % 251 : 255 - i % 200));
  // The first block takes 2 + 252 bytes, so the second block's token stands at 254 and the code of
  // the remaining 97 bytes begins at 508.
  const Bytes coded = CodedPlane(plane);
  // 252 + 252, then 97 left: a run of one and a block of 96.
  ASSERT_EQ(coded.size(), 2 + 252 + 2 + 252 + 2 + 2 + 96u);
  EXPECT_EQ((Bytes{coded[0], coded[1]}), (Bytes{0, 252}));
  EXPECT_EQ((Bytes{coded[254], coded[255]}), (Bytes{0, 252}));
  EXPECT_EQ((Bytes{coded[508], coded[509], coded[510], coded[511]}), (Bytes{1, plane[504], 0, 96}));
}

// The seed is fixed, so a trial number in a failure message names the same plane on the next run.
TEST(VmClipRunLength, AnyPlaneDecodesToItselfWithValidTokens) {
  std::mt19937 random(24);
  for (int trial = 0; trial < 300; ++trial) {
    Bytes plane;
    const size_t length = random() % 900;
    // Few distinct values and runs of every length, so that stretches, long
    // runs and their borders all occur.
    while (plane.size() < length) {
      const uint8_t value = static_cast<uint8_t>(random() % 4);
      // A repeat of 0 adds nothing and the loop simply draws again. The last repeat may carry the
      // plane past the drawn length, which is only a lower bound.
      const size_t repeat = random() % 3 == 0 ? random() % 400 : 1 + random() % 6;
      plane.insert(plane.end(), repeat, value);
    }
    Bytes coded = CodedPlane(plane);
    // The decoder stops only at [0][0]. Adding it here also shows that the coder sent none of its
    // own, since decoding must end exactly at the end of the code.
    coded.insert(coded.end(), std::begin(kVmClipRowEnd), std::end(kVmClipRowEnd));
    const Decoded decoded = DecodeUntilRowEnd(coded, 0);
    ASSERT_EQ(decoded.bytes, plane) << "trial " << trial;
    ASSERT_EQ(decoded.next, coded.size());
  }
}

TEST(VmClipPixels, PairsFollowTheLumaAndChromaFormulas) {
  struct Case {
    const char* what;
    Pixel first, second;
  };
  const std::vector<Case> cases = {
      {"opaque white", {255, 255, 255, 255}, {255, 255, 255, 255}},
      {"opaque black", {0, 0, 0, 255}, {0, 0, 0, 255}},
      {"transparent", kClear, kClear},
      {"opaque red: negative Cb", {0, 0, 255, 255}, {0, 0, 255, 255}},
      {"opaque blue beside yellow", {255, 0, 0, 255}, {0, 255, 255, 255}},
      {"half key, premultiplied", {64, 64, 128, 128}, {10, 20, 30, 128}},
      {"colour above the key", {200, 0, 90, 100}, {1, 2, 3, 1}},
      {"key 254 and key 1", {254, 100, 3, 254}, {1, 0, 1, 1}},
      {"opaque beside clear", {30, 60, 90, 255}, kClear},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VmClipPixelPair(c.first.data(), c.second.data()), ReferencePair(c.first, c.second)) << c.what;
  }
  // Worked by hand: white is luma 252 -> 231; red's Cb difference -150 gives
  // floor(-36.7) = -37 (truncating would give -36 and the byte 95).
  const Pixel white = {255, 255, 255, 255};
  const Pixel red = {0, 0, 255, 255};
  // Key 255 sets the low two bits of every byte: white's chroma of 129 is cut to 128 and then
  // becomes 131.
  EXPECT_EQ(VmClipPixelPair(white.data(), white.data()), (Pixel{231, 131, 231, 131}));
  EXPECT_EQ(VmClipPixelPair(red.data(), red.data()), (Pixel{83, 91, 83, 239}));
  EXPECT_EQ(VmClipPixelPair(kClear.data(), kClear.data()), (Pixel{16, 128, 16, 128}));
}

// The three planes of a decoded row: luma (a byte per pixel), Cb, Cr.
struct RowPlanes {
  Bytes luma, cb, cr;
};

// An odd row keeps one luma byte per real pixel: the padding pixel counts in the shared chroma,
// but its own luma is dropped. Three pixels give 3 luma, 2 Cb and 2 Cr bytes.
RowPlanes ExpectedRow(const std::vector<Pixel>& pixels) {
  RowPlanes planes;
  for (size_t k = 0; k < pixels.size(); k += 2) {
    const Pixel& second = k + 1 < pixels.size() ? pixels[k + 1] : kClear;
    const Pixel pair = ReferencePair(pixels[k], second);
    planes.luma.push_back(pair[0]);
    if (k + 1 < pixels.size()) planes.luma.push_back(pair[2]);
    planes.cb.push_back(pair[1]);
    planes.cr.push_back(pair[3]);
  }
  return planes;
}

// The three planes are joined before comparing because a row has a single end mark and nothing in
// the code separates them. Stopping exactly at the end of the code rules out an early [0][0]
// between planes.
void ExpectRowDecodes(const Bytes& coded, const std::vector<Pixel>& pixels) {
  const RowPlanes expected = ExpectedRow(pixels);
  const Decoded decoded = DecodeUntilRowEnd(coded, 0);
  EXPECT_EQ(decoded.next, coded.size()) << "one row, one [0][0] at its end";
  Bytes all = expected.luma;
  all.insert(all.end(), expected.cb.begin(), expected.cb.end());
  all.insert(all.end(), expected.cr.begin(), expected.cr.end());
  EXPECT_EQ(decoded.bytes, all);
}

TEST(VmClipRows, ARowDecodesToItsLumaThenCbThenCrPlanes) {
  std::vector<Pixel> pixels;
  for (int x = 0; x < 40; ++x) {
    // Flat stretches (runs) beside a ramp (literals), with partial keys.
    const uint8_t key = x < 10 ? 255 : x < 20 ? 0 : static_cast<uint8_t>(x * 6);
    // The minimum keeps the colour from passing its key. It takes effect only for the pixels with
    // key 0, where 50 becomes 0; the ramp x * 5 stays below its key of x * 6.
    const uint8_t level = static_cast<uint8_t>(std::min<int>(key, x < 30 ? 50 : x * 5));
    pixels.push_back({level, static_cast<uint8_t>(level / 2), static_cast<uint8_t>(level / 3), key});
  }
  Bytes coded;
  AppendVmClipRow(PixelBytes(pixels).data(), static_cast<int32_t>(pixels.size()), coded);
  ExpectRowDecodes(coded, pixels);
}

// The last pixel of an odd row pairs with a transparent pixel; the row is
// read from a buffer of exactly its size, so a read beyond it stops the test
// under the address sanitizer.
TEST(VmClipRows, AnOddRowPadsItsLastPairWithATransparentPixel) {
  const std::vector<Pixel> pixels = {{10, 200, 30, 255}, {90, 80, 70, 255}, {40, 120, 250, 255}};
  const Bytes row = PixelBytes(pixels);
  Bytes coded;
  AppendVmClipRow(row.data(), 3, coded);
  ExpectRowDecodes(coded, pixels);
  const Decoded decoded = DecodeUntilRowEnd(coded, 0);
  // With 3 luma, 2 Cb and 2 Cr bytes, the padded pair owns index 2 (luma), 4 (Cb) and 6 (Cr).
  ASSERT_EQ(decoded.bytes.size(), 3 + 2 + 2u);
  const Pixel last = ReferencePair(pixels[2], kClear);
  EXPECT_EQ(decoded.bytes[2], last[0]);
  EXPECT_EQ(decoded.bytes[4], last[1]);
  EXPECT_EQ(decoded.bytes[6], last[3]);

  Bytes single;
  // Offset 8 is the third pixel, the last four bytes of the buffer, so a read past a one-pixel row
  // would leave the buffer here too.
  AppendVmClipRow(row.data() + 8, 1, single);
  ExpectRowDecodes(single, {pixels[2]});
}

// A 3 x 2 picture stored bottom-up, as the display picture is: two column
// pairs, the second padded, each four planes of two rows, top row first.
TEST(VmClipColumns, AThreeByTwoPictureGoesAsTwoColumnPairs) {
  const std::vector<Pixel> top = {{1, 2, 3, 255}, {200, 100, 50, 255}, {0, 0, 255, 128}};
  const std::vector<Pixel> bottom = {{90, 90, 90, 255}, {0, 0, 0, 0}, {30, 60, 90, 64}};
  Bytes picture = PixelBytes(bottom);
  const Bytes topBytes = PixelBytes(top);
  picture.insert(picture.end(), topBytes.begin(), topBytes.end());
  const ptrdiff_t stride = 3 * 4;
  // The top row is stored last, so the coder starts there and steps by the negative stride to
  // reach the row below it.
  const uint8_t* topRow = picture.data() + stride;

  Bytes coded;
  // The flag says whether the pair has a second column. The call for the third column passes
  // false, as the picture ends there.
  AppendVmClipColumnPair(topRow, -stride, 2, true, coded);
  AppendVmClipColumnPair(topRow + 2 * 4, -stride, 2, false, coded);

  // Indexed by pair, then by row from the top; the plane number then picks the byte of the
  // reference pair. Unlike in a row, the padding column's luma is coded too, as a plane of 16s.
  const std::vector<std::array<Pixel, 2>> expected = {
      {ReferencePair(top[0], top[1]), ReferencePair(bottom[0], bottom[1])},
      {ReferencePair(top[2], kClear), ReferencePair(bottom[2], kClear)},
  };
  size_t pos = 0;
  for (size_t pair = 0; pair < expected.size(); ++pair) {
    for (size_t plane = 0; plane < 4; ++plane) {
      const Decoded decoded = DecodeUntilRowEnd(coded, pos);
      EXPECT_EQ(decoded.bytes, (Bytes{expected[pair][0][plane], expected[pair][1][plane]}))
          << "pair " << pair << " plane " << plane;
      // Each plane ends with its own [0][0], so the next one begins where this one stopped.
      pos = decoded.next;
    }
  }
  EXPECT_EQ(pos, coded.size());
}

// Reads little-endian. The top byte is widened to unsigned before the shift, because a byte of 128
// or more shifted by 24 would not fit a signed int.
uint32_t U32At(const std::array<uint8_t, 54>& h, size_t at) {
  return h[at] | h[at + 1] << 8 | h[at + 2] << 16 | static_cast<uint32_t>(h[at + 3]) << 24;
}
uint32_t U16At(const std::array<uint8_t, 54>& h, size_t at) { return h[at] | h[at + 1] << 8; }

// The size at offset 2 counts the 54 header bytes as well, while the one at 34 counts the coded
// data alone. The sides are read back as 32-bit values, which the roll's height of 70000 needs.
TEST(VmClipHeader, HoldsTheSizesAndTheFieldsOfEachKind) {
  struct Case {
    VmClipKind kind;
    int32_t width, height;
    uint32_t coding, layout;
  };
  const std::vector<Case> cases = {
      {VmClipKind::Still, 640, 480, 1, 16},
      {VmClipKind::Roll, 720, 70000, 1, 17},
      {VmClipKind::Crawl, 5123, 576, 17, 18},
  };
  for (const Case& c : cases) {
    const std::array<uint8_t, 54> h = VmClipHeader(c.kind, c.width, c.height, 123456);
    EXPECT_EQ(h[0], 'V');
    EXPECT_EQ(h[1], 'M');
    EXPECT_EQ(U32At(h, 2), 123456u + 54);
    EXPECT_EQ(U32At(h, 6), 0u);
    EXPECT_EQ(U32At(h, 10), 54u);
    EXPECT_EQ(U32At(h, 14), 40u);
    EXPECT_EQ(U32At(h, 18), static_cast<uint32_t>(c.width));
    EXPECT_EQ(U32At(h, 22), static_cast<uint32_t>(c.height));
    EXPECT_EQ(U16At(h, 26), 1u);
    EXPECT_EQ(U16At(h, 28), 0x1004u);
    EXPECT_EQ(U32At(h, 30), c.coding);
    EXPECT_EQ(U32At(h, 34), 123456u);
    EXPECT_EQ(U32At(h, 38), c.layout);
    for (size_t i = 42; i < 54; ++i) EXPECT_EQ(h[i], 0) << i;
  }
  // A file size past 32 bits stays at the largest the field holds.
  const std::array<uint8_t, 54> huge = VmClipHeader(VmClipKind::Roll, 1024, 1 << 30, 0xFFFFFFF0u);
  // Added in 32 bits, 0xFFFFFFF0 + 54 would wrap to 38. The data size itself still fits and stays
  // exact.
  EXPECT_EQ(U32At(huge, 2), 0xFFFFFFFFu);
  EXPECT_EQ(U32At(huge, 34), 0xFFFFFFF0u);
}

// ---------------------------------------------------------------------------
// The hand-off through VM.INI and the notice.

int g_notices = 0;
// The notifier is installed as a plain function, which has no object to count in, hence the global
// counter.
void CountNotice() { ++g_notices; }

class VmClipNotice : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notices = 0;
    SetClipReceiverNotifier(&CountNotice);
  }
  // The notifier is global to the process. Left installed, it would also count the first call in
  // NoticesGoToTheInstalledSenderOnly, which expects none to be there.
  void TearDown() override { SetClipReceiverNotifier(nullptr); }

  std::string Ini() const { return (scratch.path() / "VM.INI").string(); }
  // Loads the file anew at each call, so that a test sees what was written to disk.
  IniFile Read() const {
    IniFile ini;
    EXPECT_TRUE(ini.Load(Ini()));
    return ini;
  }

  testing::ScratchDirectory scratch;
};

// The old COUNT is the number of the new entry, padded to four digits, and the count written back
// is one higher. The earlier entry and the foreign section must survive the rewrite.
TEST_F(VmClipNotice, CountSevenGivesImage0007AndCountEight) {
  scratch.Write("VM.INI", "[OTHER]\nKEEP=1\n[PRN_CLIP_UPDATE]\nCOUNT=7\nIMAGE0006=/clips/old.VM,0,7200,0,0\n");
  ASSERT_TRUE(NoteVmClip(Ini(), "/clips/news.VM", VmClipKind::Still, 0, 480));
  const IniFile ini = Read();
  EXPECT_EQ(ini.GetText("PRN_CLIP_UPDATE", "IMAGE0007", ""), "/clips/news.VM,0,7200,0,0");
  EXPECT_EQ(ini.GetText("PRN_CLIP_UPDATE", "COUNT", ""), "8");
  EXPECT_EQ(ini.GetText("PRN_CLIP_UPDATE", "IMAGE0006", ""), "/clips/old.VM,0,7200,0,0");
  EXPECT_EQ(ini.GetText("OTHER", "KEEP", ""), "1");
  EXPECT_EQ(g_notices, 1);
}

TEST_F(VmClipNotice, TheCounterKeepsToFourDigits) {
  struct Case {
    const char* count;  // null: no COUNT in the file
    const char* key;
    int32_t next;
  };
  // The entry number is COUNT modulo 10000 and the new count is that number plus one: 9999 writes
  // IMAGE9999 and stores 10000, which then wraps to IMAGE0000 and a count of 1, and 12345 gives
  // 2345 and 2346. A missing, negative or non-numeric count is taken as 0.
  const std::vector<Case> cases = {
      {nullptr, "IMAGE0000", 1}, {"0", "IMAGE0000", 1},        {"42", "IMAGE0042", 43}, {"9999", "IMAGE9999", 10000},
      {"10000", "IMAGE0000", 1}, {"12345", "IMAGE2345", 2346}, {"-3", "IMAGE0000", 1},  {"many", "IMAGE0000", 1},
  };
  for (const Case& c : cases) {
    scratch.Write("VM.INI", c.count ? std::string("[PRN_CLIP_UPDATE]\nCOUNT=") + c.count + "\n" : "[OTHER]\nA=1\n");
    ASSERT_TRUE(NoteVmClip(Ini(), "a.VM", VmClipKind::Still, 0, 480)) << c.key;
    const IniFile ini = Read();
    EXPECT_TRUE(ini.Get("PRN_CLIP_UPDATE", c.key)) << (c.count ? c.count : "absent");
    EXPECT_EQ(ini.GetInt("PRN_CLIP_UPDATE", "COUNT", -1), c.next) << (c.count ? c.count : "absent");
  }
  EXPECT_EQ(g_notices, static_cast<int>(cases.size()));
}

TEST_F(VmClipNotice, TheValueNamesTheModeAndTheLengthInTicks) {
  struct Case {
    VmClipKind kind;
    int64_t extent;
    int32_t rasterHeight;
    const char* value;
  };
  // A still lasts 7200 ticks whatever its extent and raster. The others last extent * k, with k =
  // 5 up to 500 raster rows and 6 above: 3480 * 5 = 17400, but 3501 * 6 = 21006. The last case,
  // 6000000000, needs more than 32 bits.
  const std::vector<Case> cases = {
      {VmClipKind::Still, 999, 480, "/c/t.VM,0,7200,0,0"},
      {VmClipKind::Still, 999, 576, "/c/t.VM,0,7200,0,0"},
      {VmClipKind::Roll, 3000 + 480, 480, "/c/t.VM,1,17400,0,0"},
      {VmClipKind::Roll, 3000 + 500, 500, "/c/t.VM,1,17500,0,0"},  // 500 rows: still k = 5
      {VmClipKind::Roll, 3000 + 501, 501, "/c/t.VM,1,21006,0,0"},  // above 500: k = 6
      {VmClipKind::Crawl, 9000 + 720, 576, "/c/t.VM,3,58320,0,0"},
      {VmClipKind::Crawl, 9000 + 640, 480, "/c/t.VM,3,48200,0,0"},
      {VmClipKind::Roll, 1'000'000'000, 768, "/c/t.VM,1,6000000000,0,0"},
  };
  for (const Case& c : cases) EXPECT_EQ(VmClipEntryValue("/c/t.VM", c.kind, c.extent, c.rasterHeight), c.value);

  // The file without a directory yet: both are made.
  const std::string nested = (scratch.path() / "config" / "VM.INI").string();
  ASSERT_TRUE(NoteVmClip(nested, "/c/t.VM", VmClipKind::Crawl, 9000 + 720, 576));
  IniFile ini;
  ASSERT_TRUE(ini.Load(nested));
  EXPECT_EQ(ini.GetText("PRN_CLIP_UPDATE", "IMAGE0000", ""), "/c/t.VM,3,58320,0,0");
}

TEST_F(VmClipNotice, AFailedWriteLeavesTheOldFileAndSendsNoNotice) {
  const std::string old = "[PRN_CLIP_UPDATE]\nCOUNT=3\nIMAGE0002=x.VM,0,7200,0,0\n";
  scratch.Write("VM.INI", old);
  // Replacing a file by renaming another over it needs only a writable directory, so the refusal
  // expected here has to come from the mode of the file itself.
  ASSERT_EQ(::chmod(Ini().c_str(), 0444), 0);
  EXPECT_FALSE(NoteVmClip(Ini(), "/c/new.VM", VmClipKind::Still, 0, 480));
  EXPECT_EQ(scratch.File("VM.INI"), old);
  EXPECT_EQ(g_notices, 0);

  // A directory where the file should be: it can be neither read nor replaced.
  const std::string blocked = (scratch.path() / "blocked").string();
  ASSERT_EQ(::mkdir(blocked.c_str(), 0777), 0);
  EXPECT_FALSE(NoteVmClip(blocked, "/c/new.VM", VmClipKind::Still, 0, 480));
  EXPECT_EQ(g_notices, 0);

  // With the mode restored the same call succeeds and takes number 3, which shows that the failed
  // attempt did not use up a number.
  ASSERT_EQ(::chmod(Ini().c_str(), 0644), 0);
  EXPECT_TRUE(NoteVmClip(Ini(), "/c/new.VM", VmClipKind::Still, 0, 480));
  EXPECT_EQ(g_notices, 1);
  EXPECT_EQ(Read().GetText("PRN_CLIP_UPDATE", "IMAGE0003", ""), "/c/new.VM,0,7200,0,0");
}

TEST(ClipReceiver, NoticesGoToTheInstalledSenderOnly) {
  // This test does not use the fixture, so it has to clear the counter and remove the notifier
  // itself.
  g_notices = 0;
  NotifyClipReceiver();  // none installed: nothing happens
  SetClipReceiverNotifier(&CountNotice);
  NotifyClipReceiver();
  NotifyClipReceiver();
  SetClipReceiverNotifier(nullptr);
  NotifyClipReceiver();
  EXPECT_EQ(g_notices, 2);
}

// Only the last part of the path is replaced: a bare name stays relative to the current directory,
// and a file in the root keeps its leading slash.
TEST(ClipReceiver, VmIniLivesBesideTheSettingsFile) {
  EXPECT_EQ(ClipReceiverIniPath("/home/a/.config/quillion/QUILLION.INI"), "/home/a/.config/quillion/VM.INI");
  EXPECT_EQ(ClipReceiverIniPath("QUILLION.INI"), "VM.INI");
  EXPECT_EQ(ClipReceiverIniPath("/QUILLION.INI"), "/VM.INI");
}

}  // namespace
}  // namespace quillion
