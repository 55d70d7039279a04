// The desktop clipboard's text read at a paste on a private X server, with the test as the
// other programs: an owner whose answer comes after another program took the clipboard,
// owners that refuse or never answer, and the owner after them.
#include "display/x11/X11ClipboardReader.h"
#include "interface/Display.h"
#include "support/KitTest.h"
#include "support/PrivateX11Server.h"

#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool) would break its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

using BPrivate::X11ClipboardReader;

namespace {

// Another program on the server: a connection and a window of its own, which may take the
// clipboard and answers the requests for it as the test says.
class Owner {
public:
    explicit Owner(const std::string& display) {
        fDisplay = XOpenDisplay(display.c_str());
        if (fDisplay == NULL)
            return;
        fWindow = XCreateSimpleWindow(fDisplay, DefaultRootWindow(fDisplay), 0, 0, 1, 1, 0, 0, 0);
        fClipboard = XInternAtom(fDisplay, "CLIPBOARD", False);
        fUtf8 = XInternAtom(fDisplay, "UTF8_STRING", False);
    }
    ~Owner() {
        if (fDisplay != NULL)
            XCloseDisplay(fDisplay);
    }
    bool Connected() const { return fDisplay != NULL; }

    void Take() {
        XSetSelectionOwner(fDisplay, fClipboard, fWindow, CurrentTime);
        XSync(fDisplay, False);
    }
    // Waits for the next request for the clipboard's text; false when none came.
    bool AwaitRequest(XSelectionRequestEvent* request) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            while (XPending(fDisplay) > 0) {
                XEvent event;
                XNextEvent(fDisplay, &event);
                if (event.type == SelectionRequest && event.xselectionrequest.target == fUtf8) {
                    *request = event.xselectionrequest;
                    return true;
                }
            }
            pollfd fd{ConnectionNumber(fDisplay), POLLIN, 0};
            poll(&fd, 1, 100);
        }
        return false;
    }
    // Hands over `text`, or refuses the request when it is NULL.
    void Answer(const XSelectionRequestEvent& request, const char* text) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = text != NULL ? request.property : None;
        if (text != NULL)
            XChangeProperty(fDisplay, request.requestor, request.property, fUtf8, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(text),
                            static_cast<int>(strlen(text)));
        XSendEvent(fDisplay, request.requestor, False, 0, &reply);
        XSync(fDisplay, False);
    }
    // Takes the clipboard and hands `text` to the next request.
    bool Serve(const char* text) {
        Take();
        XSelectionRequestEvent request;
        if (!AwaitRequest(&request))
            return false;
        Answer(request, text);
        return true;
    }

private:
    ::Display* fDisplay = NULL;
    ::Window fWindow = 0;
    Atom fClipboard = 0;
    Atom fUtf8 = 0;
};

// The kit's side as the reader sees it: what it answered for each paste, and which it failed.
class Answers : public BPrivate::DisplayClipboard {
public:
    bool TakeOutgoing(std::string*) override { return false; }
    bool TakePaste(BPrivate::PasteRequest*) override { return false; }
    void AnswerPaste(uint64 id, const std::string& text) override {
        std::lock_guard<std::mutex> guard(fMutex);
        fTexts[id] = text;
    }
    void FailPaste(uint64 id) override {
        std::lock_guard<std::mutex> guard(fMutex);
        fTexts[id] = kFailed;
    }
    void DesktopTookOver() override {}

    // What paste `id` came to, once it came: the text, or kFailed.
    std::string Outcome(uint64 id) {
        std::string outcome;
        WaitFor([&] {
            std::lock_guard<std::mutex> guard(fMutex);
            auto it = fTexts.find(id);
            if (it != fTexts.end())
                outcome = it->second;
            return it != fTexts.end();
        });
        return outcome;
    }

    static constexpr const char* kFailed = "<failed>";

private:
    std::mutex fMutex;
    std::map<uint64, std::string> fTexts;
};

class ClipboardReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fServer.reset(new PrivateX11Server(true));
        ASSERT_FALSE(fServer->Name().empty()) << "Xvfb did not start";
        fReader = X11ClipboardReader::Start(fServer->Name().c_str(), fAnswers);
        ASSERT_NE(fReader, nullptr);
        fFirst.reset(new Owner(fServer->Name()));
        fSecond.reset(new Owner(fServer->Name()));
        ASSERT_TRUE(fFirst->Connected() && fSecond->Connected());
    }
    void TearDown() override {
        fReader.reset();
        fFirst.reset();
        fSecond.reset();
        fServer.reset();
    }
    uint64 Paste() {
        BPrivate::PasteRequest request;
        request.id = ++fLastId;
        request.when = system_time();
        fReader->Paste(request);
        return request.id;
    }

    Answers fAnswers;
    std::unique_ptr<PrivateX11Server> fServer;
    std::unique_ptr<X11ClipboardReader> fReader;
    std::unique_ptr<Owner> fFirst, fSecond;
    uint64 fLastId = 0;
};

// The first owner answers only once a second program has taken the clipboard: what it
// hands over is no longer the clipboard's, so that paste inserts nothing, and the next
// paste gets the second program's text.
TEST_F(ClipboardReaderTest, AnAnswerOvertakenByANewOwnerIsNoPastesText) {
    fFirst->Take();
    uint64 first = Paste();
    XSelectionRequestEvent request;
    ASSERT_TRUE(fFirst->AwaitRequest(&request));
    fSecond->Take();
    fFirst->Answer(request, "stale, from the first owner");
    EXPECT_EQ(fAnswers.Outcome(first), Answers::kFailed);
    uint64 second = Paste();
    XSelectionRequestEvent again;
    ASSERT_TRUE(fSecond->AwaitRequest(&again)) << "the new owner was never asked";
    fSecond->Answer(again, "fresh, from the second owner");
    EXPECT_EQ(fAnswers.Outcome(second), "fresh, from the second owner");
}

// An owner that refuses, or never answers, fails its paste alone: the next owner's text
// comes to the next paste as it would have.
TEST_F(ClipboardReaderTest, AFailedPasteHoldsUpNoLaterOne) {
    struct Case {
        const char* what;
        bool answers;
    };
    const Case cases[] = {{"an owner that refuses", true}, {"an owner that never answers", false}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fFirst->Take();
        uint64 failing = Paste();
        XSelectionRequestEvent request;
        ASSERT_TRUE(fFirst->AwaitRequest(&request));
        if (c.answers)
            fFirst->Answer(request, NULL);
        EXPECT_EQ(fAnswers.Outcome(failing), Answers::kFailed);
        std::string text = "the next owner's text " + std::to_string(round++);
        fSecond->Take();
        uint64 next = Paste();
        XSelectionRequestEvent asked;
        ASSERT_TRUE(fSecond->AwaitRequest(&asked)) << "the next owner was never asked";
        fSecond->Answer(asked, text.c_str());
        EXPECT_EQ(fAnswers.Outcome(next), text);
    }
}

} // namespace
