/*
 * Builds, as JSON text, the requests that the display sends to the page. Those about a window
 * start from head(), which leaves the object open after the operation and the id, so each caller
 * adds its own fields and the closing brace. Text that comes from outside goes through quoted();
 * the operation names are inserted as they are and so must need no escaping.
 */
#include "PageRequest.h"

#include "../../interface/Utf8.h"

#include <cstdio>

namespace BPrivate {

// A JSON string; well-formed UTF-8 is carried as it is.
static std::string quoted(const std::string& raw) {
    std::string text = valid_utf8(raw.data(), static_cast<int32>(raw.size()));
    std::string out = "\"";
    // Works byte by byte: the bytes of a multi-byte character are 0x80 or above and pass
    // unchanged. The unsigned cast matters where char is signed, as such bytes would otherwise
    // count as below 0x20.
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

static std::string head(const char* op, uint32 window) {
    return std::string("{\"op\":\"") + op + "\",\"id\":" + std::to_string(window);
}

std::string create_request(uint32 window, const WindowSpec& spec) {
    bool titled = spec.look != B_NO_BORDER_WINDOW_LOOK && spec.look != B_BORDERED_WINDOW_LOOK;
    auto flag = [](bool value) { return value ? "true" : "false"; };
    // The frame's right and bottom edges are inclusive, hence the + 1: left 0 and right 99 give a
    // width of 100.
    return head("create", window) + ",\"title\":" + quoted(spec.title) +
           ",\"x\":" + std::to_string(static_cast<int32>(spec.frame.left)) +
           ",\"y\":" + std::to_string(static_cast<int32>(spec.frame.top)) +
           ",\"width\":" + std::to_string(spec.frame.IntegerWidth() + 1) +
           ",\"height\":" + std::to_string(spec.frame.IntegerHeight() + 1) +
           ",\"titled\":" + flag(titled) +
           ",\"closable\":" + flag((spec.flags & B_NOT_CLOSABLE) == 0) +
           ",\"movable\":" + flag((spec.flags & B_NOT_MOVABLE) == 0) +
           ",\"modal\":" + flag(spec.feel == B_MODAL_APP_WINDOW_FEEL) + "}";
}

std::string window_request(const char* op, uint32 window, uint32 other) {
    return head(op, window) + ",\"other\":" + std::to_string(other) + "}";
}

std::string title_request(uint32 window, const std::string& title) {
    return head("title", window) + ",\"title\":" + quoted(title) + "}";
}

std::string move_request(uint32 window, int32 x, int32 y) {
    return head("move", window) + ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           "}";
}

std::string clipboard_request(const std::string& text) {
    return "{\"op\":\"clipboard\",\"text\":" + quoted(text) + "}";
}

} // namespace BPrivate
