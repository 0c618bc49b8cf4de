// The engine's command codes.
//
// Every action of the operator reaches the engine as one call of UI_Command
// with a 16-bit function code. The high byte is the command group, the low
// byte the function within it. The numbers are fixed: the desktop shell, the
// command-line tool and stored scripts all depend on them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillion {

using FunctionCode = int32_t;

inline constexpr int32_t kGroupCount = 11;
constexpr int32_t CommandGroup(FunctionCode code) { return code >> 8; }

// Group 0: system.
inline constexpr FunctionCode SYS_IDLE = 0x000;
inline constexpr FunctionCode SYS_START = 0x001;
inline constexpr FunctionCode SYS_SHOW_CURSOR = 0x002;
inline constexpr FunctionCode SYS_HIDE_CURSOR = 0x003;
inline constexpr FunctionCode SYS_SHUTDOWN = 0x004;
inline constexpr FunctionCode SYS_LOAD_SEQUENCE_LIST = 0x005;
inline constexpr FunctionCode SYS_CLICK = 0x006;
inline constexpr FunctionCode SYS_DRAG = 0x007;
inline constexpr FunctionCode SYS_REDRAW = 0x008;
inline constexpr FunctionCode SYS_PICK_COLOR = 0x009;
inline constexpr FunctionCode SYS_LAYER_FIRST_ROW = 0x00A;
inline constexpr FunctionCode SYS_CURSOR_EXTENT = 0x00B;

// Group 1: keyboard and cursor.
inline constexpr FunctionCode KEY_CHAR = 0x100;
inline constexpr FunctionCode KEY_HOME = 0x101;
inline constexpr FunctionCode KEY_END = 0x102;
inline constexpr FunctionCode KEY_UP = 0x103;
inline constexpr FunctionCode KEY_DOWN = 0x104;
inline constexpr FunctionCode KEY_LEFT = 0x105;
inline constexpr FunctionCode KEY_RIGHT = 0x106;
inline constexpr FunctionCode KEY_PAGE_UP = 0x107;
inline constexpr FunctionCode KEY_PAGE_DOWN = 0x108;
inline constexpr FunctionCode KEY_BACKSPACE = 0x109;
inline constexpr FunctionCode KEY_TAB = 0x10A;
inline constexpr FunctionCode KEY_ENTER = 0x10B;
inline constexpr FunctionCode KEY_SAVE_ANCHOR = 0x10C;
inline constexpr FunctionCode KEY_RESTORE_ANCHOR = 0x10D;
inline constexpr FunctionCode KEY_LAYER_AT = 0x10E;
inline constexpr FunctionCode KEY_SELECT_LAYER = 0x10F;

// Group 2: text editing.
inline constexpr FunctionCode EDIT_ERASE_TO_ROW_END = 0x200;
inline constexpr FunctionCode EDIT_ERASE_PAGE = 0x201;
inline constexpr FunctionCode EDIT_ERASE_TO_PAGE_END = 0x202;
inline constexpr FunctionCode EDIT_NEW_PAGE = 0x203;
inline constexpr FunctionCode EDIT_INSERT_SPACE = 0x204;
inline constexpr FunctionCode EDIT_INSERT_ROW = 0x205;
inline constexpr FunctionCode EDIT_DELETE_ROW = 0x206;
inline constexpr FunctionCode EDIT_DELETE_WORD = 0x207;
inline constexpr FunctionCode EDIT_WRAP_WORD = 0x208;
inline constexpr FunctionCode EDIT_WRAP_ROW = 0x209;
inline constexpr FunctionCode EDIT_WRAP_TO_PAGE_END = 0x20A;
inline constexpr FunctionCode EDIT_WRAP_PAGE = 0x20B;
inline constexpr FunctionCode EDIT_UNWRAP_WORD = 0x20C;
inline constexpr FunctionCode EDIT_UNWRAP_ROW = 0x20D;
inline constexpr FunctionCode EDIT_UNWRAP_TO_PAGE_END = 0x20E;
inline constexpr FunctionCode EDIT_UNWRAP_PAGE = 0x20F;
inline constexpr FunctionCode EDIT_SPLIT_ROW = 0x210;
inline constexpr FunctionCode EDIT_DELETE_SELECTION = 0x211;
inline constexpr FunctionCode EDIT_LAYER_HAS_TEXT = 0x212;
inline constexpr FunctionCode EDIT_CLEAR_LAYER = 0x213;

// Group 3: page properties and page files.
inline constexpr FunctionCode PAGE_OPEN = 0x300;
inline constexpr FunctionCode PAGE_SAVE = 0x301;
inline constexpr FunctionCode PAGE_SAVE_AS = 0x302;
inline constexpr FunctionCode PAGE_TAKE_DURATION = 0x303;
inline constexpr FunctionCode PAGE_TAKE_DISPLAY_TYPE = 0x304;
inline constexpr FunctionCode PAGE_MAKE_ROLL = 0x305;
inline constexpr FunctionCode PAGE_MAKE_CRAWL = 0x306;
inline constexpr FunctionCode PAGE_EXPORT = 0x307;
inline constexpr FunctionCode PAGE_EXPORT_WRITE = 0x308;

// Group 4: attributes and preset styles.
inline constexpr FunctionCode ATTR_APPLY = 0x400;
inline constexpr FunctionCode ATTR_GRAB = 0x401;
inline constexpr FunctionCode ATTR_STEP = 0x402;
inline constexpr FunctionCode ATTR_SET_SCOPE = 0x403;
inline constexpr FunctionCode STYLE_STORE = 0x404;
inline constexpr FunctionCode STYLE_APPLY = 0x405;
inline constexpr FunctionCode STYLE_DRAW_SAMPLE = 0x406;
inline constexpr FunctionCode ATTR_SCALE_BEGIN = 0x407;
inline constexpr FunctionCode ATTR_SCALE_TO = 0x408;
// The colour panels' way into the engine's colours: a current colour record
// (value: colour attribute 24..35) or a palette entry (value: 0..63), data a
// ColourRecord. Other values change nothing.
inline constexpr FunctionCode ATTR_SET_COLOUR = 0x409;
inline constexpr FunctionCode ATTR_SET_PALETTE_ENTRY = 0x40A;

// Group 5: positioning and justification.
inline constexpr FunctionCode POS_CENTER_ROW = 0x500;
inline constexpr FunctionCode POS_CENTER_PAGE_HORIZONTAL = 0x501;
inline constexpr FunctionCode POS_CENTER_TO_PAGE_END = 0x502;
inline constexpr FunctionCode POS_CENTER_PAGE = 0x503;
inline constexpr FunctionCode POS_CENTER_PAGE_VERTICAL = 0x504;
inline constexpr FunctionCode POS_CENTER_LAYER = 0x505;
inline constexpr FunctionCode POS_CENTER_LAYER_VERTICAL = 0x506;
inline constexpr FunctionCode POS_CENTER_LAYER_HORIZONTAL = 0x507;
inline constexpr FunctionCode POS_ROW_LEFT = 0x508;
inline constexpr FunctionCode POS_ROW_RIGHT = 0x509;
inline constexpr FunctionCode POS_ROW_BOTH = 0x50A;
inline constexpr FunctionCode POS_PAGE_LEFT = 0x50B;
inline constexpr FunctionCode POS_PAGE_RIGHT = 0x50C;
inline constexpr FunctionCode POS_PAGE_BOTH = 0x50D;
inline constexpr FunctionCode POS_PAGE_TOP = 0x50E;
inline constexpr FunctionCode POS_PAGE_BOTTOM = 0x50F;
inline constexpr FunctionCode POS_LAYER_LEFT = 0x510;
inline constexpr FunctionCode POS_LAYER_RIGHT = 0x511;
inline constexpr FunctionCode POS_LAYER_BOTH = 0x512;
inline constexpr FunctionCode POS_LAYER_TOP = 0x513;
inline constexpr FunctionCode POS_LAYER_BOTTOM = 0x514;
inline constexpr FunctionCode POS_SPACING_ROW = 0x515;
inline constexpr FunctionCode POS_SPACING_LAYER = 0x516;
inline constexpr FunctionCode POS_SPACING_PAGE = 0x517;
inline constexpr FunctionCode POS_FINE_SHIFT = 0x518;
inline constexpr FunctionCode POS_FINE_RESET = 0x519;

// Group 6: text effects. Reserved: every code answers 0 and does nothing.
inline constexpr FunctionCode TEXT_EFFECT_FIRST = 0x600;
inline constexpr FunctionCode TEXT_EFFECT_LAST = 0x6FF;
// Where a colour panel sends a colour for a component it does not know.
inline constexpr FunctionCode TEXT_EFFECT_COLOUR = 0x616;

// Group 7: undo and clipboard.
inline constexpr FunctionCode CLIP_UNDO = 0x700;
inline constexpr FunctionCode CLIP_COPY = 0x701;
inline constexpr FunctionCode CLIP_PASTE = 0x702;
inline constexpr FunctionCode CLIP_CAN_PASTE = 0x703;

// Group 8: on-air display. 0x80F and 0x810 are defined and do nothing.
inline constexpr FunctionCode AIR_SET_LEVEL = 0x800;
inline constexpr FunctionCode AIR_STEP = 0x801;
inline constexpr FunctionCode AIR_IS_PREPARED = 0x802;
inline constexpr FunctionCode AIR_DISPLAY_STATE = 0x803;
inline constexpr FunctionCode AIR_ENTER = 0x804;
inline constexpr FunctionCode AIR_LEAVE = 0x805;
inline constexpr FunctionCode AIR_CUE = 0x806;
inline constexpr FunctionCode AIR_TAKE = 0x807;
inline constexpr FunctionCode AIR_TAKE_NAMED = 0x808;
inline constexpr FunctionCode AIR_TAKE_NEXT = 0x809;
inline constexpr FunctionCode AIR_POLL = 0x80A;
inline constexpr FunctionCode AIR_SET_FADE_IN = 0x80B;
inline constexpr FunctionCode AIR_SET_FADE_OUT = 0x80C;
inline constexpr FunctionCode AIR_GET_FADE_IN = 0x80D;
inline constexpr FunctionCode AIR_GET_FADE_OUT = 0x80E;
inline constexpr FunctionCode AIR_RESERVED_1 = 0x80F;
inline constexpr FunctionCode AIR_RESERVED_2 = 0x810;
inline constexpr FunctionCode AIR_GET_LEVEL = 0x811;
inline constexpr FunctionCode AIR_FADE_IN = 0x812;
inline constexpr FunctionCode AIR_FADE_OUT = 0x813;

// Group 9: logos and background pictures.
inline constexpr FunctionCode IMG_LOAD_BACKGROUND = 0x900;
inline constexpr FunctionCode IMG_REMOVE_BACKGROUND = 0x901;
inline constexpr FunctionCode IMG_ADD_LOGO = 0x902;

// Group 10: project, settings, typeface files and margins.
// 0xA0B..0xA0D are defined and do nothing.
inline constexpr FunctionCode SET_SAVE_PROJECT = 0xA00;
inline constexpr FunctionCode SET_LOAD_PROJECT = 0xA01;
inline constexpr FunctionCode SET_SAVE_PAGE_LIST = 0xA02;
inline constexpr FunctionCode SET_LOAD_TYPEFACE_FNT = 0xA03;
inline constexpr FunctionCode SET_UNLOAD_TYPEFACE = 0xA04;
inline constexpr FunctionCode SET_SHOW_TABS = 0xA05;
inline constexpr FunctionCode SET_HIDE_TABS = 0xA06;
inline constexpr FunctionCode SET_SHOW_MARGINS = 0xA07;
inline constexpr FunctionCode SET_HIDE_MARGINS = 0xA08;
inline constexpr FunctionCode SET_GET_TABS = 0xA09;
inline constexpr FunctionCode SET_PUT_TABS = 0xA0A;
inline constexpr FunctionCode SET_RESERVED_1 = 0xA0B;
inline constexpr FunctionCode SET_RESERVED_2 = 0xA0C;
inline constexpr FunctionCode SET_RESERVED_3 = 0xA0D;
inline constexpr FunctionCode SET_LOWER_THIRD_ON = 0xA0E;
inline constexpr FunctionCode SET_LOWER_THIRD_OFF = 0xA0F;
inline constexpr FunctionCode SET_TOP_MARGIN_UP = 0xA10;
inline constexpr FunctionCode SET_TOP_MARGIN_DOWN = 0xA11;
inline constexpr FunctionCode SET_BOTTOM_MARGIN_UP = 0xA12;
inline constexpr FunctionCode SET_BOTTOM_MARGIN_DOWN = 0xA13;
inline constexpr FunctionCode SET_LEFT_MARGIN_LEFT = 0xA14;
inline constexpr FunctionCode SET_LEFT_MARGIN_RIGHT = 0xA15;
inline constexpr FunctionCode SET_RIGHT_MARGIN_LEFT = 0xA16;
inline constexpr FunctionCode SET_RIGHT_MARGIN_RIGHT = 0xA17;
inline constexpr FunctionCode SET_TOP_MARGIN = 0xA18;
inline constexpr FunctionCode SET_BOTTOM_MARGIN = 0xA19;
inline constexpr FunctionCode SET_LEFT_MARGIN = 0xA1A;
inline constexpr FunctionCode SET_RIGHT_MARGIN = 0xA1B;
inline constexpr FunctionCode SET_DEFAULT_MARGINS = 0xA1C;
inline constexpr FunctionCode SET_LOAD_TYPEFACE = 0xA1D;
inline constexpr FunctionCode SET_LOAD_TEXTURE = 0xA1E;

// Every named code with its name, in code order, for tools and scripts that
// address commands by name.
struct CommandName {
  std::string_view name;
  FunctionCode code;
};
std::optional<FunctionCode> CommandByName(std::string_view name);
std::string_view NameOfCommand(FunctionCode code);  // empty when unnamed
int32_t CommandNameCount();
const CommandName& CommandNameAt(int32_t index);

}  // namespace quillion
