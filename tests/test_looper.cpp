// Loopers and the application: threads, posting order, the lock, quitting, and where a
// window's pulses fall among its messages.
#include <Application.h>
#include <Looper.h>
#include <Messenger.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "app/WakeSignal.h"
#include "support/KitTest.h"
#include "support/ThreadCount.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// One handled message as the looper's own thread saw it. The values are copied out while the
// message is in hand, so tests can compare them later; the message pointer is kept for its address
// alone and no test reads through it. A message without a sender or seq field records -1.
struct Entry {
    uint32 what;
    int32 sender;
    int32 seq;
    std::thread::id thread;
    bool locked;
    bool lockerIsLooperThread;
    const BMessage* message;
    std::string text;
    void* pointer;
};

// What a looper saw; it outlives the looper, so tests can read it after the looper is gone.
struct Journal {
    // Guards entries, which the looper's thread appends to while the test thread polls. The
    // destruction fields do without it and rely on the order in which the destructor writes them.
    std::mutex mutex;
    std::vector<Entry> entries;
    std::atomic<bool> destroyed{false};
    std::thread::id destroyedOn;

    size_t Count() {
        std::lock_guard<std::mutex> guard(mutex);
        return entries.size();
    }
    // Returns a copy, so a test can walk the entries without holding the mutex and without a later
    // append moving them underneath it.
    std::vector<Entry> Entries() {
        std::lock_guard<std::mutex> guard(mutex);
        return entries;
    }
};

// A message that makes RecordingLooper call Quit from inside its own MessageReceived, so on the
// looper's thread.
const uint32 kQuitFromHook = 'qhok';

class RecordingLooper : public BLooper {
public:
    explicit RecordingLooper(Journal* journal) : BLooper("recorder"), fJournal(journal) {}
    ~RecordingLooper() override {
        // The thread id is written before the atomic flag is raised. A thread that has seen
        // destroyed as true can therefore read destroyedOn without the mutex; in the other order
        // it could read a half-made record.
        fJournal->destroyedOn = std::this_thread::get_id();
        fJournal->destroyed = true;
    }

    void MessageReceived(BMessage* message) override {
        // Built before the journal's mutex is taken. IsLocked answers for the calling thread, here
        // the looper's own, and comparing LockingThread with Thread checks the same fact through
        // the looper's record of its owner.
        Entry entry{message->what,
                    message->GetInt32("sender", -1),
                    message->GetInt32("seq", -1),
                    std::this_thread::get_id(),
                    IsLocked(),
                    LockingThread() == Thread(),
                    message,
                    message->GetString("text", ""),
                    message->GetPointer("pointer")};
        {
            // The inner block releases the mutex before Quit can be called below, so ending the
            // looper never happens with the journal locked.
            std::lock_guard<std::mutex> guard(fJournal->mutex);
            fJournal->entries.push_back(entry);
        }
        // Comes after the append, so the message that ends the looper is itself in the journal.
        if (message->what == kQuitFromHook)
            Quit();
    }

private:
    Journal* fJournal;
};

// Each message carries its position in its code, 1000 to 1199, so entry i must hold 1000 + i. One
// swapped, lost or repeated message shows up as a mismatch at its index.
TEST(Looper, HandlesMessagesOnItsOwnThreadInPostingOrderWithTheLockHeld) {
    Journal journal;
    RecordingLooper* looper = new RecordingLooper(&journal);
    looper->Run();
    const int32 kCount = 200;
    for (int32 i = 0; i < kCount; i++)
        ASSERT_EQ(looper->PostMessage(static_cast<uint32>(1000 + i)), B_OK);
    ASSERT_TRUE(WaitFor([&] { return journal.Count() >= size_t(kCount); }));

    std::vector<Entry> entries = journal.Entries();
    ASSERT_EQ(entries.size(), size_t(kCount));
    for (int32 i = 0; i < kCount; i++) {
        const Entry& e = entries[static_cast<size_t>(i)];
        EXPECT_EQ(e.what, static_cast<uint32>(1000 + i));
        EXPECT_NE(e.thread, std::this_thread::get_id());
        EXPECT_EQ(e.thread, entries[0].thread);
        EXPECT_TRUE(e.locked) << "message " << i;
        EXPECT_TRUE(e.lockerIsLooperThread) << "message " << i;
    }
    // Quit is called with the lock held. Called from a thread other than the looper's, it returns
    // once the looper is destroyed, so the flag can be checked at once with no wait.
    ASSERT_TRUE(looper->Lock());
    looper->Quit();
    EXPECT_TRUE(journal.destroyed);
}

// The senders may interleave in whatever way the scheduler likes; what must hold is that each
// sender's own numbers arrive as 0, 1, 2 and so on. Eight senders of 500 messages make 4000
// entries.
TEST(Looper, KeepsEachSendersOrderWhenManyThreadsPostAtOnce) {
    Journal journal;
    RecordingLooper* looper = new RecordingLooper(&journal);
    looper->Run();
    const int32 kSenders = 8;
    const int32 kEach = 500;
    std::atomic<bool> go{false};
    std::vector<std::thread> senders;
    senders.reserve(kSenders);
    for (int32 s = 0; s < kSenders; s++) {
        senders.emplace_back([&, s] {
            // Every sender spins here until all the threads exist, so that they post together
            // rather than one finishing before the next has started.
            while (!go)
                std::this_thread::yield();
            for (int32 i = 0; i < kEach; i++) {
                BMessage message('post');
                message.AddInt32("sender", s);
                message.AddInt32("seq", i);
                looper->PostMessage(&message);
            }
        });
    }
    go = true;
    for (std::thread& t : senders)
        t.join();
    ASSERT_TRUE(WaitFor([&] { return journal.Count() >= size_t(kSenders * kEach); }));

    std::vector<Entry> entries = journal.Entries();
    EXPECT_EQ(entries.size(), size_t(kSenders * kEach));
    // For each sender, the seq its next entry must carry. After sender 3 has been seen with 0 and
    // 1, next[3] is 2, so a 3 there would mean a lost message and a 1 a repeated one.
    std::vector<int32> next(kSenders, 0);
    for (const Entry& e : entries) {
        // The range is asserted before sender is used as an index: a message that lost its field
        // would give -1, and a fatal assertion leaves the test before the vector is touched.
        ASSERT_GE(e.sender, 0);
        ASSERT_LT(e.sender, kSenders);
        ASSERT_EQ(e.seq, next[static_cast<size_t>(e.sender)]) << "sender " << e.sender;
        next[static_cast<size_t>(e.sender)]++;
    }
    for (int32 s = 0; s < kSenders; s++)
        EXPECT_EQ(next[static_cast<size_t>(s)], kEach) << "sender " << s;
    looper->Lock();
    looper->Quit();
}

TEST(Looper, PostedMessageIsHandledAsACopy) {
    Journal journal;
    RecordingLooper* looper = new RecordingLooper(&journal);
    looper->Run();
    int anchor = 0;

    // Held, so the looper cannot take the message before the original has changed.
    ASSERT_TRUE(looper->Lock());
    BMessage* original = new BMessage('copy');
    original->AddInt32("seq", 41);
    original->AddString("text", "as posted");
    original->AddPointer("pointer", &anchor);
    ASSERT_EQ(looper->PostMessage(original), B_OK);
    // All three fields are changed and the message then deleted while the looper is still shut
    // out, so a queue that kept the caller's message, or shared its data, could not deliver the
    // posted values.
    original->ReplaceInt32("seq", 99);
    original->ReplaceString("text", "changed later");
    original->ReplacePointer("pointer", NULL);
    const BMessage* originalAddress = original;
    delete original;
    looper->Unlock();

    ASSERT_TRUE(WaitFor([&] { return journal.Count() >= 1; }));
    Entry e = journal.Entries()[0];
    EXPECT_EQ(e.what, static_cast<uint32>('copy'));
    EXPECT_EQ(e.seq, 41);
    EXPECT_EQ(e.text, "as posted");
    EXPECT_EQ(e.pointer, &anchor);
    EXPECT_NE(e.message, originalAddress);
    looper->Lock();
    looper->Quit();
}

// The order of events is checked through a shared log instead of through timing. The main thread
// locks twice, so the first Unlock must leave the other thread waiting and the second must let it
// in.
TEST(LooperLock, IsRecursiveAndMakesOtherThreadsWait) {
    Journal journal;
    RecordingLooper* looper = new RecordingLooper(&journal);
    looper->Run();

    std::mutex logMutex;
    std::vector<std::string> log;
    auto note = [&](const char* what) {
        std::lock_guard<std::mutex> guard(logMutex);
        log.push_back(what);
    };
    // Compares by text, since the log holds std::string, so it does not matter whether equal
    // literals share an address.
    auto noted = [&](const char* what) {
        std::lock_guard<std::mutex> guard(logMutex);
        return std::find(log.begin(), log.end(), what) != log.end();
    };

    ASSERT_TRUE(looper->Lock());
    ASSERT_TRUE(looper->Lock());
    EXPECT_TRUE(looper->IsLocked());
    EXPECT_EQ(looper->CountLocks(), 2);

    std::atomic<bool> lockedElsewhere{false};
    std::atomic<bool> sawItLocked{false};
    std::thread other([&] {
        // Asked while the main thread holds the lock twice, and before the note that the main
        // thread waits for, so the answer belongs to the time when only another thread is the
        // holder.
        lockedElsewhere = looper->IsLocked();
        note("other tries");
        if (looper->Lock()) {
            note("other holds");
            sawItLocked = looper->IsLocked();
            looper->Unlock();
        }
    });
    ASSERT_TRUE(WaitFor([&] { return noted("other tries"); }));
    // Time for the other thread to reach the lock; the order below holds however long.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    note("first unlock");
    looper->Unlock();
    EXPECT_TRUE(looper->IsLocked());
    EXPECT_EQ(looper->CountLocks(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Noted before the unlock. The other thread may take the lock and write its own note the
    // instant Unlock runs, so noting afterwards could log the two the wrong way round.
    note("second unlock");
    looper->Unlock();
    EXPECT_FALSE(looper->IsLocked());
    // After the join nothing else writes the log, so it is compared below without logMutex.
    other.join();

    EXPECT_FALSE(lockedElsewhere) << "IsLocked answers for the calling thread only";
    EXPECT_TRUE(sawItLocked);
    EXPECT_EQ(log, (std::vector<std::string>{"other tries", "first unlock", "second unlock",
                                             "other holds"}));
    looper->Lock();
    looper->Quit();
}

// Timeouts are in microseconds: 20000 is a wait of 20 ms, 0 a single try, and 10000000 a generous
// ten seconds for the holder to notice release and let go.
TEST(LooperLock, LockWithTimeoutTimesOutWhileAnotherThreadHoldsIt) {
    Journal journal;
    RecordingLooper* looper = new RecordingLooper(&journal);
    looper->Run();

    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        looper->Lock();
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        looper->Unlock();
    });
    ASSERT_TRUE(WaitFor([&] { return held.load(); }));
    EXPECT_EQ(looper->LockWithTimeout(20000), B_TIMED_OUT);
    // An unlock by a thread that does not hold the lock releases nothing.
    looper->Unlock();
    EXPECT_EQ(looper->LockWithTimeout(0), B_TIMED_OUT);
    EXPECT_FALSE(looper->IsLocked());
    // The count is the looper's, not the caller's: it reads 1 for the holder's lock although this
    // thread holds none. It also shows that the stray Unlock above took nothing away.
    EXPECT_EQ(looper->CountLocks(), 1);
    release = true;
    EXPECT_EQ(looper->LockWithTimeout(10000000), B_OK);
    holder.join();
    EXPECT_TRUE(looper->IsLocked());
    // The holder takes it again at once.
    EXPECT_EQ(looper->LockWithTimeout(0), B_OK);
    EXPECT_EQ(looper->CountLocks(), 2);
    // Drops the count from 2 to 1, so the lock is still held once when Quit is called.
    looper->Unlock();
    looper->Quit();
    EXPECT_TRUE(journal.destroyed);
}

TEST(LooperQuit, FromAnotherThreadEndsTheThreadAndDeletesTheLooper) {
    Journal journal;
    RecordingLooper* looper = new RecordingLooper(&journal);
    looper->Run();
    // A handled message proves the looper's thread is up, so the thread count taken next includes
    // it and a later, lower count means that it ended.
    looper->PostMessage('wake');
    ASSERT_TRUE(WaitFor([&] { return journal.Count() >= 1; }));
    int running = thread_count();

    // Keeps the looper's thread from handling any of the fifty messages while they are queued, so
    // none can reach the journal before the quit.
    ASSERT_TRUE(looper->Lock());
    // Messages still queued at the quit are dropped with the looper.
    for (int32 i = 0; i < 50; i++)
        looper->PostMessage('left');
    looper->Quit();

    EXPECT_TRUE(journal.destroyed);
    // When the quit comes from outside, the destructor runs on the thread that called Quit, here
    // the test's.
    EXPECT_EQ(journal.destroyedOn, std::this_thread::get_id());
    // The joined thread may linger in /proc for a moment after it has ended.
    EXPECT_TRUE(WaitFor([&] { return thread_count() < running; }));
    for (const Entry& e : journal.Entries())
        EXPECT_NE(e.what, static_cast<uint32>('left'));
}

TEST(LooperQuit, FromInsideAHookDeletesTheLooperAfterThatMessage) {
    Journal journal;
    RecordingLooper* looper = new RecordingLooper(&journal);
    looper->Run();
    looper->PostMessage('wake');
    ASSERT_TRUE(WaitFor([&] { return journal.Count() >= 1; }));
    int running = thread_count();

    // Both queued before the looper can act, so nothing is posted to a deleted looper.
    ASSERT_TRUE(looper->Lock());
    looper->PostMessage(kQuitFromHook);
    looper->PostMessage('aftr');
    looper->Unlock();

    // Waits on the journal and never touches the looper again: its own thread deletes it at a
    // moment the test cannot know.
    ASSERT_TRUE(WaitFor([&] { return journal.destroyed.load(); }));
    EXPECT_NE(journal.destroyedOn, std::this_thread::get_id());
    EXPECT_TRUE(WaitFor([&] { return thread_count() < running; }));
    std::vector<Entry> entries = journal.Entries();
    // The wake-up and the quitting message, and no third entry: the message queued behind the quit
    // was dropped although it was already waiting.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].what, kQuitFromHook);
}

// The application and its windows.

TEST(Messenger, ReachesItsLooperAndFailsOnceTheLooperIsGone) {
    Journal journal;
    RecordingLooper* looper = new RecordingLooper(&journal);
    looper->Run();
    BMessenger messenger(looper);
    ASSERT_TRUE(messenger.IsValid());
    BMessage message('msgr');
    message.AddString("text", "through a messenger");
    EXPECT_EQ(messenger.SendMessage(&message), B_OK);
    ASSERT_TRUE(WaitFor([&] { return journal.Count() >= 1; }));
    EXPECT_EQ(journal.Entries()[0].text, "through a messenger");

    // A copy made while the looper lives is what is checked after it went.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    BMessenger copy = messenger;
    ASSERT_TRUE(looper->Lock());
    looper->Quit();
    ASSERT_TRUE(journal.destroyed);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.Target(NULL), nullptr);
    EXPECT_NE(copy.SendMessage('late'), B_OK);
}

// Kept outside the window, because the tests read it after the window has been deleted. Its fields
// are atomic since different threads set and read them.
struct WindowState {
    std::atomic<bool> agree{true};
    std::atomic<int> asks{0};
    std::atomic<bool> lockedWhenAsked{false};
    std::atomic<bool> destroyed{false};
};

class AskedWindow : public BWindow {
public:
    explicit AskedWindow(WindowState* state)
        : BWindow(BRect(0, 0, 49, 49), "asked", B_TITLED_WINDOW, 0), fState(state) {}
    ~AskedWindow() override { fState->destroyed = true; }
    bool QuitRequested() override {
        // Stored before asks goes up, so whoever sees the new count also sees the lock state of
        // that request.
        fState->lockedWhenAsked = IsLocked();
        fState->asks++;
        return fState->agree;
    }

private:
    WindowState* fState;
};

// An application whose message handling each test supplies as a function. Set onMessage before any
// thread posts, since it is a plain member with no lock of its own; while it is empty, messages
// arriving here are ignored.
class TestApp : public BApplication {
public:
    TestApp() : BApplication("application/x-vnd.test-looper") {}
    std::function<void(BMessage*)> onMessage;
    void MessageReceived(BMessage* message) override {
        if (onMessage)
            onMessage(message);
    }
};

TEST(Application, RunLoopsOnTheCallingThreadUntilQuitIsRequested) {
    std::unique_ptr<TestApp> app(new TestApp);
    EXPECT_EQ(be_app, app.get());
    std::atomic<int> pings{0};
    std::thread::id handledOn;
    app->onMessage = [&](BMessage* message) {
        if (message->what == 'ping') {
            handledOn = std::this_thread::get_id();
            pings++;
        }
    };
    std::thread poster([&] {
        app->PostMessage('ping');
        // Run is looping once the ping has been handled.
        if (WaitFor([&] { return pings.load() == 1; }))
            app->PostMessage(B_QUIT_REQUESTED);
    });
    app->Run();
    poster.join();
    EXPECT_EQ(pings, 1);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
    // The application must be destroyed before the next check, as it is the destructor that is
    // expected to clear be_app.
    app.reset();
    EXPECT_EQ(be_app, nullptr);
}

// The first quit request is refused, leaving asks at 1 and Run looping. The ping behind it then
// records that, turns agree on and posts a second request, which raises asks to 2, deletes the
// window and lets Run return.
TEST(Application, AWindowThatRefusesToQuitKeepsRunGoing) {
    std::unique_ptr<TestApp> app(new TestApp);
    WindowState state;
    state.agree = false;
    AskedWindow* window = new AskedWindow(&state);
    window->Show();

    // Starts at -1 so that a ping that was never handled cannot pass for one that found no
    // requests.
    int asksAtPing = -1;
    bool aliveAtPing = false;
    app->onMessage = [&](BMessage* message) {
        if (message->what != 'ping')
            return;
        // Still looping after the refused quit: let the window agree, and ask again.
        asksAtPing = state.asks;
        aliveAtPing = !state.destroyed;
        state.agree = true;
        be_app->PostMessage(B_QUIT_REQUESTED);
    };
    std::thread poster([&] {
        // Both come from one thread, so they are handled in this order and the ping always finds
        // the first request already answered.
        app->PostMessage(B_QUIT_REQUESTED);
        app->PostMessage('ping');
    });
    app->Run();
    poster.join();

    EXPECT_EQ(asksAtPing, 1);
    EXPECT_TRUE(aliveAtPing);
    EXPECT_EQ(state.asks, 2);
    EXPECT_TRUE(state.lockedWhenAsked);
    EXPECT_TRUE(state.destroyed);
    EXPECT_EQ(app->CountWindows(), 0);
}

TEST(Application, QuitRequestDeletesEveryWindowThatAgrees) {
    std::unique_ptr<TestApp> app(new TestApp);
    WindowState shown, hidden;
    AskedWindow* first = new AskedWindow(&shown);
    // The pointer is not kept: the window is known to the application from its construction, shown
    // or not, and is deleted by the quit request.
    new AskedWindow(&hidden);
    first->Show();
    EXPECT_EQ(app->CountWindows(), 2);

    std::thread poster([&] { app->PostMessage(B_QUIT_REQUESTED); });
    app->Run();
    poster.join();

    EXPECT_EQ(shown.asks, 1);
    EXPECT_EQ(hidden.asks, 1);
    EXPECT_TRUE(shown.destroyed);
    EXPECT_TRUE(hidden.destroyed);
    EXPECT_EQ(app->CountWindows(), 0);
}

// A game in miniature: each pulse posts a tick, a tick takes longer than the interval, and
// every few ticks one ends the game; the end stops the pulses and a later message starts
// them again.
const bigtime_t kTickInterval = 1000;
// With 200 games this makes 600 ticks in all, numbered straight through: ticks 3, 6, 9 and so on
// end a game.
const int kTicksPerGame = 3;
const int kGames = 200;

class TickingView : public BView {
public:
    TickingView() : BView(BRect(0, 0, 9, 9), "ticking", B_FOLLOW_NONE, B_PULSE_NEEDED) {}
    // Posts the tick rather than doing the work here, so the tick takes its place in the window's
    // queue, where it competes with the end message for order.
    void Pulse() override { Window()->PostMessage('rfsc'); }
};

class SlowGameWindow : public BWindow {
public:
    SlowGameWindow() : BWindow(BRect(0, 0, 49, 49), "slow game", B_TITLED_WINDOW, 0) {
        AddChild(new TickingView);
    }

    std::atomic<int> ticks{0};
    std::atomic<int> ticksAfterEnd{0};
    std::atomic<int> ends{0};
    std::atomic<int> syncs{0};
    // A plain bool is enough, because only MessageReceived uses it, on the window's own thread.
    bool running = false;

    void MessageReceived(BMessage* message) override {
        switch (message->what) {
        case 'rfsc':
            if (!running)
                ticksAfterEnd++;
            // Twice the pulse interval, so another pulse is already due whenever a tick finishes.
            // If that pulse were let in ahead of the queued end, its tick would arrive with
            // running false.
            std::this_thread::sleep_for(std::chrono::microseconds(2 * kTickInterval));
            if (++ticks % kTicksPerGame == 0)
                PostMessage('endg');
            break;
        case 'endg':
            SetPulseRate(0);
            running = false;
            // Posts the next start after ends 1 to 199; the 200th leaves the window idle, so the
            // totals the test reads no longer change.
            if (++ends < kGames)
                PostMessage('strt');
            break;
        case 'strt':
            running = true;
            SetPulseRate(kTickInterval);
            break;
        case 'sync':
            syncs++;
            break;
        default:
            BWindow::MessageReceived(message);
        }
    }
};

TEST(LooperPulse, AnEndPostedByASlowTickComesBeforeAnyLaterTick) {
    std::unique_ptr<TestApp> app(new TestApp);
    SlowGameWindow* window = new SlowGameWindow;
    window->Show();
    window->PostMessage('strt');
    ASSERT_TRUE(WaitFor([&] { return window->ends >= kGames; }));
    // A pulse that slipped in before the last end would tick before this.
    window->PostMessage('sync');
    ASSERT_TRUE(WaitFor([&] { return window->syncs == 1; }));

    EXPECT_EQ(window->ticksAfterEnd, 0);
    EXPECT_EQ(window->ends, kGames);
    // Exactly 600. A tick that slipped in between an end and the next start would raise the total
    // as well as ticksAfterEnd.
    EXPECT_EQ(window->ticks, kGames * kTicksPerGame);
    window->Lock();
    window->Quit();
}

// Pulses stopped from another thread, with the window locked, stop at once: the pulse the
// window's thread queued meanwhile is taken back, never handled after the stop.
class CountingView : public BView {
public:
    CountingView() : BView(BRect(0, 0, 9, 9), "counting", B_FOLLOW_NONE, B_PULSE_NEEDED) {}
    std::atomic<int> pulses{0};
    std::atomic<int> pulsesAfterStop{0};
    std::atomic<bool> stopped{false};
    void Pulse() override {
        pulses++;
        // The flag changes only with the window locked, and hooks run under that lock, so a pulse
        // is counted as late only if it is really handled after the stop.
        if (stopped)
            pulsesAfterStop++;
    }
};

class SyncedWindow : public BWindow {
public:
    SyncedWindow() : BWindow(BRect(0, 0, 49, 49), "pulses", B_TITLED_WINDOW, 0) {}
    std::atomic<int> syncs{0};
    void MessageReceived(BMessage* message) override {
        if (message->what == 'sync')
            syncs++;
        else
            BWindow::MessageReceived(message);
    }
};

// Each of the 40 rounds starts the pulses, waits for one to be handled, then stops them under the
// lock at a moment when the next is probably queued. Repeating it gives the race many chances to
// show.
TEST(LooperPulse, StoppedFromAnotherThreadNoQueuedPulseIsHandled) {
    std::unique_ptr<TestApp> app(new TestApp);
    SyncedWindow* window = new SyncedWindow;
    CountingView* view = new CountingView;
    window->AddChild(view);
    window->Show();
    for (int round = 1; round <= 40; round++) {
        int before = view->pulses;
        window->Lock();
        // Cleared before the rate is set, or this round's legitimate pulses would be counted as
        // coming after the stop.
        view->stopped = false;
        window->SetPulseRate(500);
        window->Unlock();
        ASSERT_TRUE(WaitFor([&] { return view->pulses > before; }));
        window->Lock();
        // Long enough for the window's thread to queue the next pulse behind the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        window->SetPulseRate(0);
        // Set after the stop but under the same lock, so no pulse can be handled between the two
        // lines.
        view->stopped = true;
        window->Unlock();
        // A pulse left queued would come before this.
        window->PostMessage('sync');
        // The count runs on across rounds with one sync in each, so equality with round means that
        // this round's marker has passed through the queue.
        ASSERT_TRUE(WaitFor([&] { return window->syncs == round; }));
    }
    EXPECT_EQ(view->pulsesAfterStop, 0);
    window->Lock();
    window->Quit();
}

// What every looper sleeps on: a deadline on the steady clock ends the sleep with no
// Notify, and no Notify is lost however it races the sleep, so two threads that take
// turns, each sleeping until a deadline far off, never stall.
TEST(WakeSignal, ADeadlineEndsTheSleepAndNoNotifyIsLost) {
    std::mutex mutex;
    {
        BPrivate::WakeSignal signal;
        std::atomic<int> sleeps{0};
        std::atomic<bool> ended{false}, released{false};
        // The sleeper's own thread: a sleep that misses its deadline is seen ending only when
        // the test gives up and notifies it.
        std::thread sleeper([&] {
            std::unique_lock<std::mutex> guard(mutex);
            bigtime_t deadline = system_time() + 20000;
            // A sleep may end early, so the loop goes back to sleep until the 20 ms are over. The
            // cap of 100 stops a Wait that returns at once from spinning, and released lets the
            // test end a sleep that overran.
            while (system_time() < deadline && sleeps < 100 && !released) {
                if (signal.Wait(guard, deadline, system_time())) {
                    EXPECT_GE(system_time(), deadline) << "a sleep said it met a deadline to come";
                }
                sleeps++;
            }
            // Checks the other edge: Wait called with a deadline that is already behind must
            // report it as met. Skipped after a forced release, when the test has failed anyway.
            if (!released) {
                EXPECT_TRUE(signal.Wait(guard, deadline, system_time()))
                    << "a deadline already passed is not one a sleep can wait for";
            }
            ended = true;
        });
        bool metDeadline = WaitFor([&] { return ended.load(); });
        if (!metDeadline) {
            // The flag is set and the signal given under the sleeper's mutex, so the sleeper
            // cannot test released, find it false and fall asleep after the Notify has gone by.
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
            signal.Notify();
        }
        sleeper.join();
        EXPECT_TRUE(metDeadline) << "the sleep went on past its deadline until notified";
        // One sleep should do; up to three allows for a couple of early wake-ups. A Wait that
        // ignored its deadline and returned immediately would run up to the cap instead.
        EXPECT_LE(sleeps, 3) << "the sleeps did not last until the deadline";
    }

    const int kTurns = 4000;
    // One signal for each player, so a Notify is aimed at the thread whose turn it is. The turn
    // itself is guarded by the mutex both threads share.
    BPrivate::WakeSignal woken[2];
    int turn = 0;
    std::atomic<bool> stalled{false};
    auto play = [&](int me) {
        std::unique_lock<std::mutex> guard(mutex);
        for (int i = 0; i < kTurns && !stalled; i++) {
            // A turn handed over only once this deadline passed was a Notify lost.
            bigtime_t giveUp = system_time() + 2000000;
            // Sleeps again after an early wake-up, because only turn says whether the wait is
            // over. Either the return value or the clock reaching giveUp, two seconds on, marks a
            // stall, so a turn noticed too late counts as well.
            while (turn != me && !stalled) {
                if (woken[me].Wait(guard, giveUp, system_time()) || system_time() >= giveUp)
                    stalled = true;
            }
            // Also done after a stall: handing over the turn and notifying wakes the other thread,
            // which then sees stalled and leaves its loop, so the join below returns.
            turn = 1 - me;
            woken[1 - me].Notify();
        }
    };
    std::thread other(play, 1);
    // This thread plays side 0, which holds the first turn, so the game starts whichever thread
    // gets the mutex first.
    play(0);
    other.join();
    EXPECT_FALSE(stalled) << "a turn was handed over and its thread slept on";
}

} // namespace
