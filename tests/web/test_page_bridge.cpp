// What the page takes from the program: only the rectangles that changed, as RGBA, for
// windows it was told of; the requests in order as one JSON array; after the program
// ended, nothing but the word that it did; and a loop of the page that stopped asking for
// frames is woken once by the next news of its own kind, whether the requests and the
// pixels have a loop each or share one.
#include "display/web/PageBridge.h"
#include "display/web/PageRequest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

using BPrivate::IntRect;
using BPrivate::PageBridge;
using BPrivate::Surface;

namespace {

struct Pixels {
    std::vector<uint32> data;
    Surface surface;

    Pixels(int32 width, int32 height) : data(static_cast<size_t>(width) * height) {
        surface.bits = reinterpret_cast<uint8*>(data.data());
        surface.bytesPerRow = width * 4;
        surface.width = width;
        surface.height = height;
        surface.space = B_RGB32;
        for (size_t i = 0; i < data.size(); i++)
            data[i] = 0x00102030u + static_cast<uint32>(i);
    }
};

// The first pixel of a piece, as R, G, B, A.
std::vector<uint8> FirstPixel(const PageBridge::Frame& frame, size_t piece) {
    const uint8* p = &frame.rgba[static_cast<size_t>(frame.pieces[piece].offset)];
    return {p[0], p[1], p[2], p[3]};
}

int gWakes = 0;
uint32 gWoken = 0;
void CountWake(uint32 news) {
    gWakes++;
    gWoken |= news;
}

// A clipboard that holds nothing: the bridge only hands it on.
struct NoClipboard : BPrivate::DisplayClipboard {
    bool TakeOutgoing(std::string*) override { return false; }
    bool TakePaste(BPrivate::PasteRequest*) override { return false; }
    void AnswerPaste(uint64, const std::string&) override {}
    void FailPaste(uint64) override {}
    void DesktopTookOver() override {}
};

class PageBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge.Open(clipboard);
        bridge.TakeRequests();
        bridge.TakeFrame();
    }
    void TearDown() override {
        bridge.RemoveWindow(1);
        bridge.RemoveWindow(2);
    }
    NoClipboard clipboard;
    PageBridge& bridge = PageBridge::Get();
};

TEST_F(PageBridgeTest, OnlyChangedRectanglesOfKnownWindowsReachThePage) {
    Pixels pixels(8, 4);
    bridge.Publish(2, pixels.surface, {IntRect(0, 0, 7, 3)});
    EXPECT_TRUE(bridge.TakeFrame().pieces.empty()) << "a window the page was never told of";

    bridge.AddWindow(1);
    // The first picture is sent whole, whatever part was said to change.
    bridge.Publish(1, pixels.surface, {IntRect(2, 1, 3, 1)});
    const PageBridge::Frame& first = bridge.TakeFrame();
    ASSERT_EQ(first.pieces.size(), 1u);
    EXPECT_EQ(first.pieces[0].width, 8);
    EXPECT_EQ(first.pieces[0].height, 4);
    EXPECT_EQ(FirstPixel(first, 0), (std::vector<uint8>{0x10, 0x20, 0x30, 255}));

    // Pixels the page already has are not sent again, however large the rectangle said.
    bridge.Publish(1, pixels.surface, {IntRect(0, 0, 7, 3)});
    EXPECT_TRUE(bridge.TakeFrame().pieces.empty()) << "nothing differs from what was sent";

    // Rectangles are clipped to the surface and converted, the rows packed one after another.
    for (int32 y = 2; y < 4; y++)
        for (int32 x = 6; x < 8; x++)
            pixels.data[static_cast<size_t>(y) * 8 + x] ^= 0x00010101u;
    bridge.Publish(1, pixels.surface, {IntRect(6, 2, 9, 5)});
    const PageBridge::Frame& second = bridge.TakeFrame();
    ASSERT_EQ(second.pieces.size(), 1u);
    const PageBridge::Frame::Piece& piece = second.pieces[0];
    EXPECT_EQ(piece.window, 1);
    EXPECT_EQ(piece.x, 6);
    EXPECT_EQ(piece.y, 2);
    EXPECT_EQ(piece.width, 2);
    EXPECT_EQ(piece.height, 2);
    uint32 corner = pixels.data[2 * 8 + 6];
    EXPECT_EQ(FirstPixel(second, 0),
              (std::vector<uint8>{static_cast<uint8>(corner >> 16), static_cast<uint8>(corner >> 8),
                                  static_cast<uint8>(corner), 255}));
    const uint8* lastRow = &second.rgba[static_cast<size_t>(piece.offset) + 2 * 4];
    EXPECT_EQ(lastRow[2], static_cast<uint8>(pixels.data[3 * 8 + 6]));

    EXPECT_TRUE(bridge.TakeFrame().pieces.empty()) << "nothing changed since";
    bridge.Repaint(1);
    const PageBridge::Frame& again = bridge.TakeFrame();
    ASSERT_EQ(again.pieces.size(), 1u);
    EXPECT_EQ(again.pieces[0].width * again.pieces[0].height, 32);

    pixels.data[0] ^= 0x00010101u;
    bridge.Publish(1, pixels.surface, {IntRect(0, 0, 1, 1)});
    bridge.RemoveWindow(1);
    EXPECT_TRUE(bridge.TakeFrame().pieces.empty()) << "a destroyed window's last changes";
}

TEST_F(PageBridgeTest, RequestsComeInOrderAsOneArray) {
    BPrivate::WindowSpec spec;
    spec.frame = BRect(20, 30, 620, 470);
    spec.title = "Say \"hi\"\\\n\xff";
    spec.flags = B_NOT_CLOSABLE;
    spec.feel = B_MODAL_APP_WINDOW_FEEL;
    bridge.Request(BPrivate::create_request(4, spec));
    bridge.Request(BPrivate::window_request("show", 4, 1));
    bridge.Request(BPrivate::move_request(4, -5, 7));
    EXPECT_EQ(bridge.TakeRequests(),
              "[{\"op\":\"create\",\"id\":4,\"title\":\"Say \\\"hi\\\"\\\\\\u000a\xef\xbf\xbd\","
              "\"x\":20,\"y\":30,\"width\":601,\"height\":441,\"titled\":true,"
              "\"closable\":false,\"movable\":true,\"modal\":true},"
              "{\"op\":\"show\",\"id\":4,\"other\":1},"
              "{\"op\":\"move\",\"id\":4,\"x\":-5,\"y\":7}]");
    EXPECT_EQ(bridge.TakeRequests(), "[]");
}

TEST_F(PageBridgeTest, AfterTheEndThePageHearsOfItAndInputGoesNowhere) {
    bridge.AddWindow(1);
    EXPECT_EQ(bridge.Clipboard(), &clipboard);
    bridge.Close();
    EXPECT_EQ(bridge.Clipboard(), nullptr) << "a paste after the end";
    BPrivate::BrowserEvent key;
    key.key = "a";
    bridge.Queue(key);
    bridge.Wake();
    EXPECT_TRUE(bridge.WaitForInput().empty());
    EXPECT_EQ(bridge.TakeRequests(), "[{\"op\":\"ended\"}]");
    Pixels pixels(2, 2);
    bridge.Publish(1, pixels.surface, {IntRect(0, 0, 1, 1)});
    EXPECT_TRUE(bridge.TakeFrame().pieces.empty());
}

TEST_F(PageBridgeTest, InputWaitsForTheApplicationInOrder) {
    BPrivate::BrowserEvent first, second;
    first.key = "a";
    second.key = "b";
    bridge.Queue(first);
    bridge.Queue(second);
    std::vector<BPrivate::BrowserEvent> input = bridge.WaitForInput();
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].key, "a");
    EXPECT_EQ(input[1].key, "b");
}

TEST_F(PageBridgeTest, ASleepingLoopIsWokenOnceByItsOwnNews) {
    const uint32 kRequests = PageBridge::kRequests, kPixels = PageBridge::kPixels;
    bridge.SetWaker(&CountWake);
    Pixels pixels(4, 4);
    const std::vector<std::tuple<const char*, uint32, std::function<void()>>> news = {
        {"a picture", kPixels, [&] { bridge.Publish(1, pixels.surface, {IntRect(1, 1, 1, 1)}); }},
        {"a request", kRequests, [&] { bridge.Request(BPrivate::window_request("raise", 1)); }},
        {"a repaint", kPixels, [&] { bridge.Repaint(1); }},
        {"the end", kRequests, [&] { bridge.Close(); }},
    };
    // The compositing worker takes the pixels and the page's thread the requests, or the
    // page's thread takes both.
    const std::vector<std::vector<uint32>> loops = {{kRequests, kPixels}, {kRequests | kPixels}};
    for (const std::vector<uint32>& sleepers : loops) {
        bridge.Open(clipboard);
        bridge.AddWindow(1);
        for (const auto& [what, kind, deliver] : news) {
            for (uint32 loop : sleepers)
                ASSERT_TRUE(bridge.Sleep(loop)) << "before " << what;
            gWakes = 0;
            gWoken = 0;
            // The second finds its loop awake.
            deliver();
            deliver();
            EXPECT_EQ(gWakes, 1) << what;
            EXPECT_EQ(gWoken, kind) << what;
            EXPECT_FALSE(bridge.Sleep(kind)) << what << " is still waiting for its loop";
            EXPECT_TRUE(bridge.Sleep(kind ^ (kRequests | kPixels)))
                << what << " keeps the other loop awake";
            bridge.TakeRequests();
            bridge.TakeFrame();
        }
    }
    bridge.SetWaker(nullptr);
}

} // namespace
