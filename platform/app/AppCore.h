// The working parts of the application: the display its loop waits on, and the windows
// it must ask and end when it quits.
#ifndef APP_CORE_H
#define APP_CORE_H

#include <Application.h>

#include "LooperCore.h"

#include <string>

namespace BPrivate {

class Display;
class WindowCore;

class AppCore : public LooperCore {
public:
    AppCore(BApplication* application, const char* signature);
    ~AppCore() override;

    // The application's working parts, or NULL when there is no application.
    static AppCore* Current();

    Display* TheDisplay() const { return fDisplay; }
    const std::string signature;
    bool launching = true;

    void Wake() override;
    // Waits on the application's queue alone, for displays without events of their own.
    void WaitOnQueue() { LooperCore::WaitForWork(); }

    void AddWindow(WindowCore* window);
    void RemoveWindow(WindowCore* window);
    // The windows now, each with a reference the caller releases.
    std::vector<WindowCore*> Windows() const;
    int32 CountWindows() const;
    // Quits every window, asking none.
    void EndWindows();

protected:
    void WaitForWork() override;

private:
    Display* fDisplay;
    mutable std::mutex fWindowsMutex;
    std::vector<WindowCore*> fWindows;
};

} // namespace BPrivate

#endif
