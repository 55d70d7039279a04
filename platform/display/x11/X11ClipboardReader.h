// Keeps the kit's copy of the desktop clipboard's text current on an X server, on a thread
// and a connection of its own: the server tells it each time another program takes the
// clipboard, and it reads the text then, so that nothing the windows or the main thread
// wait for waits on another program. An owner that never answers costs only this thread a
// bounded wait; nothing is pasted then, and the clipboard stays that program's.
#ifndef X11_CLIPBOARD_READER_H
#define X11_CLIPBOARD_READER_H

#include <memory>
#include <string>
#include <thread>

namespace BPrivate {

class DisplayClipboard;

class X11ClipboardReader {
public:
    // NULL when the server cannot tell of clipboard changes (no XFixes) or the thread
    // cannot start; the caller then reads the clipboard its own way. What it reads goes to
    // `clipboard`, which outlives the reader.
    static std::unique_ptr<X11ClipboardReader> Start(const char* display,
                                                     DisplayClipboard& clipboard);
    ~X11ClipboardReader();
    X11ClipboardReader(const X11ClipboardReader&) = delete;
    X11ClipboardReader& operator=(const X11ClipboardReader&) = delete;

    // The most text kept of one clipboard: a field takes far less. The rest of a larger
    // one is still taken from its owner, so that its transfer ends.
    static const size_t kMostBytes = 1 << 20;

private:
    explicit X11ClipboardReader(DisplayClipboard& clipboard);
    void _Run();
    // The clipboard's text as UTF-8, read before `deadline` (milliseconds on the monotonic
    // clock); false when there is none or it did not come in time.
    bool _Read(std::string* text, long long deadline);
    // Waits for an event of the type, until the deadline or until the reader is stopped.
    bool _WaitFor(int type, long long deadline, void* event);

    DisplayClipboard& fClipboard;
    struct Handles;
    std::unique_ptr<Handles> fX;
    // The clipboard changed again while it was being read.
    bool fMissed = false;
    int fStop[2] = {-1, -1};
    std::thread fThread;
};

} // namespace BPrivate

#endif
