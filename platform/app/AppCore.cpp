#include "AppCore.h"

#include <Window.h>

#include "../display/Display.h"
#include "../interface/WindowCore.h"

#include <algorithm>
#include <atomic>

namespace BPrivate {

static std::atomic<AppCore*> sCurrent{NULL};

AppCore::AppCore(BApplication* application, const char* signature_)
    : LooperCore(application), signature(signature_ != NULL ? signature_ : ""),
      fDisplay(create_display()) {
    sCurrent.store(this);
}

AppCore::~AppCore() {
    AppCore* self = this;
    sCurrent.compare_exchange_strong(self, NULL);
    delete fDisplay;
}

AppCore* AppCore::Current() {
    return sCurrent.load();
}

void AppCore::Wake() {
    LooperCore::Wake();
    if (fDisplay != NULL)
        fDisplay->Wake();
}

void AppCore::WaitForWork() {
    if (fDisplay != NULL)
        fDisplay->WaitForEvents(*this);
    else
        LooperCore::WaitForWork();
}

void AppCore::AddWindow(WindowCore* window) {
    std::lock_guard<std::mutex> guard(fWindowsMutex);
    window->Acquire();
    fWindows.push_back(window);
}

void AppCore::RemoveWindow(WindowCore* window) {
    std::lock_guard<std::mutex> guard(fWindowsMutex);
    auto it = std::find(fWindows.begin(), fWindows.end(), window);
    if (it == fWindows.end())
        return;
    fWindows.erase(it);
    window->Release();
}

std::vector<WindowCore*> AppCore::Windows() const {
    std::lock_guard<std::mutex> guard(fWindowsMutex);
    for (WindowCore* window : fWindows)
        window->Acquire();
    return fWindows;
}

int32 AppCore::CountWindows() const {
    std::lock_guard<std::mutex> guard(fWindowsMutex);
    return static_cast<int32>(fWindows.size());
}

void AppCore::EndWindows() {
    for (WindowCore* window : Windows()) {
        if (window->LockIfAlive())
            window->Window()->Quit();
        window->Release();
    }
}

} // namespace BPrivate
