// The page leaves the system as a picture: PAGE_EXPORT writes the composed
// page to a picture or clip file, PAGE_EXPORT_WRITE its thumbnail.
//
// Both run inside the page command group; the entry point hands them these
// two codes, since writing pictures lies above the page files.
#pragma once

#include <cstdint>

namespace quillion {

// PAGE_EXPORT: the composed page into the file at path, its format chosen
// by the path's extension. 0, or -1 after a reported error.
int32_t ExportPage(const char* path);
// PAGE_EXPORT_WRITE: the page's thumbnail into the file at path. 0.
int32_t WriteThumbnail(const char* path);

}  // namespace quillion
