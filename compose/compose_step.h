// The composition call of the on-air engine: one bounded step of composing
// the page in one of three modes, answering whether more is to be done.
//
// Whole-page mode renders and composes the page's first screen through the
// row scheduler and the scanline pass, one idle step per call. Cell-images
// mode only renders the images of the rows that hold something (their
// scanlines are composed later, by whole-page calls). Crawl mode lays the
// one long line of a crawl page out as a stack of picture-wide strips: strip
// 0 is the line in place, strip k >= 1 shows the part of the line that
// starts k picture widths in and lies in the frame buffer's off-screen lines,
// from the raster height down, one pitch (the row's height plus one) apart.
#pragma once

#include <cstdint>

namespace quillion {

enum class ComposeMode : int32_t { WholePage = 0, CellImagesOnly = 1, Crawl = 2 };

// What a composition call answers.
enum class ComposeResult : int32_t {
  Done = 0,
  DrawingCheckFailed = 1,  // the engine's drawing check refused; it never does in this system
  MoreWork = 3,
  LineStoreFull = 4,  // the next crawl strip would reach past the frame buffer's last line
};

// A crawl's strips drawn when the line has ended within the last one.
inline constexpr int32_t kCrawlStripsDone = 30000;

// The mode a page type is composed in: crawl pages by strips, every other
// type (row reveals included, which play as a cut) as a whole page.
[[nodiscard]] ComposeMode ModeForPageType(int32_t pageType);

// One composition call.
[[nodiscard]] ComposeResult ComposeStep(ComposeMode mode);

// Composition calls while they answer MoreWork (bounded, so that a broken
// scheduler cannot hang the engine); the last answer.
ComposeResult ComposeUntilSettled(ComposeMode mode);

// Forgets the crawl layout: the next crawl call starts a new one.
void ResetCrawlLayout();

// The first line of crawl strip k as the layout places it (strip 0: the
// line's own top), and the line pitch between strips.
[[nodiscard]] int32_t CrawlStripTop(int32_t strip);

// The page's first screen is rendered and composed: no row is still to be
// rendered and no scanline of the raster to be composed or looked at.
[[nodiscard]] bool FirstScreenComposed();

// The scanlines first..last (clipped to the frame buffer) give up their
// LineBuffers and show their background, with nothing left to do.
void ReleaseScanlines(int32_t first, int32_t last);

}  // namespace quillion
