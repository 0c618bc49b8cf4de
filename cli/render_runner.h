// "quillion-cli render": opens pages as the desktop would, composes each
// completely and exports it as a picture or clip file, several pages at once
// in processes of their own.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace quillion {

struct RenderOptions {
  std::vector<std::string> pages;  // the page files (".PAG"), in the order reported
  std::string projectPath;         // the project (".SET"); empty: no typefaces
  std::string settingsPath;        // the program settings file; missing means empty settings
  // A picture file (one page, ending in .png, .bmp, .tga or .vm in any
  // case), or a directory that receives <page name>.<format> per page.
  std::string out;
  std::string format = "png";  // the extension written into a directory
  int32_t jobs = 0;            // pages rendered at once; 0: one per core
};

// Where each page goes: OUT itself when it names one picture file, else
// OUT/<page name>.<format>, the page name being the page file's name up to
// its first '.'. False with a reason when OUT names one file for several
// pages, or when two pages would be written to the same file.
[[nodiscard]] bool RenderTargets(const RenderOptions& options, std::vector<std::string>& targets, std::string& reason);

// Whether text (a --format value) is one of the picture formats the
// exporter writes.
[[nodiscard]] bool IsRenderFormat(const std::string& text);

// Renders every page and reports each on its own line of out, in the order
// given: "ok PAGE -> OUT" or "failed PAGE: reason". The exit status: 0; 1
// when any page failed (a process that crashed or was killed included), or
// when the output directory cannot be made; 2 when the targets cannot be
// named (RenderTargets' reasons, on err).
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err);

}  // namespace quillion
