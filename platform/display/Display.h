// The seam between the kit and a screen. The application's loop waits on the display for
// its next work; windows tell it when they show, hide and go, and publish the rectangles
// their last message changed. One implementation draws to a real screen, one to nothing.
#ifndef DISPLAY_H
#define DISPLAY_H

#include <SupportDefs.h>

#include "../interface/IntRect.h"
#include "../interface/Surface.h"

#include <vector>

namespace BPrivate {

class AppCore;
class WindowCore;

class Display {
public:
    virtual ~Display() = default;

    // The application's thread, whenever it has nothing queued: returns once a message
    // was posted to the application (or it was asked to quit), handling screen events
    // meanwhile.
    virtual void WaitForEvents(AppCore& application) = 0;
    // Any thread: something was posted to the application.
    virtual void Wake() = 0;

    // Any thread, with the window locked.
    virtual void WindowShown(WindowCore* window) = 0;
    virtual void WindowHidden(WindowCore* window) = 0;
    // The window is being destroyed; the display lets go of it before this returns.
    virtual void WindowGone(WindowCore* window) = 0;
    // The window's focus moved onto or off a text field.
    virtual void TextInputChanged(WindowCore* window) = 0;
    // The window's thread, at the end of a message: these rectangles of its surface
    // changed. The display copies what it needs before returning.
    virtual void Publish(WindowCore* window, const Surface& surface,
                         const std::vector<IntRect>& changed) = 0;
};

// Made by the display implementation the program links.
Display* create_display();

} // namespace BPrivate

#endif
