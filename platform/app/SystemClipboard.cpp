#include "SystemClipboard.h"

#include "AppCore.h"

#include <mutex>

namespace BPrivate {

namespace {
std::mutex sMutex;
std::string sText;
bool sOutgoing = false;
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

} // namespace BPrivate
