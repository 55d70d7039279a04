// The working parts of the application: the display its loop waits on, the stack of its
// shown windows, and the windows it must ask and end when it quits. It is the kit's side
// of the display seam.
#ifndef APP_CORE_H
#define APP_CORE_H

#include <Application.h>

#include "../interface/Display.h"
#include "../interface/WindowStack.h"
#include "LooperCore.h"

#include <string>

namespace BPrivate {

class WindowCore;

class AppCore : public LooperCore, public DisplayHost {
public:
    AppCore(BApplication* application, const char* signature);
    ~AppCore() override;

    // The application's working parts, or NULL when there is no application.
    static AppCore* Current();

    Display* TheDisplay() const { return fDisplay; }
    WindowStack& Stack() { return fStack; }
    const std::string signature;
    bool launching = true;

    void Wake() override;

    void Deliver(uint32 window, BMessage& message) override;
    void Moved(uint32 window, int32 x, int32 y) override;
    bool TakeWork() override { return TakeWake() || QuitRequested(); }
    void WaitOnQueue() override { LooperCore::WaitForWork(); }

    void AddWindow(WindowCore* window);
    void RemoveWindow(WindowCore* window);
    // The windows now, each with a reference the caller releases.
    std::vector<WindowCore*> Windows() const;
    int32 CountWindows() const;
    // Quits every window, asking none.
    void EndWindows();

protected:
    bigtime_t WaitForWork() override;

private:
    Display* fDisplay;
    WindowStack fStack;
    mutable ShortMutex fWindowsMutex;
    std::vector<WindowCore*> fWindows GUARDED_BY(fWindowsMutex);
};

} // namespace BPrivate

#endif
