// The pictures of the toolbar's tools, drawn at whatever size the toolbar
// asks for. With a picture each tool takes a small square instead of the
// width of its name, so that the whole toolbar fits an 800-pixel window.
#pragma once

#include <QIcon>
#include <cstdint>

namespace quillion {

// The picture of the tool with a menu command id (New Page, Open Page, Save
// Page, Cut, Copy, Paste, Undo and the four layer justifications); a null
// icon for any other id.
QIcon ToolIcon(int32_t id);

}  // namespace quillion
