// The program's first looper: it runs on the thread that calls Run, serves the screen's
// events there, and ends every window when asked to quit.
#ifndef KIT_APPLICATION_H
#define KIT_APPLICATION_H

#include <Looper.h>

class BWindow;

namespace BPrivate {
class AppCore;
}

class BApplication : public BLooper {
public:
    BApplication(const char* signature);
    BApplication(const char* signature, status_t* error);
    virtual ~BApplication();

    status_t InitCheck() const { return fInitStatus; }

    // Loops on the calling thread until the application quits.
    virtual thread_id Run();
    virtual void Quit();
    // Asks every window's QuitRequested, and quits those that agree.
    virtual bool QuitRequested();
    virtual void ReadyToRun();
    virtual void AboutRequested();
    virtual void Pulse();
    virtual void MessageReceived(BMessage* message);
    virtual void DispatchMessage(BMessage* message, BHandler* handler);

    int32 CountWindows() const;
    BWindow* WindowAt(int32 index) const;
    const char* Signature() const;
    bool IsLaunching() const;
    void SetPulseRate(bigtime_t rate);

private:
    friend class BPrivate::AppCore;

    void _Init(const char* signature, status_t* error);

    BPrivate::AppCore* fAppCore;
    status_t fInitStatus;
};

extern BApplication* be_app;

#endif
