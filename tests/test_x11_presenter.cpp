// Pictures sent to a private X server, with and without shared memory: after many frames of
// small and large changes every pixel on the screen is the picture's; a small update never
// waits for the server and a large shared one always does, so the next frame may rewrite
// its pixels at once.
#include "display/x11/X11Presenter.h"
#include "support/PrivateX11Server.h"

#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool) would break its names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

using BPrivate::IntRect;
using BPrivate::X11Presenter;

namespace {

// A socket that writes grudgingly, in turn: a few bytes, nothing but an interruption, a
// few bytes, nothing for want of room. Or, with `failAfter` set, one that takes a few bytes
// a write and fails from that write on; it sends none of them, since the program it runs in
// shares the connection with the test.
struct HostileSocket {
    static std::atomic<int> writes;
    static int failAfter;
    static int failure;
    static ssize_t Send(int socket, const void* bytes, size_t size, int flags) {
        int n = writes++;
        if (failAfter >= 0) {
            if (n < failAfter)
                return static_cast<ssize_t>(std::min<size_t>(size, 3));
            errno = failure;
            return -1;
        }
        if (n % 4 == 1 || n % 4 == 3) {
            errno = n % 4 == 1 ? EINTR : EAGAIN;
            return -1;
        }
        return send(socket, bytes, std::min<size_t>(size, 1 + static_cast<size_t>(n % 7)), flags);
    }
};
std::atomic<int> HostileSocket::writes{0};
int HostileSocket::failAfter = -1;
int HostileSocket::failure = 0;

const int kWidth = 320, kHeight = 240;

// The truth: a picture the frames draw into, as a window publishes it.
struct Truth {
    std::vector<uint32> pixels =
        std::vector<uint32>(static_cast<size_t>(kWidth) * kHeight, 0xffffff);

    void Fill(IntRect r, uint32 colour, bool stripes) {
        for (int32 y = r.top; y <= r.bottom; y++) {
            for (int32 x = r.left; x <= r.right; x++)
                pixels[static_cast<size_t>(y) * kWidth + x] =
                    stripes ? colour ^ static_cast<uint32>((x * 7 + y * 13) & 0xff) : colour;
        }
    }
    BPrivate::PublishedPixels Published() const { return {pixels.data(), kWidth, kHeight, kWidth}; }
};

class PresenterTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        fServer.reset(new PrivateX11Server(GetParam()));
        ASSERT_FALSE(fServer->Name().empty()) << "Xvfb did not start";
        setenv("DISPLAY", fServer->Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        fWindow = SDL_CreateWindow("presented", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
        ASSERT_NE(fWindow, nullptr) << SDL_GetError();
        fReader = XOpenDisplay(fServer->Name().c_str());
        fGrabber = XOpenDisplay(fServer->Name().c_str());
        ASSERT_NE(fReader, nullptr);
        ASSERT_NE(fGrabber, nullptr);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(fWindow, &info));
        fXWindow = info.info.x11.window;
        // Mapped before anything is drawn: the first exposure would clear the drawing.
        auto viewable = [&] {
            SDL_PumpEvents();
            XWindowAttributes attributes;
            return XGetWindowAttributes(fReader, fXWindow, &attributes) != 0 &&
                   attributes.map_state == IsViewable;
        };
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!viewable() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(viewable());
        fPresenter = X11Presenter::For(fWindow, {216, 216, 216, 255});
        ASSERT_NE(fPresenter, nullptr);
        // A window's first publication is all of it; each case starts once the server has
        // read it, as a socket still full of it would hold back any later send.
        Frame({IntRect(0, 0, kWidth - 1, kHeight - 1)});
        fPresenter->Sync();
    }
    void TearDown() override {
        BPrivate::x11_socket_send = send;
        fPresenter.reset();
        if (fReader != NULL)
            XCloseDisplay(fReader);
        if (fGrabber != NULL)
            XCloseDisplay(fGrabber);
        if (fWindow != NULL)
            SDL_DestroyWindow(fWindow);
        SDL_Quit();
        fServer.reset();
    }

    void Frame(const std::vector<IntRect>& changed) {
        fPresenter->Send(fPresenter->Copy(fTruth.Published(), changed, 1));
    }
    // The pixels that differ from the picture `want`, with the first of them, once the
    // server has handled everything sent.
    std::string Mismatches(const std::vector<uint32>& want) {
        fPresenter->Sync();
        XImage* image = XGetImage(fReader, fXWindow, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (image == NULL)
            return "the window could not be read";
        int count = 0;
        char first[96] = "";
        for (int y = 0; y < kHeight; y++) {
            for (int x = 0; x < kWidth; x++) {
                uint32 got = static_cast<uint32>(XGetPixel(image, x, y)) & 0xffffff;
                uint32 expected = want[static_cast<size_t>(y) * kWidth + x];
                if (got != expected && count++ == 0)
                    snprintf(first, sizeof(first), " first at (%d,%d): %06x, want %06x", x, y, got,
                             expected);
            }
        }
        XDestroyImage(image);
        return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
    }

    // Sends a frame while another client holds the server, which then handles no request of
    // ours, and runs `then`; the grab ends after that, or after `hold`. Answers whether
    // sending, and `then`, returned while the server was still held.
    template <typename Then>
    bool SentWhileHeld(const std::vector<IntRect>& changed, std::chrono::milliseconds hold,
                       Then then) {
        XGrabServer(fGrabber);
        XSync(fGrabber, False);
        std::atomic<bool> held{true};
        std::atomic<bool> sent{false};
        std::thread releaser([&] {
            auto limit = std::chrono::steady_clock::now() + hold;
            while (!sent && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            held = false;
            XUngrabServer(fGrabber);
            XSync(fGrabber, False);
        });
        Frame(changed);
        bool whileHeld = held;
        then();
        whileHeld = whileHeld && held;
        sent = true;
        releaser.join();
        return whileHeld;
    }

    std::unique_ptr<PrivateX11Server> fServer;
    SDL_Window* fWindow = NULL;
    ::Window fXWindow = 0;
    ::Display* fReader = NULL;
    ::Display* fGrabber = NULL;
    std::unique_ptr<X11Presenter> fPresenter;
    Truth fTruth;
};

TEST_P(PresenterTest, EveryPixelIsThePicturesAfterManyFramesOfSmallAndLargeChanges) {
    std::mt19937 random(20);
    for (int frame = 0; frame < 200; frame++) {
        std::vector<IntRect> changed;
        int count = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < count; i++) {
            // Mostly the few pixels a tick changes; now and then most of the window.
            bool large = random() % 5 == 0;
            int32 w = large ? 150 + static_cast<int32>(random() % 170)
                            : 1 + static_cast<int32>(random() % 6);
            int32 h = large ? 120 + static_cast<int32>(random() % 120)
                            : 1 + static_cast<int32>(random() % 3);
            int32 left = static_cast<int32>(random() % static_cast<uint32>(kWidth - w + 1));
            int32 top = static_cast<int32>(random() % static_cast<uint32>(kHeight - h + 1));
            IntRect r(left, top, left + w - 1, top + h - 1);
            fTruth.Fill(r, static_cast<uint32>(random()) & 0xffffff, large);
            changed.push_back(r);
        }
        Frame(changed);
    }
    EXPECT_EQ(Mismatches(fTruth.pixels), "");
}

TEST_P(PresenterTest, ASmallUpdateNeverWaitsForTheServer) {
    const IntRect dot(10, 20, 13, 20);
    fTruth.Fill(dot, 0x0000ff, false);
    EXPECT_TRUE(SentWhileHeld({dot}, std::chrono::seconds(10), [] {}));
    EXPECT_EQ(Mismatches(fTruth.pixels), "");
}

// Small updates written to the socket a few bytes at a time, between interruptions and a
// full socket, still reach the screen whole and in order.
TEST_P(PresenterTest, ShortInterruptedAndRefusedWritesLoseNoPixel) {
    HostileSocket::writes = 0;
    HostileSocket::failAfter = -1;
    BPrivate::x11_socket_send = HostileSocket::Send;
    for (int frame = 0; frame < 40; frame++) {
        IntRect dot(5 * frame, 3 + frame % 5, 5 * frame + 3, 4 + frame % 5);
        fTruth.Fill(dot, 0x0010ff + static_cast<uint32>(frame) * 0x050300, false);
        // The same pixels again, in another colour: the later write must win.
        if (frame % 10 == 9) {
            Frame({dot});
            fTruth.Fill(dot, 0x00ff00, false);
        }
        Frame({dot});
    }
    ASSERT_GT(HostileSocket::writes, 40) << "the small updates took another road to the server";
    BPrivate::x11_socket_send = send;
    EXPECT_EQ(Mismatches(fTruth.pixels), "");
}

// A write that fails, at once or after part of a frame went out, ends the program with the
// lost display's line: nothing may write to the connection after it.
TEST_P(PresenterTest, AFailedWriteEndsTheProgramWithTheLostDisplaysLine) {
    struct Case {
        const char* what;
        int failAfter;
        int failure;
    };
    const Case cases[] = {
        {"reset at once", 0, ECONNRESET},
        {"broken after some bytes", 2, EPIPE},
        {"no memory for it", 4, ENOMEM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostileSocket::writes = 0;
        HostileSocket::failAfter = c.failAfter;
        HostileSocket::failure = c.failure;
        BPrivate::x11_socket_send = HostileSocket::Send;
        const IntRect dot(1, 1, 40, 2);
        fTruth.Fill(dot, 0xff0000, false);
        EXPECT_EXIT(Frame({dot}), ::testing::ExitedWithCode(1),
                    "^varnok: lost the connection to the display: it closed\n$");
        BPrivate::x11_socket_send = send;
    }
}

// What a window's own thread may send without waiting: small updates, until the server has
// fallen behind on reading them; what is left then goes out once it reads again.
TEST_P(PresenterTest, SmallUpdatesGoAtOnceUntilTheServerFallsBehind) {
    const IntRect dot(30, 40, 31, 41);
    const int kMost = 100000;
    int sent = 0;
    EXPECT_FALSE(fPresenter->SendsAtOnce({IntRect(0, 0, kWidth - 1, kHeight - 1)}, 1));
    bool whileHeld = SentWhileHeld({}, std::chrono::seconds(20), [&] {
        for (; sent < kMost; sent++) {
            fTruth.Fill(dot, static_cast<uint32>(sent) * 2654435761u & 0xffffff, false);
            if (!fPresenter->SendsAtOnce({dot}, 1))
                break;
            fPresenter->Send(fPresenter->Copy(fTruth.Published(), {dot}, 1));
        }
    });
    EXPECT_TRUE(whileHeld) << "a send waited for the server";
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, kMost) << "the server fell behind and sending was never refused";
    fPresenter->Send(fPresenter->Copy(fTruth.Published(), {dot}, 1));
    EXPECT_EQ(Mismatches(fTruth.pixels), "");
}

// A large shared update is read by the server after it was sent: sending waits until it
// has, so the next frame may rewrite those pixels at once.
TEST_P(PresenterTest, TheNextFrameMayRewriteThePixelsOfALargeOneAtOnce) {
    const IntRect most(0, 0, kWidth - 1, kHeight - 41);
    fTruth.Fill(most, 0xff00ff, true);
    std::vector<uint32> shown = fTruth.pixels;
    bool whileHeld = SentWhileHeld({most}, std::chrono::milliseconds(200), [&] {
        fTruth.Fill(most, 0x00ff00, true);
        fPresenter->Copy(fTruth.Published(), {most}, 1);
    });
    if (GetParam()) {
        EXPECT_FALSE(whileHeld) << "sent without waiting for the server to read the pixels";
    }
    EXPECT_EQ(Mismatches(shown), "") << "the screen shows the frame that was sent";
    fPresenter->Send({SDL_Rect{0, 0, kWidth, kHeight - 40}});
    EXPECT_EQ(Mismatches(fTruth.pixels), "");
}

INSTANTIATE_TEST_SUITE_P(Presenter, PresenterTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SharedMemory" : "Socket");
                         });

} // namespace
