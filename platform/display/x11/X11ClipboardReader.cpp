/*
 * Reads the X clipboard's text for pastes on a thread and an X connection of its own, so asking
 * for a paste only queues it. Paste appends a request under fMutex and writes a byte to the fWake
 * pipe; _Run takes requests in order and answers or fails each one it takes through fClipboard.
 * For one request, _Read gets a server time, then tries text targets in turn, _Convert asks the
 * owner, and _Take collects the property it wrote. Once Start has launched the thread, the
 * connection and Handles are that thread's alone until the destructor has joined it.
 */
#include "X11ClipboardReader.h"

#include <OS.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

namespace BPrivate {

// Properties used in turn, each emptied before it is named: an owner that answers an
// earlier request late writes where no one reads any more.
static const int kProperties = 16;

struct X11ClipboardReader::Handles {
    ::Display* display = NULL;
    ::Window window = 0;
    Atom clipboard = 0;
    Atom utf8 = 0;
    Atom text = 0;
    Atom compound = 0;
    Atom incr = 0;
    // A property used only to make the server send an event that carries its time.
    Atom clock = 0;
    Atom properties[kProperties] = {};
    // Index of the property the next request takes, and below it the one the current request
    // named.
    int next = 0;
    Atom property = 0;
};

// How long one owner may take to answer, or to send the next part of a large text, and a
// large text all its parts; a paste that waited longer than an answer behind others is
// failed unasked. An owner still sending is not left halfway: it would serve no one else.
static const long long kAnswerMs = 1000;
static const long long kTransferMs = 20000;

// Monotonic, so setting the system's clock neither shortens nor stretches a deadline.
static long long now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Drops a character cut in two at the end.
static void trim_to_characters(std::string* text) {
    // Steps back over at most three continuation bytes, so that lead - 1 is the last character's
    // first byte. With 61 E2 82, lead stops at 2: E2 calls for three bytes and two are there, so
    // the text is cut to 61.
    size_t lead = text->size();
    while (lead > 0 && text->size() - lead < 3 &&
           (static_cast<unsigned char>((*text)[lead - 1]) & 0xC0) == 0x80)
        lead--;
    if (lead == 0)
        return;
    unsigned char first = static_cast<unsigned char>((*text)[lead - 1]);
    size_t length = first >= 0xF0 ? 4 : (first >= 0xE0 ? 3 : (first >= 0xC0 ? 2 : 1));
    if (text->size() - (lead - 1) < length)
        text->resize(lead - 1);
}

// Checks that each lead byte is in range and is followed by its number of continuation bytes.
// Latin-1 "café" ends in E9, which calls for three bytes where one is left, so it fails and _Take
// converts it as Latin-1.
static bool is_utf8(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        unsigned char first = static_cast<unsigned char>(bytes[at]);
        size_t length =
            first < 0x80
                ? 1
                : (first >= 0xC2 && first < 0xE0
                       ? 2
                       : (first >= 0xE0 && first < 0xF0 ? 3
                                                        : (first >= 0xF0 && first < 0xF5 ? 4 : 0)));
        if (length == 0 || at + length > bytes.size())
            return false;
        for (size_t next = 1; next < length; next++) {
            if ((static_cast<unsigned char>(bytes[at + next]) & 0xC0) != 0x80)
                return false;
        }
        at += length;
    }
    return true;
}

// Latin-1 codes equal Unicode's first 256, so a byte from 0x80 up becomes two: E9 gives C3 A9. The
// result can be twice as long as the input.
static std::string utf8_of_latin1(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        unsigned char code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            text += byte;
        } else {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

X11ClipboardReader::X11ClipboardReader(DisplayClipboard& clipboard) : fClipboard(clipboard) {}

// Returns NULL when the display, the pipe or the thread can't be had. The thread starts last,
// since it uses the handles without a lock.
std::unique_ptr<X11ClipboardReader> X11ClipboardReader::Start(const char* name,
                                                              DisplayClipboard& clipboard) {
    std::unique_ptr<X11ClipboardReader> reader(new X11ClipboardReader(clipboard));
    reader->fX.reset(new Handles);
    Handles& x = *reader->fX;
    x.display = XOpenDisplay(name);
    // What is made so far goes with the reader.
    if (x.display == NULL || pipe2(reader->fWake, O_CLOEXEC | O_NONBLOCK) != 0)
        return NULL;
    x.window = XCreateSimpleWindow(x.display, DefaultRootWindow(x.display), -1, -1, 1, 1, 0, 0, 0);
    // Without this mask no PropertyNotify would come, and both _ServerTime and the parts of a
    // large text wait for those.
    XSelectInput(x.display, x.window, PropertyChangeMask);
    x.clipboard = XInternAtom(x.display, "CLIPBOARD", False);
    x.utf8 = XInternAtom(x.display, "UTF8_STRING", False);
    x.text = XInternAtom(x.display, "TEXT", False);
    x.compound = XInternAtom(x.display, "COMPOUND_TEXT", False);
    x.incr = XInternAtom(x.display, "INCR", False);
    x.clock = XInternAtom(x.display, "VARNOK_CLOCK", False);
    for (int index = 0; index < kProperties; index++) {
        std::string property = "VARNOK_PASTE_" + std::to_string(index);
        x.properties[index] = XInternAtom(x.display, property.c_str(), False);
    }
    XFlush(x.display);
    try {
        reader->fThread = std::thread(&X11ClipboardReader::_Run, reader.get());
    } catch (...) {
        return NULL;
    }
    return reader;
}

X11ClipboardReader::~X11ClipboardReader() {
    if (fThread.joinable()) {
        // Set before the byte is written, so the thread, once woken, finds it. The join must come
        // before the pipe and the display are closed, as the thread uses both.
        fStopping.store(true);
        char stop = 1;
        ssize_t written = write(fWake[1], &stop, 1);
        (void)written;
        fThread.join();
    }
    for (int end : fWake) {
        if (end >= 0)
            close(end);
    }
    if (fX != NULL && fX->display != NULL)
        XCloseDisplay(fX->display);
}

// The request is queued before the wake byte is written: a thread that drains the byte then finds
// the request on its next look at the queue.
void X11ClipboardReader::Paste(const PasteRequest& request) {
    {
        ShortLock guard(fMutex);
        fPastes.push_back(request);
    }
    char paste = 1;
    // A full pipe already wakes the thread.
    ssize_t written = write(fWake[1], &paste, 1);
    (void)written;
}

// Takes events until one of the given type comes, and drops the others. Returns false at the
// deadline or when the reader is stopping. Callers check whether the event is theirs and call
// again with the same deadline, so strangers' events don't extend the wait.
bool X11ClipboardReader::_WaitFor(int type, long long deadline, void* out) {
    XEvent* event = static_cast<XEvent*>(out);
    for (;;) {
        // Events Xlib has already read don't make the socket readable, so its queue is emptied
        // before each poll.
        while (XPending(fX->display) > 0) {
            XNextEvent(fX->display, event);
            if (event->type == type)
                return true;
        }
        long long left = deadline - now_ms();
        if (left <= 0 || fStopping.load())
            return false;
        pollfd fds[2] = {{ConnectionNumber(fX->display), POLLIN, 0}, {fWake[0], POLLIN, 0}};
        // Undrained, the pipe would stay readable and poll would return at once until the
        // deadline. No paste is lost by it: _Run looks at the queue before it sleeps.
        if (poll(fds, 2, static_cast<int>(left)) > 0 && fds[1].revents != 0)
            _Drain();
    }
}

void X11ClipboardReader::_Drain() {
    // The pastes themselves wait in their queue.
    char wakes[64];
    while (read(fWake[0], wakes, sizeof(wakes)) > 0) {
    }
}

// Appending nothing leaves the property as it is, yet the server reports the change with its own
// time. The selection request needs such a time, which also tells its answer from those to earlier
// requests.
bool X11ClipboardReader::_ServerTime(unsigned long* time) {
    Handles& x = *fX;
    XChangeProperty(x.display, x.window, x.clock, XA_STRING, 8, PropModeAppend, NULL, 0);
    XFlush(x.display);
    long long deadline = now_ms() + kAnswerMs;
    XEvent event;
    do {
        if (!_WaitFor(PropertyNotify, deadline, &event))
            return false;
    } while (event.xproperty.atom != x.clock);
    *time = event.xproperty.time;
    return true;
}

X11ClipboardReader::Outcome X11ClipboardReader::_Take(unsigned long target, std::string* text) {
    Handles& x = *fX;
    bool incremental = false;
    long long end = 0;
    Atom kind = None;
    std::string bytes;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = NULL;
        // The length is in units of four bytes, rounded up. True deletes the property once it is
        // read to its end, which is what tells the owner of an incremental transfer to send the
        // next part.
        if (XGetWindowProperty(x.display, x.window, x.property, 0, (kMostBytes + 3) / 4, True,
                               AnyPropertyType, &type, &format, &count, &after, &data) != Success)
            return kFailed;
        // The first INCR value holds no text, it only announces parts. Parts of 60000 and 5000
        // bytes, then an empty one, give 65000 bytes.
        if (type == x.incr && !incremental) {
            incremental = true;
            end = now_ms() + kTransferMs;
        } else if (type != None) {
            if (format != 8 || (kind != None && type != kind)) {
                if (data != NULL)
                    XFree(data);
                return kRefused;
            }
            kind = type;
            // Past the limit, parts are still read and deleted but not kept, so the owner can
            // finish its transfer.
            if (bytes.size() < kMostBytes)
                bytes.append(reinterpret_cast<const char*>(data),
                             std::min<size_t>(count, kMostBytes - bytes.size()));
        }
        if (data != NULL)
            XFree(data);
        XFlush(x.display);
        if (!incremental || (type != x.incr && count == 0))
            break;
        // Each part has its own second, but none may pass the end of the whole transfer.
        long long next = std::min(end, now_ms() + kAnswerMs);
        XEvent event;
        do {
            if (!_WaitFor(PropertyNotify, next, &event))
                return kFailed;
        } while (event.xproperty.atom != x.property || event.xproperty.state != PropertyNewValue);
    }
    // Only text types are text; TEXT may come as any encoding, taken as UTF-8 when it is.
    if (kind == x.utf8)
        text->swap(bytes);
    else if (kind == XA_STRING)
        *text = utf8_of_latin1(bytes);
    else if (target == x.text && (kind == x.text || kind == x.compound))
        *text = is_utf8(bytes) ? bytes : utf8_of_latin1(bytes);
    else
        return kRefused;
    // Converting from Latin-1 may have grown the text past the limit again. The cut counts bytes,
    // so the trim comes after it.
    if (text->size() > kMostBytes)
        text->resize(kMostBytes);
    trim_to_characters(text);
    return kText;
}

// Asks the owner for one target. kRefused means another target may still work; kFailed means no
// usable answer came in time, or the reader is stopping.
X11ClipboardReader::Outcome X11ClipboardReader::_Convert(unsigned long target, unsigned long time,
                                                         std::string* text) {
    Handles& x = *fX;
    x.property = x.properties[x.next];
    x.next = (x.next + 1) % kProperties;
    XDeleteProperty(x.display, x.window, x.property);
    XConvertSelection(x.display, x.clipboard, target, x.property, x.window, time);
    XFlush(x.display);
    long long deadline = now_ms() + kAnswerMs;
    XEvent event;
    for (;;) {
        if (!_WaitFor(SelectionNotify, deadline, &event))
            return kFailed;
        const XSelectionEvent& answer = event.xselection;
        // An answer to an earlier request names another property or an earlier time.
        if (answer.requestor == x.window && answer.selection == x.clipboard &&
            answer.target == target && (answer.property == x.property || answer.property == None) &&
            (answer.time == time || answer.time == CurrentTime))
            break;
    }
    if (event.xselection.property == None)
        return kRefused;
    return _Take(target, text);
}

bool X11ClipboardReader::_Read(std::string* text) {
    Handles& x = *fX;
    ::Window owner = XGetSelectionOwner(x.display, x.clipboard);
    unsigned long time = 0;
    if (owner == None || !_ServerTime(&time))
        return false;
    // UTF-8 comes first since it needs no conversion. A refusal moves on to the next target, while
    // a failure ends the paste, so a silent owner isn't waited for once per target.
    for (Atom target : {x.utf8, static_cast<Atom>(XA_STRING), x.text}) {
        text->clear();
        Outcome outcome = _Convert(target, time, text);
        if (outcome == kFailed)
            return false;
        if (outcome == kText)
            // Another program took the clipboard meanwhile: the text is no longer its.
            return XGetSelectionOwner(x.display, x.clipboard) == owner;
    }
    return false;
}

void X11ClipboardReader::_Run() {
    Handles& x = *fX;
    while (!fStopping.load()) {
        // Nothing is asked of the server but for a paste; what it sends meanwhile is dropped.
        while (XPending(x.display) > 0) {
            XEvent event;
            XNextEvent(x.display, &event);
        }
        PasteRequest paste;
        bool asked = false;
        {
            // The lock covers only the queue: reading can take seconds, and Paste must not wait
            // for it.
            ShortLock guard(fMutex);
            if (!fPastes.empty()) {
                paste = fPastes.front();
                fPastes.pop_front();
                asked = true;
            }
        }
        if (asked) {
            std::string text;
            // paste.when is in microseconds, hence the factor: a request that has queued for 1.2
            // seconds fails without the owner being asked.
            if (system_time() - paste.when < kAnswerMs * 1000 && _Read(&text))
                fClipboard.AnswerPaste(paste.id, text);
            else
                fClipboard.FailPaste(paste.id);
            // Goes back to the queue without sleeping, since one drain may have taken the wake
            // bytes of several pastes.
            continue;
        }
        // No timeout: with the queue empty, only a wake byte or something from the server gives
        // the thread work.
        pollfd fds[2] = {{ConnectionNumber(x.display), POLLIN, 0}, {fWake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) > 0 && fds[1].revents != 0)
            _Drain();
    }
}

} // namespace BPrivate
