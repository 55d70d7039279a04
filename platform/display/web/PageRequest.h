// The requests the page's script carries out on its windows, each one JSON object.
#ifndef PAGE_REQUEST_H
#define PAGE_REQUEST_H

#include "../../interface/Display.h"

#include <string>

namespace BPrivate {

// A canvas of the window's content size, in a frame with a title bar unless the look has
// none, a close box unless the flags forbid it; a modal window stays in front while shown.
std::string create_request(uint32 window, const WindowSpec& spec);
// "show", "hide", "raise", "destroy"; `other` is the window a shown one is modal to.
std::string window_request(const char* op, uint32 window, uint32 other = 0);
std::string title_request(uint32 window, const std::string& title);
std::string move_request(uint32 window, int32 x, int32 y);
std::string clipboard_request(const std::string& text);

} // namespace BPrivate

#endif
