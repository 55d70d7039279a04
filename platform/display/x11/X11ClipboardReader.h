// Reads the desktop clipboard's text on an X server when a view pastes, on a thread and a
// connection of its own, so that nothing a window or the main thread waits for waits on
// another program. Each paste asks the owner afresh, under a property and a timestamp of
// its own; an owner that refuses, dies or does not answer in time fails that paste alone.
#ifndef X11_CLIPBOARD_READER_H
#define X11_CLIPBOARD_READER_H

#include "../../support/Mutex.h"

#include "../../interface/Display.h"

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <thread>

namespace BPrivate {

class X11ClipboardReader {
public:
    // NULL when the display cannot be opened or the thread cannot start; the caller then
    // reads the clipboard its own way. Answers go to `clipboard`, which outlives the reader.
    static std::unique_ptr<X11ClipboardReader> Start(const char* display,
                                                     DisplayClipboard& clipboard);
    ~X11ClipboardReader();
    X11ClipboardReader(const X11ClipboardReader&) = delete;
    X11ClipboardReader& operator=(const X11ClipboardReader&) = delete;

    // Any thread, without waiting: the paste is answered from the reader's thread.
    void Paste(const PasteRequest& request);

    // The most text kept of one clipboard: a field takes far less. The rest of a larger
    // one is still taken from its owner, so that its transfer ends.
    static const size_t kMostBytes = 1 << 20;

private:
    struct Handles;

    explicit X11ClipboardReader(DisplayClipboard& clipboard);
    void _Run();
    // The present owner's text as UTF-8; false when there is none or it did not come in time.
    bool _Read(std::string* text);
    // The owner's answer for one target: text, a refusal (or no text), or no answer.
    enum Outcome { kText, kRefused, kFailed };
    Outcome _Convert(unsigned long target, unsigned long time, std::string* text);
    // The owner's text taken from the property, in parts when it is large.
    Outcome _Take(unsigned long target, std::string* text);
    // The server's time now, which a request names so that no older answer passes for it.
    bool _ServerTime(unsigned long* time);
    // Waits for an event of the type, until the deadline or until the reader is stopped.
    bool _WaitFor(int type, long long deadline, void* event);
    void _Drain();

    DisplayClipboard& fClipboard;
    std::unique_ptr<Handles> fX;
    // Written to for each paste and to stop the thread.
    int fWake[2] = {-1, -1};
    std::atomic<bool> fStopping{false};
    ShortMutex fMutex;
    std::deque<PasteRequest> fPastes GUARDED_BY(fMutex);
    std::thread fThread;
};

} // namespace BPrivate

#endif
