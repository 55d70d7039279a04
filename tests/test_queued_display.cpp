// What a display whose native windows belong to one thread shares: the kit's requests come
// to that thread in the order they were made, from whichever threads made them, and the
// input it translated reaches the kit in order, a move as a move, none lost when the kit
// calls back into the display while it routes input.
#include "display/QueuedDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using BPrivate::WindowRequest;

namespace {

// Checks the two queues of a QueuedDisplay with a fake at each end. Requests such as Create or
// Move wait until ApplyRequests passes them to _Apply, where this class keeps a copy of each;
// input from QueueInput and QueueMoved waits until DeliverInput hands it to a RecordingHost, which
// writes it down as text. The using lines make the queue calls public here, so a test plays both
// the kit and the windows' thread and decides when each queue is drained.
class FakeDisplay : public BPrivate::QueuedDisplay {
public:
    void WaitForEvents(BPrivate::DisplayHost&) override {}
    // Counting is enough, because no thread sleeps in this fake: the tests drain the queues
    // themselves.
    void Wake() override { wakes++; }
    void Publish(uint32, const BPrivate::Surface&, const std::vector<BPrivate::IntRect>&) override {
    }
    bigtime_t FrameInterval() const override { return 0; }

    using QueuedDisplay::ApplyRequests;
    using QueuedDisplay::DeliverInput;
    using QueuedDisplay::QueueInput;
    using QueuedDisplay::QueueMoved;

    std::vector<WindowRequest> applied;
    // Wake comes from any thread.
    std::atomic<int> wakes{0};

private:
    // The copy outlives the drained queue, so the tests can look at a request after ApplyRequests
    // has returned.
    void _Apply(WindowRequest& request) override { applied.push_back(request); }
};

// Records what the kit was handed; the first delivery may queue more input, as a display
// translating while the kit routes would.
class RecordingHost : public BPrivate::DisplayHost {
public:
    // Holds a reference, so the display must outlive the host; the test declares the display
    // first.
    explicit RecordingHost(FakeDisplay& display) : fDisplay(display) {}
    // Writes the window and the message code in decimal, so the expected strings must pass their
    // codes through std::to_string as well.
    void Deliver(uint32 window, BMessage& message) override {
        got.push_back(std::to_string(window) + ":" + std::to_string(message.what));
        if (queueWhileRouting) {
            // Cleared so that one delivery alone queues more input; otherwise 'late' would queue
            // itself again in the next round and the queue would never run empty.
            queueWhileRouting = false;
            fDisplay.QueueInput(9, BMessage('late'));
        }
    }
    // Worded unlike Deliver's entries, so a move that arrived as an ordinary message would not
    // match.
    void Moved(uint32 window, int32 x, int32 y) override {
        got.push_back(std::to_string(window) + " moved " + std::to_string(x) + "," +
                      std::to_string(y));
    }
    bool TakeWork() override { return false; }
    void WaitOnQueue() override {}

    std::vector<std::string> got;
    bool queueWhileRouting = false;

private:
    FakeDisplay& fDisplay;
};

TEST(QueuedDisplayTest, RequestsAreAppliedInOrderWithWhatTheyCarry) {
    FakeDisplay display;
    BPrivate::WindowSpec spec;
    spec.title = "first";
    spec.frame = BRect(1, 2, 30, 40);
    display.Create(3, spec);
    display.Show(3, 7);
    display.Move(3, -5, 6);
    display.SetTitle(3, "second");
    display.Raise(3);
    display.Hide(3);
    display.Destroy(3);
    EXPECT_EQ(display.wakes.load(), 7) << "each request wakes the windows' thread";
    EXPECT_TRUE(display.applied.empty()) << "nothing is applied before that thread asks";

    display.ApplyRequests();
    const std::vector<WindowRequest::Kind> kinds = {
        WindowRequest::kCreate, WindowRequest::kShow, WindowRequest::kMove,   WindowRequest::kTitle,
        WindowRequest::kRaise,  WindowRequest::kHide, WindowRequest::kDestroy};
    // Stops the test on a wrong count, since the loop below indexes `applied` by the positions of
    // `kinds`.
    ASSERT_EQ(display.applied.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); i++) {
        EXPECT_EQ(display.applied[i].kind, kinds[i]) << i;
        EXPECT_EQ(display.applied[i].window, 3u) << i;
    }
    EXPECT_EQ(display.applied[0].spec.title, "first");
    EXPECT_EQ(display.applied[0].spec.frame, BRect(1, 2, 30, 40));
    // Show's second argument travels in `other`.
    EXPECT_EQ(display.applied[1].other, 7u);
    EXPECT_EQ(display.applied[2].x, -5);
    EXPECT_EQ(display.applied[2].y, 6);
    EXPECT_EQ(display.applied[3].spec.title, "second");

    display.applied.clear();
    display.ApplyRequests();
    EXPECT_TRUE(display.applied.empty()) << "a request is applied once";
}

// The threads may interleave in any way; what must hold is that each one's own requests stay in
// order. A thread moves its own window, t + 1, to x = 0, 1, 2 and so on, which makes x a sequence
// number.
TEST(QueuedDisplayTest, RequestsFromManyThreadsKeepEachThreadsOrder) {
    FakeDisplay display;
    const int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&display, t] {
            for (int i = 0; i < kEach; i++)
                display.Move(static_cast<uint32>(t + 1), i, 0);
        });
    }
    // Joined before draining, so all 800 requests are queued by then and the count below is exact.
    for (std::thread& thread : threads)
        thread.join();
    display.ApplyRequests();
    ASSERT_EQ(display.applied.size(), static_cast<size_t>(kThreads * kEach));
    // The x expected next for each window. Windows start at 1, so slot 0 stays unused.
    std::vector<int32> next(kThreads + 1, 0);
    for (const WindowRequest& request : display.applied)
        EXPECT_EQ(request.x, next[request.window]++) << "window " << request.window;
}

TEST(QueuedDisplayTest, InputReachesTheKitInOrderAndNoneIsLostWhileRouting) {
    FakeDisplay display;
    RecordingHost host(display);
    host.queueWhileRouting = true;
    display.QueueInput(1, BMessage('keyd'));
    display.QueueMoved(2, -3, 4);
    display.QueueInput(0, BMessage('quit'));
    display.DeliverInput(host);
    // 'late' was queued during the first of these three deliveries, yet must not show up in this
    // round.
    EXPECT_EQ(host.got, (std::vector<std::string>{"1:" + std::to_string('keyd'), "2 moved -3,4",
                                                  "0:" + std::to_string('quit')}));

    host.got.clear();
    display.DeliverInput(host);
    EXPECT_EQ(host.got, (std::vector<std::string>{"9:" + std::to_string('late')}))
        << "input queued while the kit routed waits for the next round";
    host.got.clear();
    display.DeliverInput(host);
    EXPECT_TRUE(host.got.empty());
}

} // namespace
