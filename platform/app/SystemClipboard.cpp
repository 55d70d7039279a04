#include "SystemClipboard.h"

#include "AppCore.h"

#include "../interface/Display.h"

#include <mutex>

namespace BPrivate {

namespace {
std::mutex sMutex;
std::string sText;
bool sOutgoing = false;
// Counts the texts views set.
uint64 sVersion = 0;
} // namespace

std::string SystemClipboard::Text() {
    std::lock_guard<std::mutex> guard(sMutex);
    return sText;
}

void SystemClipboard::SetText(const std::string& text) {
    {
        std::lock_guard<std::mutex> guard(sMutex);
        sText = text;
        sOutgoing = true;
        sVersion++;
    }
    if (AppCore* app = AppCore::Current())
        app->Wake();
}

bool SystemClipboard::TakeOutgoing(std::string* text) {
    std::lock_guard<std::mutex> guard(sMutex);
    if (!sOutgoing)
        return false;
    sOutgoing = false;
    *text = sText;
    return true;
}

void SystemClipboard::SetFromDesktop(const std::string& text) {
    std::lock_guard<std::mutex> guard(sMutex);
    sText = text;
}

void SystemClipboard::SetFromDesktop(const std::string& text, uint64 since) {
    std::lock_guard<std::mutex> guard(sMutex);
    if (sVersion == since)
        sText = text;
}

uint64 SystemClipboard::Version() {
    std::lock_guard<std::mutex> guard(sMutex);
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
