#include "SystemClipboard.h"

#include "../support/Mutex.h"
#include "AppCore.h"

#include "../interface/Display.h"

namespace BPrivate {

namespace {
ShortMutex sMutex;
std::string sText GUARDED_BY(sMutex);
bool sOutgoing GUARDED_BY(sMutex) = false;
// Counts the texts views set.
uint64 sVersion GUARDED_BY(sMutex) = 0;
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
        sVersion++;
    }
    if (AppCore* app = AppCore::Current())
        app->Wake();
}

bool SystemClipboard::TakeOutgoing(std::string* text) {
    ShortLock guard(sMutex);
    if (!sOutgoing)
        return false;
    sOutgoing = false;
    *text = sText;
    return true;
}

void SystemClipboard::SetFromDesktop(const std::string& text) {
    ShortLock guard(sMutex);
    sText = text;
}

void SystemClipboard::SetFromDesktop(const std::string& text, uint64 since) {
    ShortLock guard(sMutex);
    if (sVersion == since)
        sText = text;
}

uint64 SystemClipboard::Version() {
    ShortLock guard(sMutex);
    return sVersion;
}

class SystemClipboard::Carrier : public DisplayClipboard {
public:
    bool TakeOutgoing(std::string* text) override { return SystemClipboard::TakeOutgoing(text); }
    void SetFromDesktop(const std::string& text) override { SystemClipboard::SetFromDesktop(text); }
    void SetFromDesktop(const std::string& text, uint64 since) override {
        SystemClipboard::SetFromDesktop(text, since);
    }
    uint64 Version() override { return SystemClipboard::Version(); }
};

DisplayClipboard& SystemClipboard::ForDisplay() {
    static Carrier carrier;
    return carrier;
}

} // namespace BPrivate
