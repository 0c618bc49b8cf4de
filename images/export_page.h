// What every export writer reads: the finished page in the display picture,
// one raster-sized piece at a time.
//
// An export runs inside an ExportGuard, which takes the editing aids off the
// page (tab-stop and margin markers, a background picture that has no file
// behind it), composes everything still pending and copies it into the
// display picture, and puts the aids back afterwards.
//
// The ExportSource then lays the page out for writing. A still page is one
// piece: the raster. A roll is written from its first row, however far the
// editor has scrolled it, in pieces of the raster's height: after each piece
// the text moves up by one raster height and is composed again. A crawl is
// the one long row put at the left margin and written in pieces of the
// raster's width: after each piece the row moves left by one raster width.
// When the source is done with, the roll's text and the crawl's row are back
// where they were.
#pragma once

#include <cstdint>

namespace quillion {

class ExportGuard {
 public:
  ExportGuard();
  ~ExportGuard();
  ExportGuard(const ExportGuard&) = delete;
  ExportGuard& operator=(const ExportGuard&) = delete;

 private:
  int32_t marginsShown_ = 0;
  int32_t tabsShown_ = 0;
  bool backgroundHidden_ = false;
};

// Composes every pending row and copies every pending scanline into the
// display picture, until nothing is pending.
void SettlePage();

enum class ExportLayout : int32_t { Still, Roll, Crawl };

class ExportSource {
 public:
  // Lays the page out from its start (see above); piece 0 is composed.
  // Without pieces every page is taken as a still page: the raster as it
  // stands.
  explicit ExportSource(bool pieces);
  ~ExportSource();
  ExportSource(const ExportSource&) = delete;
  ExportSource& operator=(const ExportSource&) = delete;

  ExportLayout layout() const { return layout_; }
  int32_t width() const { return width_; }    // the raster width W
  int32_t height() const { return height_; }  // the raster height H
  // Rows of the whole picture: H for a still page; for a roll the bottom of
  // its lowest text row, at least H; for a crawl its strips times H.
  int32_t totalHeight() const { return totalHeight_; }
  // A crawl's x after its last character (L) and its length with the right
  // margin's width added, which decides the strips; 0 on other pages.
  int32_t crawlEnd() const { return crawlEnd_; }
  int32_t crawlLength() const { return crawlLength_; }

  // The piece in the display picture now (0 = the first).
  int32_t piece() const { return piece_; }
  // Moves the page on by one piece and composes it. The source's figures
  // stay as they are; what moves is the page, so a writer handed the source
  // read-only can still walk it.
  void NextPiece() const;
  // Row y of the piece, counted from the top: W pixels of blue, green, red
  // and key, the colour premultiplied by the key.
  [[nodiscard]] const uint32_t* RowFromTop(int32_t y) const;

 private:
  ExportLayout layout_ = ExportLayout::Still;
  int32_t width_ = 0, height_ = 0;
  int32_t totalHeight_ = 0;
  int32_t crawlEnd_ = 0, crawlLength_ = 0;
  mutable int32_t piece_ = 0;
  int32_t savedLeft_ = 0;  // a crawl row's Left before the export
};

// The VmClip writer: the page as a clip for the outside VM system, with its
// VM.INI entry and notice. 0, or -1 after a reported error.
[[nodiscard]] int32_t ExportVmClip(const ExportSource& source, const char* path);

}  // namespace quillion
