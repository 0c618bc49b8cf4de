// Writing a page stream from a template of record codes.
//
// Output collects in an 8192-byte buffer that goes to the file whenever it
// fills; the first failed write ends the stream and its error is returned.
#include <algorithm>
#include <cstring>
#include <optional>

#include "core/state.h"
#include "core/status.h"
#include "files/files_state.h"
#include "files/page_stream.h"
#include "page/attributes.h"
#include "page/cursor.h"
#include "page/margins.h"
#include "page/text_buffer.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

// The most bytes handed to FileWrite at once when a picture bypasses the buffer: 70000 bytes go
// out as 32000, 32000 and 6000.
constexpr int32_t kEmbeddedPiece = 32000;
constexpr int32_t kPictureSlotsUsed = 4;

// Character codes that a single byte cannot carry: they would read back as
// control bytes of the stream.
bool NeedsWord(uint16_t code) {
  // This list must match the bytes the reader's main loop treats specially: a control byte added
  // there but not here would turn a character of that code into a command. Code 10 goes out as
  // kWordCharacter, 0, 10.
  return code > 255 || code == kWordCharacter || code == kEscapeMark || code == '\n' || code == '\r' ||
         code == kClearPageMark || code == kEndMark;
}

// Turns a template of record codes and the shared page state into one stream; an instance serves
// for a single Run. Run expands each code, PageBody and Cell write the rows as differences between
// neighbouring cells, and everything passes through Byte into the buffer. While cells are written,
// the typefaces and textures they use are noted, and those notes decide which slot names and
// pictures follow the body.
class StreamWriter {
 public:
  explicit StreamWriter(EngineFile& file) : file_(file), buffer_(FileBuffers().writeBuffer) {}

  // The template must end with PageRecord::None. Errors are not tested between codes: after a
  // failed write the walk goes on, but Flush discards the bytes, and the first error comes back at
  // the end.
  int32_t Run(const PageRecord* codes) {
    saved_ = SaveCurrentAttributes();
    typefacesUsed_.fill(false);
    texturesUsed_.fill(false);
    Byte('\r');
    // Goes first because the reader scales tab stops, margins and offsets and interprets colours
    // by the format it read last.
    Escape(PageRecord::Format);
    Bytes({kPlainFormat, '\n'});
    bool slotNamesWritten = false;
    for (const PageRecord* p = codes; *p != PageRecord::None; ++p) {
      const PageRecord b = *p;
      if (b == PageRecord::TypefaceSlotName) slotNamesWritten = true;
      if (b == kBoxSection) {
        Bytes({'\r', '\n'});
      } else if (b == kPresetSection) {
        Byte('\r');
        for (int32_t i = 1; i < kPresetSlots; ++i) {
          // The attributes must come before the PresetStyle record: on meeting it the reader
          // copies its current attributes into preset i.
          AttributeDump(PageAttributes().presets[static_cast<size_t>(i)]);
          Escape(PageRecord::PresetStyle);
          Byte(kPresetStyleLength);
          Word(i);
        }
        Byte('\n');
      } else if (b == kCurrentAttributeSection) {
        Byte('\r');
        AttributeDump(CurrentCell());
        Byte('\n');
      } else if (b == kPageBodySection) {
        PageBody();
      } else if (IsInlineRecord(b)) {
        Escape(b);
        RecordData(b);
      } else {
        // Other records need a header line, a CR not followed by LF. Among the characters the
        // reader accepts only inline codes and colour items, and would drop the escape and take
        // the data as text.
        Byte('\r');
        Escape(b);
        RecordData(b);
        Byte('\n');
      }
    }
    Byte('\r');
    // Without names from the template, only the typefaces the written cells used are named. The
    // end of the stream is early enough, as the reader loads missing typefaces after its last
    // byte. Typeface n lies in slot n - 1.
    if (!slotNamesWritten) {
      for (int32_t n = 1; n <= kTypefaceSlotCount; ++n) {
        if (!typefacesUsed_[static_cast<size_t>(n)]) continue;
        Escape(PageRecord::TypefaceSlotName);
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
  static TypefaceSlot& Slot(int32_t index) { return Typefaces().slots[static_cast<size_t>(index)]; }

  // Starts from a zeroed cell so that AttributeDump can serve the current attributes and the
  // presets alike.
  CharCell CurrentCell() const {
    CharCell cell{};
    ApplyCurrentAttributes(cell);
    return cell;
  }

  // The length is reset even after a failure, so the buffer can go on taking bytes without
  // overrunning, and the first error is never replaced by a later one.
  void Flush() {
    if (length_ > 0 && error_ == 0) error_ = FileWrite(file_, buffer_.data(), length_);
    length_ = 0;
  }
  void Byte(uint8_t b) {
    // A full buffer is written only when the next byte arrives, so length_ may equal the buffer
    // size between calls; the last bytes depend on the Flush in Run.
    if (length_ == buffer_.size()) Flush();
    buffer_[length_++] = b;
  }
  void Bytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) Byte(b);
  }
  // High byte first, low 16 bits only: -2 goes out as 255, 254 and the reader's signed Word gives
  // -2 again. Wider values need two calls.
  void Word(int32_t w) {
    Byte(static_cast<uint8_t>(w >> 8));
    Byte(static_cast<uint8_t>(w));
  }
  // A text up to its end or its first LF, then LF.
  void String(const char* text) {
    // An LF inside the text would end the string early for the reader, which would then take the
    // rest as stream content.
    for (const char* c = text; *c != '\0' && *c != '\n'; ++c) Byte(static_cast<uint8_t>(*c));
    Byte('\n');
  }
  void Escape(PageRecord code) { Bytes({kEscapeMark, CodeByte(code)}); }
  void EscapeByte(PageRecord code, uint8_t b) { Bytes({kEscapeMark, CodeByte(code), b}); }
  void EscapeWord(PageRecord code, int32_t w) {
    Escape(code);
    Word(w);
  }
  void ColourItem(uint16_t w, const ColourRecord& c) {
    Escape(PageRecord::ColourItem);
    Colour(w, c);
  }
  // The data without the escape, for a record whose escape is already out. Key level and texture
  // are always written, so w must include kColourAllBytes: the reader takes those two bytes only
  // when their bits are set.
  void Colour(uint16_t w, const ColourRecord& c) {
    Word(w);
    Bytes({c.red, c.green, c.blue, c.opacity, c.keyLevel, c.texture});
  }

  // The caller has already written the first escape. Records that repeat write the escape
  // themselves from the second item on.
  void RecordData(PageRecord code) {
    EngineState& s = Shared();
    switch (code) {
      case PageRecord::PageDuration: Word(s.pageDuration); break;
      case PageRecord::PageType: Byte(static_cast<uint8_t>(s.pageType)); break;
      case PageRecord::DwellDuration: Word(StatusValue(ST_DWELL)); break;
      case PageRecord::LowerThird: Byte(static_cast<uint8_t>(StatusValue(ST_LOWER_THIRD))); break;
      case PageRecord::MarginsShown: Byte(static_cast<uint8_t>(StatusValue(ST_MARGINS_SHOWN))); break;
      case PageRecord::TabsShown: Byte(static_cast<uint8_t>(StatusValue(ST_TABS_SHOWN))); break;
      case PageRecord::TabStops:
        // Zero ends the list, so unused stops are left out and the others close up: 120, 0, 300 is
        // written as 120, 300, 0. When every stop is in use, the reader fills its table first and
        // then skips to the closing 0.
        for (int32_t t : s.tabStops) {
          if (t > 0) Word(t);
        }
        Word(0);
        break;
      case PageRecord::Margins:
        // Margins without the lower-third adjustment.
        Word(PlainTopMargin());
        Word(s.bottomMargin);
        Word(s.leftMargin);
        Word(s.rightMargin);
        break;
      case PageRecord::PagesDirectory: String(StatusText(ST_PAGES_DIRECTORY)); break;
      case PageRecord::TypefacesDirectory: String(StatusText(ST_FIRST_DIRECTORY)); break;
      case PageRecord::PageListName: String(StatusText(ST_PAGE_LIST_NAME)); break;
      case PageRecord::ProjectName: String(StatusText(ST_PROJECT_NAME)); break;
      case PageRecord::BackgroundName: String(StatusText(ST_BACKGROUND_FILE)); break;
      case PageRecord::PictureDirectory:
        for (int32_t k = 1; k <= 6; ++k) {
          if (k > 1) Escape(PageRecord::PictureDirectory);
          // The kind comes before the path. A first byte of 32 or more would make the reader take
          // it as the first letter of the older form with one directory for all kinds.
          Byte(static_cast<uint8_t>(k));
          String(StatusText(kPictureDirectoryEntry[static_cast<size_t>(k)]));
        }
        break;
      case PageRecord::TypefaceSlotName: {
        bool first = true;
        for (int32_t n = 1; n <= kTypefaceSlotCount; ++n) {
          if (Slot(n - 1).data == nullptr) continue;
          if (!first) Escape(PageRecord::TypefaceSlotName);
          first = false;
          Word(n);
          String(Slot(n - 1).path);
        }
        // The escape is already out, so some data has to follow even when no typeface is loaded;
        // otherwise the reader would consume the bytes after it as number and path.
        if (first) {
          Word(1);
          String("");
        }
        break;
      }
      case PageRecord::ColourItem:
        for (int32_t e = 0; e < kPaletteSize; ++e) {
          if (e > 0) Escape(PageRecord::ColourItem);
          // Without the pair bit, the reader uses the low bits as the palette entry to set.
          Colour(static_cast<uint16_t>(kColourAllBytes + e), PageAttributes().palette[static_cast<size_t>(e)]);
        }
        break;
      case PageRecord::BackgroundMode:
        Byte(1);  // one word follows
        Word(StatusValue(ST_BACKGROUND_OPTION));
        break;
      default: break;  // a code without data
    }
  }

  // One pair of a cell's colours: one item when its two colours are equal,
  // else an item for each colour that changed.
  void Pair(ColourPair pair, const ColourRecord& top, const ColourRecord& bottom, bool topChanged, bool bottomChanged) {
    // Textures are noted even when no colour item goes out, since the cell still uses them.
    Mark(top);
    Mark(bottom);
    const uint16_t w = kColourPairBit | kColourAllBytes | static_cast<uint16_t>(pair);
    if (top == bottom) {
      // An item with neither half flag sets both halves in the reader, so one is enough even if
      // only the top changed to match the bottom.
      if (topChanged || bottomChanged) ColourItem(w, top);
      return;
    }
    if (topChanged) ColourItem(w | kColourTopOnly, top);
    if (bottomChanged) ColourItem(w | kColourBottomOnly, bottom);
  }
  void Mark(const ColourRecord& c) {
    if (c.texture != 0) texturesUsed_[c.texture] = true;
  }
  void MarkTypeface(uint8_t typeface) {
    // The bound keeps a typeface number past the pictures from indexing outside the array.
    if (typeface <= kLastPictureTypeface) typefacesUsed_[typeface] = true;
  }

  void Width(uint16_t width) {
    // The order matters: the low-byte record changes only part of the reader's width and the word
    // after it sets the whole. Width 300 goes out as 255, then 300.
    EscapeByte(PageRecord::WidthLowByte, static_cast<uint8_t>(std::min<uint16_t>(width, 255)));
    EscapeWord(PageRecord::Width, width);
  }

  void AttributeDump(const CharCell& c) {
    // Picture typefaces are left out here; they reach the stream through the Logo record in Cell.
    if (c.typeface <= 10) EscapeWord(PageRecord::Typeface, c.typeface);
    EscapeWord(PageRecord::Height, c.height);
    Width(c.width);
    EscapeByte(PageRecord::Italic, static_cast<uint8_t>(c.italic));
    EscapeWord(PageRecord::Rotation, c.rotation);
    EscapeByte(PageRecord::Edge1Type, c.edge1Type);
    EscapeByte(PageRecord::Edge1Direction, c.edge1Direction);
    EscapeByte(PageRecord::Edge1Depth, c.edge1Depth);
    EscapeByte(PageRecord::Edge1Blur, c.edge1Blur);
    Shadow(kShadowChoiceFirst, c.shadow1Shape, c.shadow1X, c.shadow1Y);
    Shadow(kShadowChoiceSecond, c.shadow2Shape, c.shadow2X, c.shadow2Y);
    Pair(ColourPair::Character, c.characterTop, c.characterBottom, true, true);
    Pair(ColourPair::Edge1, c.edge1Top, c.edge1Bottom, true, true);
    Pair(ColourPair::Shadow1, c.shadow1Top, c.shadow1Bottom, true, true);
    Pair(ColourPair::Shadow2, c.shadow2Top, c.shadow2Bottom, true, true);
    EscapeByte(PageRecord::Blur, c.blur);
    EscapeWord(PageRecord::Kerning, c.kerning);
    MarkTypeface(c.typeface);
  }

  // choice: kShadowChoiceFirst or kShadowChoiceSecond.
  void Shadow(uint8_t choice, uint8_t shape, int8_t x, int8_t y) {
    // The selection has to precede the offset, because the reader applies ShadowOffset to the
    // shadow selected last. Offsets are signed bytes: -3 is stored as 253.
    EscapeByte(PageRecord::ShadowSelect, static_cast<uint8_t>((shape & kShadowShapeMask) | choice));
    Escape(PageRecord::ShadowOffset);
    Bytes({static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
  }

  // The rows a page body holds.
  static int32_t BodyRows() {
    if (IsCrawlPage()) return 1;
    if (IsRollPage()) return kRowCount;
    const int32_t height = Shared().rasterHeight;
    for (int32_t r = 1; r < kRowCount; ++r) {
      const RowRecord& row = Row(r);
      // The body ends at the first row whose top edge reaches the raster height, and rows after it
      // are left out wherever they lie. With height 480, baseline 520 and ascent 40 the top is
      // 480, so the row is dropped; 10 of space above makes it 470 and keeps it. Negative space
      // above counts as 0. Row 0 is never tested.
      const int32_t top = row.baseline - row.ascent - std::max<int32_t>(row.spaceAbove, 0);
      if (top >= height) return r;
    }
    return kRowCount;
  }

  // Each row is a header line with its layer and layout, then its cells, then CR LF, on which the
  // reader moves to the next row. Pictures follow the rows because only then is it known which
  // ones are used.
  void PageBody() {
    EngineState& s = Shared();
    if (IsCrawlPage()) {
      // This changes the page itself: the crawl row is put at the left margin, so its written left
      // offset is 0.
      Row(0).left = s.leftMargin;
      MarkRowChanged(0, 1);
      PlaceCursor(0, 0);
      SetCurrentLayer(0);
    }
    std::optional<CharCell> last;  // nothing written yet: every attribute goes out
    int32_t lastLayer = 0;
    const int32_t rows = BodyRows();
    for (int32_t r = 0; r < rows; ++r) {
      const RowRecord& row = Row(r);
      Byte('\r');
      const int32_t layer = std::max<int32_t>(row.layer, 0);
      // The reader also starts on layer 0, so a record is needed only where the layer changes,
      // including a change back to 0. Negative layers count as 0.
      if (layer != lastLayer) {
        Escape(PageRecord::LayerPosition);
        Byte(kLayerPositionLength);
        Word(layer);
        // The 32-bit baseline goes as two words, high one first: 70000 is written as 1 and 4464.
        Word(row.baseline >> 16);
        Word(row.baseline);
        lastLayer = layer;
      }
      EscapeByte(PageRecord::RowLayout, row_layout::kAllFields);
      // The fields must keep the order in which the reader's RowLayout tests its flags, since
      // nothing in the data identifies them.
      Word(row.tracking);
      Word(row.ascent);
      Word(row.spaceAbove);
      Word(row.descent);
      Word(row.spaceBelow);
      // Relative to the left margin, which the reader adds back: 150 with a margin of 100 is
      // stored as 50. It uses the margin it holds at that moment, so a Margins record belongs
      // before the body.
      Word(row.left - s.leftMargin);
      Byte('\n');
      const int32_t length = RowLength(r);  // on a crawl page, the whole crawl line
      // The last cell carries over from row to row, so a new row states only what differs from the
      // end of the one before.
      for (int32_t col = 0; col < length; ++col) Cell(*CellAt(r, col), last);
      Bytes({'\r', '\n'});
    }
    Byte('\r');
    if (FileBuffers().pageMarker) {
      Escape(PageRecord::PageMarker);
      Bytes({0, 0, 0});  // a 24-bit length of 0
    }
    Byte('\n');
    for (int32_t n = 1; n <= kPictureSlotsUsed; ++n) {
      // A picture is carried for its logo cells and for the colours that
      // fill with it as texture n.
      if (!typefacesUsed_[static_cast<size_t>(10 + n)] && !texturesUsed_[static_cast<size_t>(n)]) continue;
      const TypefaceSlot& slot = Slot(kFirstPictureSlot - 1 + n);
      Byte('\r');
      // The path has to come before the picture: when the reader meets a different path it clears
      // the slot's data, which would throw away a picture already read.
      Escape(PageRecord::PictureSlotName);
      Word(n);
      String(slot.path);
      Byte('\n');
      if (slot.data == nullptr || slot.size <= 0) continue;
      // The slot's size counts 2-byte units, and the record's length includes the word n: size
      // 5000 gives 10000 bytes and a length of 10002.
      const uint32_t bytes = static_cast<uint32_t>(slot.size) * 2;
      const uint32_t length = bytes + 2;
      Byte('\r');
      EscapeByte(PageRecord::EmbeddedPicture, static_cast<uint8_t>(length >> 16));
      Word(static_cast<int32_t>(length & 0xFFFF));  // the 24-bit length's low word
      Word(n);
      // The picture is written straight to the file, so the buffered bytes, its own record header
      // among them, must go out first.
      Flush();
      for (uint32_t done = 0; done < bytes && error_ == 0;) {
        const uint32_t piece = std::min<uint32_t>(bytes - done, kEmbeddedPiece);
        error_ = FileWrite(file_, slot.data + done, piece);
        done += piece;
      }
      Byte('\n');
    }
  }

  // Attribute records come before the character, because the reader gives each character the
  // attributes current when it arrives.
  void Cell(const CharCell& c, std::optional<CharCell>& lastCell) {
    const bool all = !lastCell.has_value();
    if (all) lastCell = CharCell{};
    CharCell& l = *lastCell;
    // After a logo the reader's typeface is still the one written before it,
    // so the next character states its own even when that is 0.
    if (c.typeface <= 10 && (all || afterLogo_ || c.typeface != l.typeface)) {
      EscapeWord(PageRecord::Typeface, c.typeface);
      l.typeface = c.typeface;
      afterLogo_ = false;
    }
    if (all || c.kerning != l.kerning) EscapeWord(PageRecord::Kerning, c.kerning);
    if (all || c.shadow1Shape != l.shadow1Shape || c.shadow1X != l.shadow1X || c.shadow1Y != l.shadow1Y) {
      Shadow(kShadowChoiceFirst, c.shadow1Shape, c.shadow1X, c.shadow1Y);
    }
    if (all || c.shadow2Shape != l.shadow2Shape || c.shadow2X != l.shadow2X || c.shadow2Y != l.shadow2Y) {
      Shadow(kShadowChoiceSecond, c.shadow2Shape, c.shadow2X, c.shadow2Y);
    }
    if (all || c.height != l.height) EscapeWord(PageRecord::Height, c.height);
    if (all || c.width != l.width) Width(c.width);
    if (all || c.italic != l.italic) EscapeByte(PageRecord::Italic, static_cast<uint8_t>(c.italic));
    if (all || c.edge1Type != l.edge1Type) EscapeByte(PageRecord::Edge1Type, c.edge1Type);
    if (all || c.edge1Direction != l.edge1Direction) EscapeByte(PageRecord::Edge1Direction, c.edge1Direction);
    if (all || c.edge1Depth != l.edge1Depth) EscapeByte(PageRecord::Edge1Depth, c.edge1Depth);
    if (all || c.edge1Blur != l.edge1Blur) EscapeByte(PageRecord::Edge1Blur, c.edge1Blur);
    if (all || c.rotation != l.rotation) EscapeWord(PageRecord::Rotation, c.rotation);
    Pair(ColourPair::Character, c.characterTop, c.characterBottom, all || c.characterTop != l.characterTop,
         all || c.characterBottom != l.characterBottom);
    Pair(ColourPair::Edge1, c.edge1Top, c.edge1Bottom, all || c.edge1Top != l.edge1Top,
         all || c.edge1Bottom != l.edge1Bottom);
    Pair(ColourPair::Shadow1, c.shadow1Top, c.shadow1Bottom, all || c.shadow1Top != l.shadow1Top,
         all || c.shadow1Bottom != l.shadow1Bottom);
    Pair(ColourPair::Shadow2, c.shadow2Top, c.shadow2Bottom, all || c.shadow2Top != l.shadow2Top,
         all || c.shadow2Bottom != l.shadow2Bottom);
    if (all || c.blur != l.blur) EscapeByte(PageRecord::Blur, c.blur);
    // Tested against 0 and not against the last cell: the reader clears its fine offset after
    // every character, so a repeated offset must be written again.
    if (c.fineX != 0 || c.fineY != 0) {
      EscapeWord(PageRecord::FineOffset, c.fineX);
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
      EscapeByte(PageRecord::Logo, static_cast<uint8_t>(c.typeface - kFirstPictureTypeface));
      // Together with afterLogo_ this makes the next ordinary character state its typeface. The
      // flag stays set through a run of logos.
      l.typeface = 0;
      afterLogo_ = true;
    } else {
      // Typeface numbers past the pictures do not exist; such a cell keeps
      // the last written typeface and goes out as its code.
      l.typeface = keptTypeface;
      // No word form is used here, so a code that one byte cannot carry becomes a space.
      Byte(NeedsWord(c.code) ? ' ' : static_cast<uint8_t>(c.code));
    }
    MarkTypeface(c.typeface);
    // The range reaches the third shadow, which Cell writes no colour items for; its textures
    // still cause their pictures to be carried.
    for (int32_t a = ATTR_CHARACTER_TOP; a <= ATTR_SHADOW3_BOTTOM; ++a) Mark(CellColour(c, a));
  }

  EngineFile& file_;
  // Shared by all writers through FileBuffers, so two streams must not be written at the same
  // time.
  std::array<uint8_t, kStreamBufferSize>& buffer_;
  size_t length_ = 0;
  int32_t error_ = 0;
  bool afterLogo_ = false;
  SavedAttributes saved_;
  // Indexed by typeface number, not by slot: 1 is slot 0, and 10 + n is picture n.
  std::array<bool, kLastPictureTypeface + 1> typefacesUsed_{};
  std::array<bool, 256> texturesUsed_{};
};

}  // namespace

SavedAttributes SaveCurrentAttributes() {
  SavedAttributes saved;
  for (size_t i = 0; i < saved.values.size(); ++i)
    saved.values[i] = static_cast<int16_t>(StatusValue(static_cast<int32_t>(i)));
  saved.colours = Shared().currentColours;
  return saved;
}

void RestoreCurrentAttributes(const SavedAttributes& saved) {
  for (size_t i = 0; i < saved.values.size(); ++i) {
    // Entries that still hold their saved value cause no SetStatus call. The colours are assigned
    // after this loop, so they end up as saved whatever the calls did.
    if (StatusValue(static_cast<int32_t>(i)) != saved.values[i]) SetStatus(static_cast<int32_t>(i), saved.values[i]);
  }
  Shared().currentColours = saved.colours;
}

int32_t WritePageStream(EngineFile& file, const PageRecord* writeTemplate) {
  return StreamWriter(file).Run(writeTemplate);
}

}  // namespace quillion
