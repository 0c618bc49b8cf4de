// The main window's menu tables: every item with its text and status text,
// the items that send one engine command, and the accelerators.
#pragma once

#include <QKeyCombination>
#include <cstdint>
#include <span>

#include "core/commands.h"

namespace quillion {

// A menu item: its id, its text exactly as the menu shows it, its status
// text and tool tip, and whether this build carries it out (items whose
// dialogs or engine parts come later stay disabled).
struct MenuItem {
  int32_t id;
  const char* text;
  const char* status;
  bool built;
};

// Items that send one engine command.
struct DirectCommand {
  int32_t id;
  FunctionCode code;
};

// The accelerator table.
struct Accelerator {
  int32_t id;
  QKeyCombination keys;
};

// The items of the menus, in no particular order, and those of Move Text.
std::span<const MenuItem> MenuItems();
std::span<const MenuItem> MoveTextItems();
std::span<const DirectCommand> DirectCommands();
std::span<const Accelerator> Accelerators();

}  // namespace quillion
