// Key codes, modifier masks and layout constants of the interface kit.
#ifndef KIT_INTERFACE_DEFS_H
#define KIT_INTERFACE_DEFS_H

#include <GraphicsDefs.h>

// The first byte a key-down carries for the special keys.
enum {
    // The control-character values: these keys put the same byte in a key-down as the ASCII
    // control characters do.
    B_BACKSPACE = 0x08,
    B_RETURN = 0x0a,
    // Equal to B_RETURN, so a switch cannot hold a case for both, and the byte alone does not tell
    // the two keys apart.
    B_ENTER = 0x0a,
    B_SPACE = 0x20,
    B_TAB = 0x09,
    B_ESCAPE = 0x1b,
    B_SUBSTITUTE = 0x1a,

    // The arrows are four consecutive values, ending just below B_SPACE at 0x20.
    B_LEFT_ARROW = 0x1c,
    B_RIGHT_ARROW = 0x1d,
    B_UP_ARROW = 0x1e,
    B_DOWN_ARROW = 0x1f,

    B_INSERT = 0x05,
    B_DELETE = 0x7f,
    B_HOME = 0x01,
    B_END = 0x04,
    B_PAGE_UP = 0x0b,
    B_PAGE_DOWN = 0x0c,

    B_FUNCTION_KEY = 0x10
};

enum {
    // One bit each, so a state is an OR of masks and is tested with &.
    B_SHIFT_KEY = 0x00000001,
    B_COMMAND_KEY = 0x00000002,
    B_CONTROL_KEY = 0x00000004,
    B_CAPS_LOCK = 0x00000008,
    B_SCROLL_LOCK = 0x00000010,
    B_NUM_LOCK = 0x00000020,
    B_OPTION_KEY = 0x00000040,
    B_MENU_KEY = 0x00000080,
    // Separate bits from the side-neutral masks above: testing 0x100 alone misses the right shift
    // key.
    B_LEFT_SHIFT_KEY = 0x00000100,
    B_RIGHT_SHIFT_KEY = 0x00000200,
    B_LEFT_COMMAND_KEY = 0x00000400,
    B_RIGHT_COMMAND_KEY = 0x00000800,
    B_LEFT_CONTROL_KEY = 0x00001000,
    B_RIGHT_CONTROL_KEY = 0x00002000,
    B_LEFT_OPTION_KEY = 0x00004000,
    B_RIGHT_OPTION_KEY = 0x00008000
};

enum {
    // Bits too: primary and secondary together are 0x03.
    B_PRIMARY_MOUSE_BUTTON = 0x01,
    B_SECONDARY_MOUSE_BUTTON = 0x02,
    B_TERTIARY_MOUSE_BUTTON = 0x04
};

enum border_style { B_PLAIN_BORDER, B_FANCY_BORDER, B_NO_BORDER };

enum orientation { B_HORIZONTAL, B_VERTICAL };

enum alignment { B_ALIGN_LEFT, B_ALIGN_RIGHT, B_ALIGN_CENTER };

#endif
