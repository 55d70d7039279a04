#include "SystemClipboard.h"

#include "../support/Mutex.h"
#include "AppCore.h"

#include "../interface/Display.h"

#include <OS.h>
#include <TypeConstants.h>

#include <deque>
#include <map>

namespace BPrivate {

namespace {
// The most pastes kept waiting: a display that never answers costs no more.
const size_t kMostWaiting = 64;

ShortMutex sMutex;
std::string sText GUARDED_BY(sMutex);
bool sOutgoing GUARDED_BY(sMutex) = false;
// A view copied last and no other program took the clipboard since.
bool sOwned GUARDED_BY(sMutex) = false;
uint64 sLastId GUARDED_BY(sMutex) = 0;
// Pastes the display has yet to take, and those it has yet to answer, by id.
std::deque<PasteRequest> sUntaken GUARDED_BY(sMutex);
std::map<uint64, BMessenger> sWaiting GUARDED_BY(sMutex);

// The view that asked for the paste, once: a second answer finds no one.
BMessenger take_waiting(uint64 id) {
    ShortLock guard(sMutex);
    BMessenger target;
    auto found = sWaiting.find(id);
    if (found != sWaiting.end()) {
        target = found->second;
        sWaiting.erase(found);
    }
    return target;
}
} // namespace

std::string SystemClipboard::Text() {
    ShortLock guard(sMutex);
    return sText;
}

void SystemClipboard::SetText(const std::string& text) {
    {
        ShortLock guard(sMutex);
        sText = text;
        sOutgoing = true;
        sOwned = true;
    }
    if (AppCore* app = AppCore::Current())
        app->Wake();
}

uint64 SystemClipboard::Paste(const BMessenger& target, std::string* text) {
    BMessenger dropped;
    uint64 id;
    {
        ShortLock guard(sMutex);
        if (sOwned) {
            *text = sText;
            return 0;
        }
        id = ++sLastId;
        if (sWaiting.size() >= kMostWaiting) {
            dropped = sWaiting.begin()->second;
            sWaiting.erase(sWaiting.begin());
        }
        if (sUntaken.size() >= kMostWaiting)
            sUntaken.pop_front();
        sWaiting[id] = target;
        PasteRequest request;
        request.id = id;
        request.when = system_time();
        sUntaken.push_back(request);
    }
    if (AppCore* app = AppCore::Current())
        app->Wake();
    return id;
}

class SystemClipboard::Carrier : public DisplayClipboard {
public:
    bool TakeOutgoing(std::string* text) override {
        ShortLock guard(sMutex);
        if (!sOutgoing)
            return false;
        sOutgoing = false;
        *text = sText;
        return true;
    }
    bool TakePaste(PasteRequest* request) override {
        ShortLock guard(sMutex);
        if (sUntaken.empty())
            return false;
        *request = sUntaken.front();
        sUntaken.pop_front();
        return true;
    }
    void AnswerPaste(uint64 id, const std::string& text) override {
        BMessenger target = take_waiting(id);
        BMessage answer(kPasted);
        answer.AddInt64("id", static_cast<int64>(id));
        answer.AddData("text", B_RAW_TYPE, text.data(), static_cast<ssize_t>(text.size()));
        // A view or window gone since is no one's loss.
        target.SendMessage(&answer);
    }
    void FailPaste(uint64 id) override { take_waiting(id); }
    void DesktopTookOver() override {
        ShortLock guard(sMutex);
        sOwned = false;
    }
};

DisplayClipboard& SystemClipboard::ForDisplay() {
    static Carrier carrier;
    return carrier;
}

} // namespace BPrivate
