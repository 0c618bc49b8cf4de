// Writing a page stream from a template of record codes.
//
// Output collects in an 8192-byte buffer that goes to the file whenever it
// fills; the first failed write ends the stream and its error is returned.
#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/engine.h"
#include "engine/status.h"
#include "files/page_stream.h"
#include "page/margins.h"
#include "page/attributes.h"
#include "page/text_buffer.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr int32_t kEmbeddedPiece = 32000;
constexpr int32_t kPictureSlotsUsed = 4;

// Character codes that a single byte cannot carry: they would read back as
// control bytes of the stream.
bool NeedsWord(uint16_t code) {
  return code > 255 || code == kWordCharacter || code == kEscapeMark || code == '\n' || code == '\r' ||
         code == 0x0C || code == kEndMark;
}

class StreamWriter {
 public:
  explicit StreamWriter(EngineFile& file) : file_(file), buffer_(g_engine.files.writeBuffer) {}

  int32_t Run(const uint8_t* codes) {
    saved_ = SaveCurrentAttributes();
    typefacesUsed_.fill(false);
    texturesUsed_.fill(false);
    Bytes({'\r', kEscapeMark, 0x27, kPlainFormat, '\n'});
    bool slotNamesWritten = false;
    for (const uint8_t* p = codes; *p != 0; ++p) {
      const uint8_t b = *p;
      if (b == 0x39) slotNamesWritten = true;
      if (b == kBoxSection) {
        Bytes({'\r', '\n'});
      } else if (b == kPresetSection) {
        Byte('\r');
        for (int32_t i = 1; i < kPresetSlots; ++i) {
          AttributeDump(g_engine.attributes.presets[static_cast<size_t>(i)]);
          Bytes({kEscapeMark, 0x43, 2});
          Word(i);
        }
        Byte('\n');
      } else if (b == kCurrentAttributeSection) {
        Byte('\r');
        AttributeDump(CurrentCell());
        Byte('\n');
      } else if (b == kPageBodySection) {
        PageBody();
      } else if (b < 0x20) {
        Bytes({kEscapeMark, b});
        RecordData(b);
      } else {
        Bytes({'\r', kEscapeMark, b});
        RecordData(b);
        Byte('\n');
      }
    }
    Byte('\r');
    if (!slotNamesWritten) {
      for (int32_t n = 1; n <= kTypefaceSlotCount; ++n) {
        if (!typefacesUsed_[static_cast<size_t>(n)]) continue;
        Bytes({kEscapeMark, 0x39});
        Word(n);
        String(Slot(n - 1).path);
      }
    }
    Byte('\n');
    RestoreCurrentAttributes(saved_);
    Byte(kEndMark);
    Flush();
    return error_;
  }

 private:
  static TypefaceSlot& Slot(int32_t index) { return g_engine.typefaceMemory.slots[static_cast<size_t>(index)]; }

  CharCell CurrentCell() const {
    CharCell cell{};
    ApplyCurrentAttributes(cell);
    return cell;
  }

  void Flush() {
    if (length_ > 0 && error_ == 0) error_ = FileWrite(file_, buffer_.data(), length_);
    length_ = 0;
  }
  void Byte(uint8_t b) {
    if (length_ == buffer_.size()) Flush();
    buffer_[length_++] = b;
  }
  void Bytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) Byte(b);
  }
  void Word(int32_t w) {
    Byte(static_cast<uint8_t>(w >> 8));
    Byte(static_cast<uint8_t>(w));
  }
  // A text up to its end or its first LF, then LF.
  void String(const char* text) {
    for (const char* c = text; *c != '\0' && *c != '\n'; ++c) Byte(static_cast<uint8_t>(*c));
    Byte('\n');
  }
  void EscapeWord(uint8_t code, int32_t w) {
    Bytes({kEscapeMark, code});
    Word(w);
  }
  void ColourItem(uint16_t w, const ColourRecord& c) {
    Bytes({kEscapeMark, 0x3C});
    Colour(w, c);
  }
  void Colour(uint16_t w, const ColourRecord& c) {
    Word(w);
    Bytes({c.red, c.green, c.blue, c.opacity, c.keyLevel, c.texture});
  }

  void RecordData(uint8_t code) {
    EngineState& s = g_engine.state;
    switch (code) {
      case 0x1E: Word(s.pageDuration); break;
      case 0x2F: Byte(static_cast<uint8_t>(s.pageType)); break;
      case 0x2D: Word(StatusValue(ST_DWELL)); break;
      case 0x22: Byte(static_cast<uint8_t>(StatusValue(ST_LOWER_THIRD))); break;
      case 0x24: Byte(static_cast<uint8_t>(StatusValue(ST_MARGINS_SHOWN))); break;
      case 0x25: Byte(static_cast<uint8_t>(StatusValue(ST_TABS_SHOWN))); break;
      case 0x28:
        for (int32_t t : s.tabStops) {
          if (t > 0) Word(t);
        }
        Word(0);
        break;
      case 0x29:
        // Margins without the lower-third adjustment.
        Word(PlainTopMargin());
        Word(s.bottomMargin);
        Word(s.leftMargin);
        Word(s.rightMargin);
        break;
      case 0x30: String(StatusText(ST_PAGES_DIRECTORY)); break;
      case 0x31: String(StatusText(ST_FIRST_DIRECTORY)); break;
      case 0x32: String(StatusText(ST_PAGE_LIST_NAME)); break;
      case 0x33: String(StatusText(ST_PROJECT_NAME)); break;
      case 0x37: String(StatusText(ST_BACKGROUND_FILE)); break;
      case 0x36:
        for (int32_t k = 1; k <= 6; ++k) {
          if (k > 1) Bytes({kEscapeMark, 0x36});
          Byte(static_cast<uint8_t>(k));
          String(StatusText(kPictureDirectoryEntry[static_cast<size_t>(k)]));
        }
        break;
      case 0x39: {
        bool first = true;
        for (int32_t n = 1; n <= kTypefaceSlotCount; ++n) {
          if (Slot(n - 1).data == nullptr) continue;
          if (!first) Bytes({kEscapeMark, 0x39});
          first = false;
          Word(n);
          String(Slot(n - 1).path);
        }
        if (first) {
          Word(1);
          String("");
        }
        break;
      }
      case 0x3C:
        for (int32_t e = 0; e < kPaletteSize; ++e) {
          if (e > 0) Bytes({kEscapeMark, 0x3C});
          Colour(static_cast<uint16_t>(0x6000 + e), g_engine.attributes.palette[static_cast<size_t>(e)]);
        }
        break;
      case 0x3E:
        Byte(1);
        Word(StatusValue(ST_BACKGROUND_OPTION));
        break;
      default: break;  // a code without data
    }
  }

  // Colour pair p (1 character, 2 edge 1, 4 shadow 1, 5 shadow 2).
  void Pair(int32_t pair, const ColourRecord& top, const ColourRecord& bottom, bool topChanged, bool bottomChanged) {
    Mark(top);
    Mark(bottom);
    if (top == bottom) {
      if (topChanged || bottomChanged) ColourItem(static_cast<uint16_t>(0xE000 + pair), top);
      return;
    }
    if (topChanged) ColourItem(static_cast<uint16_t>(0xE300 + pair), top);
    if (bottomChanged) ColourItem(static_cast<uint16_t>(0xE0C0 + pair), bottom);
  }
  void Mark(const ColourRecord& c) {
    if (c.texture != 0) texturesUsed_[c.texture] = true;
  }
  void MarkTypeface(uint8_t typeface) {
    if (typeface <= kLastPictureTypeface) typefacesUsed_[typeface] = true;
  }

  void AttributeDump(const CharCell& c) {
    if (c.typeface <= 10) EscapeWord(0x06, c.typeface);
    EscapeWord(0x01, c.height);
    Bytes({kEscapeMark, 0x02, static_cast<uint8_t>(std::min<uint16_t>(c.width, 255))});
    EscapeWord(0x05, c.width);
    Bytes({kEscapeMark, 0x03, static_cast<uint8_t>(c.italic)});
    EscapeWord(0x04, c.rotation);
    Bytes({kEscapeMark, 0x10, c.edge1Type, kEscapeMark, 0x11, c.edge1Direction});
    Bytes({kEscapeMark, 0x12, c.edge1Depth, kEscapeMark, 0x14, c.edge1Blur});
    Shadow(1, c.shadow1Shape, c.shadow1X, c.shadow1Y);
    Shadow(2, c.shadow2Shape, c.shadow2X, c.shadow2Y);
    Pair(1, c.characterTop, c.characterBottom, true, true);
    Pair(2, c.edge1Top, c.edge1Bottom, true, true);
    Pair(4, c.shadow1Top, c.shadow1Bottom, true, true);
    Pair(5, c.shadow2Top, c.shadow2Bottom, true, true);
    Bytes({kEscapeMark, 0x15, c.blur});
    EscapeWord(0x0F, c.kerning);
    MarkTypeface(c.typeface);
  }

  void Shadow(int32_t which, uint8_t shape, int8_t x, int8_t y) {
    const uint8_t select = static_cast<uint8_t>((shape & 3) | (which == 1 ? 4 : 0));
    Bytes({kEscapeMark, 0x1B, select, kEscapeMark, 0x1D, static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
  }

  // The rows a page body holds.
  static int32_t BodyRows() {
    if (IsCrawlPage()) return 1;
    if (IsRollPage()) return kRowCount;
    const int32_t height = g_engine.state.rasterHeight;
    for (int32_t r = 1; r < kRowCount; ++r) {
      const RowRecord& row = Row(r);
      const int32_t top = row.baseline - row.ascent - std::max<int32_t>(row.spaceAbove, 0);
      if (top >= height) return r;
    }
    return kRowCount;
  }

  void PageBody() {
    EngineState& s = g_engine.state;
    if (IsCrawlPage()) {
      Row(0).left = s.leftMargin;
      MarkRowChanged(0, 1);
      s.cursorRow = s.cursorCol = s.anchorRow = s.anchorCol = 0;
      s.currentLayer = 0;
    }
    std::optional<CharCell> last;  // nothing written yet: every attribute goes out
    int32_t lastLayer = 0;
    const int32_t rows = BodyRows();
    for (int32_t r = 0; r < rows; ++r) {
      const RowRecord& row = Row(r);
      Byte('\r');
      const int32_t layer = std::max<int32_t>(row.layer, 0);
      if (layer != lastLayer) {
        Bytes({kEscapeMark, 0x46, 6});
        Word(layer);
        Word(row.baseline >> 16);
        Word(row.baseline);
        lastLayer = layer;
      }
      Bytes({kEscapeMark, 0x3F, 0x3F});
      Word(row.tracking);
      Word(row.ascent);
      Word(row.spaceAbove);
      Word(row.descent);
      Word(row.spaceBelow);
      Word(row.left - s.leftMargin);
      Byte('\n');
      const int32_t length = RowLength(r);  // on a crawl page, the whole crawl line
      for (int32_t col = 0; col < length; ++col) Cell(*CellAt(r, col), last);
      Bytes({'\r', '\n'});
    }
    Byte('\r');
    if (g_engine.files.pageMarker) Bytes({kEscapeMark, 0xFF, 0, 0, 0});
    Byte('\n');
    for (int32_t n = 1; n <= kPictureSlotsUsed; ++n) {
      if (!typefacesUsed_[static_cast<size_t>(10 + n)]) continue;
      const TypefaceSlot& slot = Slot(kFirstPictureSlot - 1 + n);
      Bytes({'\r', kEscapeMark, 0x3B});
      Word(n);
      String(slot.path);
      Byte('\n');
      if (slot.data == nullptr || slot.size <= 0) continue;
      const uint32_t bytes = static_cast<uint32_t>(slot.size) * 2;
      const uint32_t length = bytes + 2;
      Bytes({'\r', kEscapeMark, 0xC2, static_cast<uint8_t>(length >> 16)});
      Word(static_cast<int32_t>(length & 0xFFFF));
      Word(n);
      Flush();
      for (uint32_t done = 0; done < bytes && error_ == 0;) {
        const uint32_t piece = std::min<uint32_t>(bytes - done, kEmbeddedPiece);
        error_ = FileWrite(file_, slot.data + done, piece);
        done += piece;
      }
      Byte('\n');
    }
  }

  void Cell(const CharCell& c, std::optional<CharCell>& lastCell) {
    const bool all = !lastCell.has_value();
    if (all) lastCell = CharCell{};
    CharCell& l = *lastCell;
    // After a logo the reader's typeface is still the one written before it,
    // so the next character states its own even when that is 0.
    if (c.typeface <= 10 && (all || afterLogo_ || c.typeface != l.typeface)) {
      Bytes({kEscapeMark, 0x06});
      Word(c.typeface);
      l.typeface = c.typeface;
      afterLogo_ = false;
    }
    if (all || c.kerning != l.kerning) EscapeWord(0x0F, c.kerning);
    if (all || c.shadow1Shape != l.shadow1Shape || c.shadow1X != l.shadow1X || c.shadow1Y != l.shadow1Y) {
      Shadow(1, c.shadow1Shape, c.shadow1X, c.shadow1Y);
    }
    if (all || c.shadow2Shape != l.shadow2Shape || c.shadow2X != l.shadow2X || c.shadow2Y != l.shadow2Y) {
      Shadow(2, c.shadow2Shape, c.shadow2X, c.shadow2Y);
    }
    if (all || c.height != l.height) EscapeWord(0x01, c.height);
    if (all || c.width != l.width) {
      Bytes({kEscapeMark, 0x02, static_cast<uint8_t>(std::min<uint16_t>(c.width, 255))});
      EscapeWord(0x05, c.width);
    }
    if (all || c.italic != l.italic) Bytes({kEscapeMark, 0x03, static_cast<uint8_t>(c.italic)});
    if (all || c.edge1Type != l.edge1Type) Bytes({kEscapeMark, 0x10, c.edge1Type});
    if (all || c.edge1Direction != l.edge1Direction) Bytes({kEscapeMark, 0x11, c.edge1Direction});
    if (all || c.edge1Depth != l.edge1Depth) Bytes({kEscapeMark, 0x12, c.edge1Depth});
    if (all || c.edge1Blur != l.edge1Blur) Bytes({kEscapeMark, 0x14, c.edge1Blur});
    if (all || c.rotation != l.rotation) EscapeWord(0x04, c.rotation);
    Pair(1, c.characterTop, c.characterBottom, all || c.characterTop != l.characterTop,
         all || c.characterBottom != l.characterBottom);
    Pair(2, c.edge1Top, c.edge1Bottom, all || c.edge1Top != l.edge1Top, all || c.edge1Bottom != l.edge1Bottom);
    Pair(4, c.shadow1Top, c.shadow1Bottom, all || c.shadow1Top != l.shadow1Top,
         all || c.shadow1Bottom != l.shadow1Bottom);
    Pair(5, c.shadow2Top, c.shadow2Bottom, all || c.shadow2Top != l.shadow2Top,
         all || c.shadow2Bottom != l.shadow2Bottom);
    if (all || c.blur != l.blur) Bytes({kEscapeMark, 0x15, c.blur});
    if (c.fineX != 0 || c.fineY != 0) {
      EscapeWord(0x0B, c.fineX);
      Word(c.fineY);
    }
    const uint8_t keptTypeface = l.typeface;
    l = c;
    if (c.typeface <= 10) {
      l.typeface = c.typeface;
      if (NeedsWord(c.code)) {
        Byte(kWordCharacter);
        Word(c.code);
      } else {
        Byte(static_cast<uint8_t>(c.code));
      }
    } else if (IsPictureCell(c)) {
      Bytes({kEscapeMark, 0x13, static_cast<uint8_t>(c.typeface - kFirstPictureTypeface)});
      l.typeface = 0;
      afterLogo_ = true;
    } else {
      // Typeface numbers past the pictures do not exist; such a cell keeps
      // the last written typeface and goes out as its code.
      l.typeface = keptTypeface;
      Byte(NeedsWord(c.code) ? ' ' : static_cast<uint8_t>(c.code));
    }
    MarkTypeface(c.typeface);
    for (int32_t a = ATTR_CHARACTER_TOP; a <= ATTR_SHADOW3_BOTTOM; ++a) Mark(CellColour(c, a));
  }

  EngineFile& file_;
  std::array<uint8_t, kStreamBufferSize>& buffer_;
  size_t length_ = 0;
  int32_t error_ = 0;
  bool afterLogo_ = false;
  SavedAttributes saved_;
  std::array<bool, kLastPictureTypeface + 1> typefacesUsed_{};
  std::array<bool, 256> texturesUsed_{};
};

}  // namespace

SavedAttributes SaveCurrentAttributes() {
  SavedAttributes saved;
  for (size_t i = 0; i < saved.values.size(); ++i) saved.values[i] = static_cast<int16_t>(StatusValue(static_cast<int32_t>(i)));
  saved.colours = g_engine.state.currentColours;
  return saved;
}

void RestoreCurrentAttributes(const SavedAttributes& saved) {
  for (size_t i = 0; i < saved.values.size(); ++i) {
    if (StatusValue(static_cast<int32_t>(i)) != saved.values[i]) SetStatus(static_cast<int32_t>(i), saved.values[i]);
  }
  g_engine.state.currentColours = saved.colours;
}

int32_t WritePageStream(EngineFile& file, const uint8_t* writeTemplate) {
  return StreamWriter(file).Run(writeTemplate);
}

}  // namespace quillion
