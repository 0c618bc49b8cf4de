// Reading a page stream into the page and the settings.
//
// Bytes come through one 8192-byte buffer refilled from the file as it
// empties. Past the physical end of the file every read gives 0 and the
// stream counts as ended, so a record cut short by the end of the file can
// never make a loop run on: strings, skips and header lines all stop there.
#include <algorithm>
#include <cstring>

#include "core/callback.h"
#include "core/state.h"
#include "core/status.h"
#include "files/files_state.h"
#include "files/page_stream.h"
#include "page/attributes.h"
#include "page/cursor.h"
#include "page/editing.h"
#include "page/margins.h"
#include "page/page_links.h"
#include "page/picture_slots.h"
#include "page/positioning.h"
#include "page/text_buffer.h"
#include "page/undo_buffer.h"
#include "render/picture_block.h"
#include "typeface/typeface_memory.h"

namespace quillion {
namespace {

constexpr int32_t kLastRow = kRowCount - 1;
constexpr int32_t kWrapColumn = 100;  // a space past this column starts a new row
constexpr int32_t kMaxTabWordsSkipped = 999;

class StreamSource {
 public:
  explicit StreamSource(EngineFile& file) : file_(file), buffer_(FileBuffers().readBuffer) {}

  // The next byte; 0 once the stream has stopped.
  uint8_t Byte() {
    if (pos_ == length_ && !Refill()) return 0;
    return buffer_[pos_++];
  }
  int16_t Word() {
    const uint8_t high = Byte();
    return static_cast<int16_t>(static_cast<uint16_t>(high << 8 | Byte()));
  }
  int32_t Long() {
    const uint16_t high = static_cast<uint16_t>(Word());
    return static_cast<int32_t>(static_cast<uint32_t>(high) << 16 | static_cast<uint16_t>(Word()));
  }
  void Skip(uint32_t count) {
    while (count > 0 && !Stopped()) {
      if (pos_ == length_ && !Refill()) return;
      const uint32_t step = std::min<uint32_t>(count, static_cast<uint32_t>(length_ - pos_));
      pos_ += step;
      count -= step;
    }
  }
  // A string ended by LF: at most capacity - 1 bytes kept, the rest of the
  // field zero; the bytes beyond are passed over up to the LF.
  void String(char* out, size_t capacity) {
    size_t n = 0;
    for (;;) {
      const uint8_t b = Byte();
      if (Stopped() || b == '\n') break;
      if (n + 1 < capacity) out[n++] = static_cast<char>(b);
    }
    std::memset(out + n, 0, capacity - n);
  }
  // count bytes into out; false when the stream stopped first.
  bool Read(uint8_t* out, uint32_t count) {
    while (count > 0) {
      if (pos_ == length_ && !Refill()) return false;
      const uint32_t step = std::min<uint32_t>(count, static_cast<uint32_t>(length_ - pos_));
      std::memcpy(out, buffer_.data() + pos_, step);
      pos_ += step;
      out += step;
      count -= step;
    }
    return true;
  }
  void SkipString() {
    while (Byte() != '\n' && !Stopped()) {
    }
  }
  bool Stopped() const { return ended_; }
  int32_t error() const { return error_; }

 private:
  bool Refill() {
    if (ended_) return false;
    pos_ = 0;
    length_ = FileRead(file_, buffer_.data(), buffer_.size());
    if (length_ == 0) {
      ended_ = true;
      error_ = file_.error;
      return false;
    }
    return true;
  }

  EngineFile& file_;
  std::array<uint8_t, kStreamBufferSize>& buffer_;
  size_t pos_ = 0;
  size_t length_ = 0;
  bool ended_ = false;
  int32_t error_ = 0;
};

void SetLowByte(int32_t entry, uint8_t b) { SetStatus(entry, (StatusValue(entry) & ~0xFF) | b); }

class StreamReader {
 public:
  explicit StreamReader(EngineFile& file) : in_(file) {}

  int32_t Run() {
    Prepare();
    for (;;) {
      const uint8_t b = in_.Byte();
      if (in_.Stopped() || b == kEndMark) break;
      switch (b) {
        case kEscapeMark: {
          // Of the codes not inline, only the colour item is a record here:
          // the writer puts it between the characters.
          const PageRecord code{in_.Byte()};
          if (IsInlineRecord(code) || code == PageRecord::ColourItem) Record(code);
          break;
        }
        case '\n': break;
        case kClearPageMark: ClearPage(); break;
        case '\r': {
          const uint8_t next = in_.Byte();
          if (next == '\n') {
            EndRow();
          } else if (!in_.Stopped()) {
            HeaderLine(next);
          }
          break;
        }
        case kWordCharacter: PlaceCharacter(static_cast<uint16_t>(in_.Word())); break;
        default: PlaceCharacter(b); break;
      }
    }
    if (in_.error() != 0) return in_.error();
    Finish();
    return 0;
  }

 private:
  void Prepare() {
    const EngineState& s = Shared();
    shadowSelect_ = 2;
    SetCurrentLayer(0);
    presetsChanged_ = false;
    backgroundChanged_ = false;
    PageUndo().Clear(false);
    ResetForPageLoad(Typefaces());
    // The page's pictures replace the slots' pictures: the status names the
    // one under the cursor afresh.
    Keys().lastPictureNumber = -1;
    page_link::RemoveBackground();
    SetStatusText(ST_BACKGROUND_FILE, "");
    SetStatus(ST_BACKGROUND_OPTION, 0);
    SetStatus(ST_BACKGROUND_X, 0);
    SetStatus(ST_BACKGROUND_Y, 0);
    SetStatus(ATTR_KERNING, 0);
    format_ = kPlainFormat;
    row_ = s.cursorRow;
    col_ = s.cursorCol;
    if (row_ < 0 || row_ > kLastRow) row_ = 0;
    if (col_ < 0) col_ = 0;
  }

  // A CR not followed by LF: the bytes up to the next LF, first the one
  // already read, where every escape introduces a record of any code.
  void HeaderLine(uint8_t b) {
    for (;;) {
      if (b == '\n' || b == kEndMark) return;
      if (b == kEscapeMark) Record(PageRecord{in_.Byte()});
      b = in_.Byte();
      if (in_.Stopped()) return;
    }
  }

  int32_t Scaled() {
    const int32_t v = in_.Word();
    switch (format_ & kFormatScaleMask) {
      case 0: return (v * 7 + 8) / 16;
      case 1: return (v * 14 + 8) / 16;
      case 2: return (v * 15 + 8) / 16;
      case 3: return (v + 8) / 16;
      case 5: return (v * 17 + 8) / 16;
      default: return v;
    }
  }

  void NextRow() {
    col_ = 0;
    row_ = std::min(row_ + 1, kLastRow);
  }

  void EndRow() {
    if (IsCrawlPage()) {
      PlaceCharacter(kSpaceCode);
      return;
    }
    NextRow();
    RowRecord& r = Row(row_);
    r.layer = static_cast<int16_t>(Shared().currentLayer);
    r.baseline = FileBuffers().layerPosition;
  }

  void ClearPage() {
    row_ = col_ = 0;
    SetCurrentLayer(0);
    EraseToPageEnd(0, 0);
    storeFull_ = false;  // every block is free again
    fineX_ = fineY_ = 0;
    Row(0).layer = 0;
  }

  // The cell at the reading position, or null where the line has no room or
  // the cell store none. Once the store has been found full, only cells whose
  // block the page already holds are written: asking for a block again would
  // sweep every row for each further character of a long file, and find none.
  CharCell* TargetCell() {
    if (col_ >= LineColumns()) return nullptr;
    CharCell* cell = storeFull_ ? AllocatedCell(row_, col_) : CellForWrite(row_, col_);
    if (cell == nullptr) {
      if (!storeFull_ && LastWriteFailedForLackOfBlocks()) StoreFull();
      return nullptr;
    }
    if (cell->cacheKey != 0) ReleaseCacheKey(Typefaces(), cell->cacheKey);
    return cell;
  }

  // The rest of what the read places is dropped, as far as it needs new
  // blocks; the operator is told once.
  void StoreFull() {
    storeFull_ = true;
    if (!fullReported_) ReportBufferFull();
    fullReported_ = true;
  }

  void Advance() {
    if (col_ < LineColumns()) ++col_;
    fineX_ = fineY_ = 0;
  }

  void PlaceCharacter(uint16_t code) {
    if (!IsCrawlPage() && code == kSpaceCode && col_ > kWrapColumn) {
      NextRow();
      fineX_ = fineY_ = 0;
      return;
    }
    if (StatusValue(ATTR_TYPEFACE) > 10) SetStatus(ATTR_TYPEFACE, 10);
    if (CharCell* cell = TargetCell()) {
      ApplyCurrentAttributes(*cell);
      cell->code = code;
      Finalise(*cell);
    }
    Advance();
  }

  // A logo: the current attributes with picture 11 + n as the typeface
  // (the typeface entry itself is left alone); an unknown picture places an
  // empty cell.
  void PlaceLogo(uint8_t n) {
    if (CharCell* cell = TargetCell()) {
      if (n <= 3) {
        ApplyCurrentAttributes(*cell);
        cell->typeface = static_cast<uint8_t>(kFirstPictureTypeface + n);
        cell->code = 255;
      } else {
        *cell = CharCell{};
      }
      Finalise(*cell);
    }
    Advance();
  }

  void Finalise(CharCell& cell) {
    cell.fineX = fineX_;
    cell.fineY = fineY_;
    cell.cacheKey = 0;
    cell.changedMask = kAllChanged;
    MarkRowChanged(row_, 1);
  }

  void Record(PageRecord code) {
    switch (FormOf(code)) {
      case RecordForm::Fixed: Fixed(code); break;
      case RecordForm::ByteLength: Sized(code, in_.Byte()); break;
      case RecordForm::WordLength: in_.Skip(static_cast<uint16_t>(in_.Word())); break;
      case RecordForm::LongLength: {
        const uint32_t high = in_.Byte();
        const uint32_t length = high << 16 | static_cast<uint16_t>(in_.Word());
        if (code == PageRecord::EmbeddedPicture) {
          EmbeddedPicture(length);
          break;
        }
        if (code == PageRecord::PageMarker) FileBuffers().pageMarker = true;
        in_.Skip(length);
        break;
      }
    }
  }

  // A logo's picture carried in the page: word n (the slot of typeface
  // 10 + n), then its PictureBlock. The block is taken when it fits with the
  // typeface memory's reserve left over and its length field matches its
  // bytes; otherwise it is passed over. The slot's path came before it.
  void EmbeddedPicture(uint32_t length) {
    if (length < 2) {
      in_.Skip(length);
      return;
    }
    const int32_t n = in_.Word();
    const uint32_t bytes = length - 2;
    TypefaceMemory& tm = Typefaces();
    const bool room = tm.freePointer != nullptr && int64_t{bytes} + kLoadReserve <= int64_t{tm.freeSize};
    if (n < 1 || n > kLastPictureTypeface - kTypefaceSlotCount || !room) {
      in_.Skip(bytes);
      return;
    }
    auto* at = reinterpret_cast<uint8_t*>(tm.freePointer);
    if (!in_.Read(at, bytes) || !PictureBlockFits({at, bytes})) return;
    TypefaceSlot& slot = tm.slots[static_cast<size_t>(kFirstPictureSlot - 1 + n)];
    slot.data = tm.freePointer;
    slot.size = static_cast<int32_t>(bytes / 2);
    slot.capHeight = 0;
    StampSlot(tm, kFirstPictureSlot - 1 + n);
    NamePictureSlot(slot);
    (void)TakeFreeBytes(tm, bytes);
  }

  void Sized(PageRecord code, uint32_t length) {
    if (code == PageRecord::PresetStyle && length >= kPresetStyleLength) {
      const int32_t i = in_.Word();
      length -= kPresetStyleLength;
      if (i >= 1 && i < kPresetSlots) {
        CharCell preset{};
        ApplyCurrentAttributes(preset);
        PageAttributes().presets[static_cast<size_t>(i)] = preset;
        presetsChanged_ = true;
      }
    } else if (code == PageRecord::LayerPosition && length >= kLayerPositionLength) {
      const int16_t layer = in_.Word();
      // The layer's baseline: any 32-bit value in the file, held where a row
      // may lie.
      const int32_t position = std::clamp(in_.Long(), -kFarthestRowPosition, kFarthestRowPosition);
      length -= kLayerPositionLength;
      SetCurrentLayer(layer);
      FileBuffers().layerPosition = position;
      Row(row_).layer = layer;
      Row(row_).baseline = position;
    }
    in_.Skip(length);
  }

  void Colour() {
    const uint16_t w = static_cast<uint16_t>(in_.Word());
    uint8_t bytes[4];
    for (uint8_t& b : bytes) b = in_.Byte();
    ColourRecord c{bytes[0], bytes[1], bytes[2], bytes[3], 255, 0};
    if (w & kColourHasKeyLevel) c.keyLevel = in_.Byte();
    if (w & kColourHasTexture) c.texture = in_.Byte();
    if ((format_ & kFormatLumaColours) == kFormatLumaColours) {
      const ColourRecord converted = ColourFromLuma(bytes[0], bytes[1], bytes[2], bytes[3]);
      c.red = converted.red;
      c.green = converted.green;
      c.blue = converted.blue;
    }
    if ((w & kColourPairBit) == 0) {
      const uint32_t entry = w & kColourEntryMask;
      if (entry < static_cast<uint32_t>(kPaletteSize)) PageAttributes().palette[entry] = c;
      return;
    }
    const int32_t pair = w & kColourPairMask;
    const int32_t firstPair = static_cast<int32_t>(ColourPair::Character);
    if (pair < firstPair || pair > static_cast<int32_t>(ColourPair::Shadow3)) return;
    const int32_t top = ATTR_CHARACTER_TOP + 2 * (pair - firstPair);
    auto& colours = Shared().currentColours;
    const bool bottomOnly = (w & kColourBottomOnly) != 0;
    const bool topOnly = !bottomOnly && (w & kColourTopOnly) != 0;
    if (!bottomOnly) colours[static_cast<size_t>(top - ATTR_CHARACTER_TOP)] = c;
    if (!topOnly) colours[static_cast<size_t>(top + 1 - ATTR_CHARACTER_TOP)] = c;
    RefreshStatus(top);
    RefreshStatus(top + 1);
  }

  void TabStops() {
    auto& tabs = Shared().tabStops;
    size_t i = 0;
    bool ended = false;
    for (; i < tabs.size(); ++i) {
      const int32_t v = Scaled();
      if (v == 0 || in_.Stopped()) {
        ended = true;
        break;
      }
      tabs[i] = v;
    }
    for (size_t j = i; j < tabs.size(); ++j) tabs[j] = 0;
    if (!ended) {
      for (int32_t n = 0; n < kMaxTabWordsSkipped && !in_.Stopped(); ++n) {
        if (in_.Word() == 0) break;
      }
    }
  }

  void SlotPath(int32_t slot) {
    char path[kSlotPathSize];
    in_.String(path, sizeof path);
    if (slot < 0) return;
    TypefaceSlot& s = Typefaces().slots[static_cast<size_t>(slot)];
    if (std::memcmp(s.path, path, sizeof path) == 0) return;
    std::memcpy(s.path, path, sizeof path);
    s.data = nullptr;
    s.size = 0;
    s.name[0] = '\0';
    s.capHeight = 0;
    StampSlot(Typefaces(), slot);
  }

  void TextEntry(int32_t entry) {
    char text[kStatusTextSize];
    in_.String(text, sizeof text);
    SetStatusText(entry, text);
  }

  void PictureDirectories() {
    const uint8_t k = in_.Byte();
    if (k >= 32) {
      // The older form: one directory for every picture kind.
      char text[kStatusTextSize];
      text[0] = static_cast<char>(k);
      in_.String(text + 1, sizeof text - 1);
      for (int32_t kind = 1; kind <= 5; ++kind) SetStatusText(kPictureDirectoryEntry[static_cast<size_t>(kind)], text);
      return;
    }
    if (k >= 1 && k <= 6) {
      TextEntry(kPictureDirectoryEntry[k]);
      return;
    }
    in_.SkipString();
    if (k == 0 || k == 10) {
      const int32_t last = k == 10 ? 6 : 5;
      for (int32_t kind = 1; kind <= last; ++kind) SetStatusText(kPictureDirectoryEntry[static_cast<size_t>(kind)], "");
    }
  }

  void Background() {
    char text[kStatusTextSize];
    in_.String(text, sizeof text);
    if (std::strcmp(text, StatusText(ST_BACKGROUND_FILE)) != 0) backgroundChanged_ = true;
    SetStatusText(ST_BACKGROUND_FILE, text);
  }

  void RowLayout() {
    using namespace row_layout;
    const uint8_t f = in_.Byte();
    const bool relative = (f & kRelative) != 0;
    int32_t target = row_;
    if (f & kRowNumber) {
      const int32_t w = in_.Word();
      target = (relative ? row_ + w : w) & kRowNumberMask;
    }
    RowRecord& r = Row(target);
    auto put16 = [&](int16_t& field, int32_t v) { field = static_cast<int16_t>(relative ? field + v : v); };
    if (f & kTracking) put16(r.tracking, Scaled());
    if (f & kAscent) put16(r.ascent, in_.Word());
    if (f & kSpaceAbove) put16(r.spaceAbove, in_.Word());
    if (f & kDescent) put16(r.descent, in_.Word());
    if (f & kSpaceBelow) put16(r.spaceBelow, in_.Word());
    if (f & kLeft) {
      const int32_t v = Scaled();
      // Relative moves add up record by record: in 64 bits, held at the
      // farthest a row may lie.
      const int64_t left = relative ? int64_t{r.left} + v : int64_t{v} + Shared().leftMargin;
      r.left = static_cast<int32_t>(std::clamp<int64_t>(left, -kFarthestRowPosition, kFarthestRowPosition));
    }
    r.inkAbove = 0;
    r.inkBelow = 0;
    r.layer = static_cast<int16_t>(Shared().currentLayer);
    r.baseline = FileBuffers().layerPosition;
    MarkRowChanged(target, 1);
  }

  void Fixed(PageRecord code) {
    EngineState& s = Shared();
    switch (code) {
      case PageRecord::None: break;
      case PageRecord::Height: SetStatus(ATTR_HEIGHT, in_.Word()); break;
      case PageRecord::WidthLowByte: SetLowByte(ATTR_WIDTH, in_.Byte()); break;
      // The slant is a signed byte: its low 8 bits are the cell's.
      case PageRecord::Italic: SetStatus(ATTR_ITALIC, static_cast<int8_t>(in_.Byte())); break;
      case PageRecord::Width: SetStatus(ATTR_WIDTH, in_.Word()); break;
      case PageRecord::Typeface: SetStatus(ATTR_TYPEFACE, in_.Word()); break;
      case PageRecord::Edge2Type: SetLowByte(ATTR_EDGE2_TYPE, in_.Byte()); break;
      case PageRecord::Edge2Direction: SetLowByte(ATTR_EDGE2_DIRECTION, in_.Byte()); break;
      case PageRecord::FineOffset:
        fineX_ = static_cast<int16_t>(Scaled());
        fineY_ = in_.Word();
        break;
      case PageRecord::Kerning: SetStatus(ATTR_KERNING, in_.Word()); break;
      case PageRecord::Edge1Type: SetLowByte(ATTR_EDGE1_TYPE, in_.Byte()); break;
      case PageRecord::Edge1Direction: SetLowByte(ATTR_EDGE1_DIRECTION, in_.Byte()); break;
      case PageRecord::Edge1Depth: SetLowByte(ATTR_EDGE1_DEPTH, in_.Byte()); break;
      case PageRecord::Logo: PlaceLogo(in_.Byte()); break;
      case PageRecord::Edge1Blur: SetLowByte(ATTR_EDGE1_BLUR, in_.Byte()); break;
      case PageRecord::Edge2Blur: SetLowByte(ATTR_EDGE2_BLUR, in_.Byte()); break;
      case PageRecord::Edge2Depth: SetLowByte(ATTR_EDGE2_DEPTH, in_.Byte()); break;
      case PageRecord::ShadowSelect: ShadowSelect(in_.Byte()); break;
      case PageRecord::ShadowOffset: {
        const int8_t h = static_cast<int8_t>(in_.Byte());
        const int8_t v = static_cast<int8_t>(in_.Byte());
        if (shadowSelect_ == 2) {
          SetStatus(ATTR_SHADOW2_X, h);
          SetStatus(ATTR_SHADOW2_Y, v);
        } else if (shadowSelect_ == 1) {
          SetStatus(ATTR_SHADOW1_X, h);
          SetStatus(ATTR_SHADOW1_Y, v);
        }
        break;
      }
      case PageRecord::PageDuration: s.pageDuration = in_.Word(); break;
      case PageRecord::InsertMode: SetLowByte(ST_INSERT_MODE, in_.Byte()); break;
      case PageRecord::LowerThird: SetLowByte(ST_LOWER_THIRD, in_.Byte()); break;
      case PageRecord::MarginsShown: SetLowByte(ST_MARGINS_SHOWN, in_.Byte()); break;
      case PageRecord::TabsShown: SetLowByte(ST_TABS_SHOWN, in_.Byte()); break;
      case PageRecord::Format: format_ = in_.Byte(); break;
      case PageRecord::TabStops: TabStops(); break;
      case PageRecord::Margins:
        ForgetLowerThirdMargin();  // the file's margins are the plain ones
        s.topMargin = in_.Word();
        s.bottomMargin = in_.Word();
        s.leftMargin = static_cast<int16_t>(Scaled());
        s.rightMargin = static_cast<int16_t>(Scaled());
        break;
      case PageRecord::UnusedLong2A:
      case PageRecord::UnusedLong2B: (void)in_.Long(); break;
      case PageRecord::PageDurationLowByte:
        s.pageDuration = static_cast<int16_t>((s.pageDuration & ~0xFF) | in_.Byte());
        break;
      case PageRecord::DwellDuration: SetStatus(ST_DWELL, in_.Word()); break;
      case PageRecord::PageType: s.pageType = static_cast<int16_t>((s.pageType & ~0xFF) | in_.Byte()); break;
      case PageRecord::PagesDirectory: TextEntry(ST_PAGES_DIRECTORY); break;
      case PageRecord::TypefacesDirectory: TextEntry(ST_FIRST_DIRECTORY); break;
      case PageRecord::PageListName: TextEntry(ST_PAGE_LIST_NAME); break;
      case PageRecord::ProjectName: TextEntry(ST_PROJECT_NAME); break;
      case PageRecord::UnusedString34:
      case PageRecord::UnusedString35: in_.SkipString(); break;
      case PageRecord::PictureDirectory: PictureDirectories(); break;
      case PageRecord::BackgroundName: Background(); break;
      case PageRecord::UnusedSlotName38:
      case PageRecord::UnusedSlotName3A:
        (void)in_.Word();
        in_.SkipString();
        break;
      case PageRecord::TypefaceSlotName: {
        const int32_t n = in_.Word();
        SlotPath(n >= 1 && n <= kTypefaceSlotCount ? n - 1 : -1);
        break;
      }
      case PageRecord::PictureSlotName: {
        const int32_t n = in_.Word();
        SlotPath(n >= 1 && n <= 4 ? kFirstPictureSlot - 1 + n : -1);
        break;
      }
      case PageRecord::ColourItem: Colour(); break;
      case PageRecord::UnusedWordList:
      case PageRecord::BackgroundMode: {
        const uint8_t n = in_.Byte();
        for (uint32_t i = 0; i < n; ++i) {
          const int16_t w = in_.Word();
          if (code == PageRecord::BackgroundMode && i == 0) SetStatus(ST_BACKGROUND_OPTION, w);
        }
        break;
      }
      case PageRecord::RowLayout: RowLayout(); break;
      // Single bytes read and dropped.
      case PageRecord::UnusedByte0A:
      case PageRecord::Blur:
      case PageRecord::UnusedByte16:
      case PageRecord::UnusedByte17:
      case PageRecord::UnusedByte1A:
      case PageRecord::UnusedByte21:
      case PageRecord::UnusedByte23:
      case PageRecord::UnusedByte26: (void)in_.Byte(); break;
      // Single words read and dropped.
      case PageRecord::Rotation:
      case PageRecord::UnusedWord07:
      case PageRecord::UnusedWord0C:
      case PageRecord::UnusedWord0D:
      case PageRecord::UnusedWord0E:
      case PageRecord::UnusedWord1C:
      case PageRecord::UnusedWord1F:
      case PageRecord::UnusedWord2E:
      default: (void)in_.Word(); break;
    }
  }

  // Bits 2-3 choose the shadow that the next ShadowOffset sets, bits 0-1 are
  // its shape.
  void ShadowSelect(uint8_t sel) {
    const uint8_t choice = sel & kShadowChoiceMask;
    shadowSelect_ = choice == kShadowChoiceSecond ? 2 : choice == kShadowChoiceFirst ? 1 : 0;
    if (shadowSelect_ == 2) SetLowByte(ATTR_SHADOW2_SHAPE, sel & kShadowShapeMask);
    if (shadowSelect_ == 1) SetLowByte(ATTR_SHADOW1_SHAPE, sel & kShadowShapeMask);
  }

  void Finish() {
    EngineState& s = Shared();
    TypefaceMemory& tm = Typefaces();
    ReleaseUnusedPictureSlots();  // and compacts
    // On a page whose rows all belong to other layers the text layer has no
    // first row: the cursor goes to the first row there is.
    PlaceCursor(CursorRowForLayer(0), 0);
    for (int32_t slot = 0; slot < kTypefaceSlotCount; ++slot) {
      if (tm.slots[static_cast<size_t>(slot)].data == nullptr) LoadSlotFile(tm, slot, ".FAC");
    }
    if (presetsChanged_) CallBack(CB_STYLES_TYPEFACE, -1, nullptr);
    SyncLowerThird();
    LayoutRows(0, -1);  // gives row 0 the text layer when no row has it
    SetCurrentLayer(std::max<int32_t>(Row(s.cursorRow).layer, 0));
    if (backgroundChanged_)
      page_link::LoadBackground(StatusText(ST_BACKGROUND_FILE), StatusValue(ST_BACKGROUND_OPTION));
    SetStatus(ST_DISPLAY_TYPE, s.pageType);
    SetStatus(ST_DURATION, s.pageDuration);
    CallBack(CB_PAGE_LOADED, 0, nullptr);
  }

  StreamSource in_;
  uint8_t format_ = kPlainFormat;
  int32_t shadowSelect_ = 2;  // 2, 1, or 0 for none
  bool presetsChanged_ = false;
  bool backgroundChanged_ = false;
  bool storeFull_ = false;     // the cell store had no block for a character
  bool fullReported_ = false;  // "TEXT BUFFER FULL" has been shown by this read
  int32_t row_ = 0;
  int32_t col_ = 0;
  int16_t fineX_ = 0;
  int16_t fineY_ = 0;
};

}  // namespace

ColourRecord ColourFromLuma(uint8_t luma, uint8_t redDifference, uint8_t blueDifference, uint8_t opacity) {
  // Products' high halves with rounding toward minus infinity (arithmetic shifts).
  const int32_t y = std::max(luma - 16, 0);
  const int32_t l = (291 * y) >> 8;
  const int32_t v = redDifference - 128;
  const int32_t u = blueDifference - 128;
  const int32_t red = l + v + ((30753 * v) >> 16);
  const int32_t blue = l + u + ((29493 * 2 * u) >> 16);
  const int32_t green = l + ((46072 * l) >> 16) - ((6357 * blue) >> 15) - ((16679 * 2 * red) >> 16);
  auto clamp = [](int32_t c) { return static_cast<uint8_t>(std::clamp(c, 0, 255)); };
  return ColourRecord{clamp(red), clamp(green), clamp(blue), opacity, 255, 0};
}

int32_t ReadPageStream(EngineFile& file) { return StreamReader(file).Run(); }

}  // namespace quillion
