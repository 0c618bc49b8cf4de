// A plain reading of how an OutlineStream becomes chains, for comparing the
// rasteriser's chain builder against: one byte at a time, each point put
// through the transform formula as written (64-bit, every clamp in its
// place), the tops found step by step and the chains sorted with a stable
// sort. Slow and obvious on purpose; header-only so that the fuzz targets
// can use it too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "render/crossing_list.h"
#include "render/render_state.h"
#include "typeface/face_file.h"

namespace quillion::test {

struct Chains {
  bool built = false;
  std::vector<int16_t> points;
  std::vector<ChainRecord> chains;
  std::vector<int16_t> order;  // chain indices, highest top first
  bool haveBounds = false;
  Bounds bounds;
};

inline int64_t ReferenceClampRaster(int64_t v) { return std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30); }

// A font point to raster units, offsets included, clamped into 0..32767.
inline void ReferencePlace(const GlyphTransform& t, int64_t x, int64_t y, int32_t& X, int32_t& Y) {
  const int64_t xs = x + ((y * t.slant + 16384) >> 15);  // rounded to nearest
  const int64_t vx = ReferenceClampRaster((xs * t.a + y * t.b) >> 8);
  const int64_t vy = ReferenceClampRaster((y * t.c + xs * t.d) >> 8);
  X = static_cast<int32_t>(std::clamp<int64_t>(ReferenceClampRaster(vx + t.offsetX), 0, 32767));
  Y = static_cast<int32_t>(std::clamp<int64_t>(ReferenceClampRaster(vy + t.offsetY), 0, 32767));
}

class ReferenceChainBuilder {
 public:
  ReferenceChainBuilder(const GlyphTransform& t, std::span<const uint8_t> s) : t_(t), s_(s) {}

  Chains Build() {
    Put(-1);
    const bool ended = Read();
    if (ended) Close(true);
    out_.built = ended && !failed_;
    if (out_.built) {
      for (size_t i = 0; i < out_.chains.size(); ++i) out_.order.push_back(static_cast<int16_t>(i));
      std::stable_sort(out_.order.begin(), out_.order.end(), [&](int16_t l, int16_t r) {
        return out_.chains[static_cast<size_t>(l)].topY > out_.chains[static_cast<size_t>(r)].topY;
      });
    }
    return out_;
  }

 private:
  // True at OP_END; false when the stream breaks off or the store fills.
  bool Read() {
    uint8_t mode = OP_MOVE_REL;
    int64_t x = 0, y = 0;
    for (;;) {
      if (pos_ >= s_.size()) return false;
      const uint8_t b = s_[pos_];
      if (b >= 0xF0) {
        ++pos_;
        if (b == OP_END) return true;
        if (b == OP_PART0 || b == OP_PART1) {
          Close(false);
          kind_ = b == OP_PART1 ? 1 : 0;
        } else {
          mode = b;
        }
        continue;
      }
      const int pairs = mode >= 0xFC ? 3 : mode >= 0xF8 ? 2 : 1;
      int64_t dx = 0, dy = 0;
      for (int i = 0; i < pairs; ++i) {
        if (!Number(dx) || !Number(dy)) return false;
      }
      const bool absolute = mode == OP_MOVE_ABS || mode == OP_LINE_ABS;
      x = absolute ? dx : x + dx;
      y = absolute ? dy : y + dy;
      int32_t X, Y;
      ReferencePlace(t_, x, y, X, Y);
      Bound(X, Y);
      if (mode == OP_MOVE_ABS || mode == OP_MOVE_REL) {
        Close(true);
        Start(X, Y);
      } else {
        StepTo(X, Y);
      }
      if (failed_) return false;
    }
  }

  bool Number(int64_t& v) {
    if (pos_ >= s_.size() || s_[pos_] >= 0xF0) return false;
    const int32_t b = s_[pos_];
    if (b < 0xE0) {
      v = b - 112;
      pos_ += 1;
      return true;
    }
    if (pos_ + 1 >= s_.size()) return false;
    v = (b - 232) * 256 + s_[pos_ + 1];
    pos_ += 2;
    return true;
  }

  void Put(int32_t v) {
    if (out_.points.size() >= static_cast<size_t>(kPointListWords)) failed_ = true;
    else out_.points.push_back(static_cast<int16_t>(v));
  }
  void Top(size_t pos, int32_t y) {
    if (out_.chains.size() >= static_cast<size_t>(kChainLimit)) failed_ = true;
    else out_.chains.push_back({static_cast<int16_t>(pos), static_cast<int16_t>(y), static_cast<int16_t>(kind_)});
  }
  void Bound(int32_t x, int32_t y) {
    Bounds& b = out_.bounds;
    if (!out_.haveBounds) b = Bounds{x, x, y, y};
    b = Bounds{std::min(b.minX, x), std::max(b.maxX, x), std::min(b.minY, y), std::max(b.maxY, y)};
    out_.haveBounds = true;
  }
  void Append(int32_t x, int32_t y) {
    lastPos_ = out_.points.size();
    Put(y);
    Put(x);
    lastX_ = x;
    lastY_ = y;
  }
  void Start(int32_t x, int32_t y) {
    open_ = true;
    ascending_ = true;
    firstX_ = x;
    firstY_ = y;
    Append(x, y);
  }
  void StepTo(int32_t x, int32_t y) {
    if (!open_) return Start(x, y);
    if (x == lastX_ && y == lastY_) return;
    if (y > lastY_) ascending_ = true;
    if (y < lastY_ && ascending_) {
      Top(lastPos_, lastY_);
      ascending_ = false;
    }
    Append(x, y);
  }
  void Close(bool appendFirst) {
    if (!open_) return;
    if (appendFirst) StepTo(firstX_, firstY_);
    if (ascending_) Top(lastPos_, lastY_);
    Put(-1);
    open_ = false;
  }

  const GlyphTransform& t_;
  std::span<const uint8_t> s_;
  size_t pos_ = 0;
  Chains out_;
  bool failed_ = false;
  bool open_ = false, ascending_ = true;
  int32_t kind_ = 0;
  int32_t firstX_ = 0, firstY_ = 0, lastX_ = 0, lastY_ = 0;
  size_t lastPos_ = 0;
};

inline Chains ReferenceChains(const GlyphTransform& t, std::span<const uint8_t> outline) {
  return ReferenceChainBuilder(t, outline).Build();
}

// What the rasteriser's own builder left: BuildChains, then OrderChains.
inline Chains BuiltChains(RenderState& rs, const GlyphTransform& t, std::span<const uint8_t> outline) {
  Chains c;
  c.built = BuildChains(rs, t, outline);
  if (!c.built) return c;
  OrderChains(rs);
  c.points.assign(rs.points.begin(), rs.points.begin() + rs.pointCount);
  c.chains.assign(rs.chains.begin(), rs.chains.begin() + rs.chainCount);
  c.order.assign(rs.chainOrder.begin(), rs.chainOrder.begin() + rs.chainCount);
  c.haveBounds = rs.haveBounds;
  c.bounds = rs.bounds;
  return c;
}

// Equal results; a refused glyph leaves nothing anyone reads, so two
// refusals are equal whatever they left behind.
inline bool SameChains(const Chains& l, const Chains& r) {
  if (l.built != r.built) return false;
  if (!l.built) return true;
  auto sameChain = [](const ChainRecord& a, const ChainRecord& b) {
    return a.position == b.position && a.topY == b.topY && a.kind == b.kind;
  };
  return l.points == r.points &&
         std::equal(l.chains.begin(), l.chains.end(), r.chains.begin(), r.chains.end(), sameChain) &&
         l.order == r.order && l.haveBounds == r.haveBounds && l.bounds.minX == r.bounds.minX &&
         l.bounds.maxX == r.bounds.maxX && l.bounds.minY == r.bounds.minY && l.bounds.maxY == r.bounds.maxY;
}

}  // namespace quillion::test
