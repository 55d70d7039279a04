#include "X11ClipboardReader.h"

#include "../../interface/Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <ctime>

namespace BPrivate {

struct X11ClipboardReader::Handles {
    ::Display* display = NULL;
    ::Window window = 0;
    int fixesEvent = 0;
    Atom clipboard = 0;
    Atom utf8 = 0;
    Atom incr = 0;
    Atom property = 0;
};

// How long one owner may take to hand over its text, and a large text all its parts.
static const long long kAnswerMs = 1000;
static const long long kTransferMs = 3000;

static long long now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Drops a character cut in two at the end.
static void trim_to_characters(std::string* text) {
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

X11ClipboardReader::X11ClipboardReader(DisplayClipboard& clipboard) : fClipboard(clipboard) {}

std::unique_ptr<X11ClipboardReader> X11ClipboardReader::Start(const char* name,
                                                              DisplayClipboard& clipboard) {
    std::unique_ptr<X11ClipboardReader> reader(new X11ClipboardReader(clipboard));
    reader->fX.reset(new Handles);
    Handles& x = *reader->fX;
    x.display = XOpenDisplay(name);
    if (x.display == NULL)
        return NULL;
    // What is made so far goes with the reader.
    int error = 0;
    if (!XFixesQueryExtension(x.display, &x.fixesEvent, &error) ||
        pipe2(reader->fStop, O_CLOEXEC) != 0)
        return NULL;
    x.window = XCreateSimpleWindow(x.display, DefaultRootWindow(x.display), -1, -1, 1, 1, 0, 0, 0);
    XSelectInput(x.display, x.window, PropertyChangeMask);
    x.clipboard = XInternAtom(x.display, "CLIPBOARD", False);
    x.utf8 = XInternAtom(x.display, "UTF8_STRING", False);
    x.incr = XInternAtom(x.display, "INCR", False);
    x.property = XInternAtom(x.display, "VARNOK_CLIPBOARD", False);
    XFixesSelectSelectionInput(x.display, x.window, x.clipboard, XFixesSetSelectionOwnerNotifyMask);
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
        char stop = 1;
        ssize_t written = write(fStop[1], &stop, 1);
        (void)written;
        fThread.join();
    }
    for (int end : fStop) {
        if (end >= 0)
            close(end);
    }
    if (fX != NULL && fX->display != NULL)
        XCloseDisplay(fX->display);
}

bool X11ClipboardReader::_WaitFor(int type, long long deadline, void* out) {
    XEvent* event = static_cast<XEvent*>(out);
    for (;;) {
        while (XPending(fX->display) > 0) {
            XNextEvent(fX->display, event);
            if (event->type == type)
                return true;
            fMissed = fMissed || event->type == fX->fixesEvent + XFixesSelectionNotify;
        }
        long long left = deadline - now_ms();
        if (left <= 0)
            return false;
        pollfd fds[2] = {{ConnectionNumber(fX->display), POLLIN, 0}, {fStop[0], POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left)) > 0 && fds[1].revents != 0)
            return false;
    }
}

bool X11ClipboardReader::_Read(std::string* text, long long deadline) {
    Handles& x = *fX;
    if (XGetSelectionOwner(x.display, x.clipboard) == None)
        return false;
    XDeleteProperty(x.display, x.window, x.property);
    XConvertSelection(x.display, x.clipboard, x.utf8, x.property, x.window, CurrentTime);
    XFlush(x.display);
    XEvent event;
    do {
        if (!_WaitFor(SelectionNotify, deadline, &event))
            return false;
    } while (event.xselection.requestor != x.window);
    if (event.xselection.property == None)
        return false;

    // Parts of a large text come one at a time, each once the last is taken away.
    bool incremental = false;
    long long end = deadline;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = NULL;
        if (XGetWindowProperty(x.display, x.window, x.property, 0, (kMostBytes + 3) / 4, True,
                               AnyPropertyType, &type, &format, &count, &after, &data) != Success)
            return false;
        size_t bytes = format == 8 ? count : 0;
        if (type == x.incr && !incremental) {
            incremental = true;
            end = now_ms() + kTransferMs;
        } else if (bytes > 0 && text->size() < kMostBytes) {
            text->append(reinterpret_cast<const char*>(data),
                         std::min(bytes, kMostBytes - text->size()));
        }
        if (data != NULL)
            XFree(data);
        XFlush(x.display);
        if (!incremental || (type != x.incr && count == 0))
            break;
        do {
            if (!_WaitFor(PropertyNotify, end, &event))
                return false;
        } while (event.xproperty.atom != x.property || event.xproperty.state != PropertyNewValue);
    }
    trim_to_characters(text);
    return true;
}

void X11ClipboardReader::_Run() {
    Handles& x = *fX;
    bool changed = true;
    for (;;) {
        if (changed) {
            changed = false;
            fMissed = false;
            // A view that copies meanwhile wins over what was read.
            uint64 since = fClipboard.Version();
            std::string text;
            if (_Read(&text, now_ms() + kAnswerMs))
                fClipboard.SetFromDesktop(text, since);
            changed = fMissed;
        }
        while (XPending(x.display) > 0) {
            XEvent event;
            XNextEvent(x.display, &event);
            changed = changed || event.type == x.fixesEvent + XFixesSelectionNotify;
        }
        if (changed)
            continue;
        pollfd fds[2] = {{ConnectionNumber(x.display), POLLIN, 0}, {fStop[0], POLLIN, 0}};
        if (poll(fds, 2, -1) > 0 && fds[1].revents != 0)
            return;
    }
}

} // namespace BPrivate
