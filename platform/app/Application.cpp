/*
 * Runs the application object on top of an AppCore, which owns the loop, the display and the
 * window list. Construction applies the command line options, creates the core and claims be_app
 * if it is free. Run() then works the loop on the calling thread until Quit() marks the core as
 * quitting. Messages for the application itself are turned into hooks, and the others go to
 * BLooper.
 */
#include <Application.h>
#include <Messenger.h>
#include <Window.h>

#include "../interface/WindowCore.h"
#include "AppCore.h"
#include "KitOptions.h"
#include "SignalWatcher.h"

using BPrivate::AppCore;
using BPrivate::WindowCore;

BApplication* be_app = NULL;
BMessenger be_app_messenger;

BApplication::BApplication(const char* signature) : BLooper(signature) {
    _Init(signature, NULL);
}

BApplication::BApplication(const char* signature, status_t* error) : BLooper(signature) {
    _Init(signature, error);
}

void BApplication::_Init(const char* signature, status_t* error) {
    // Before the display opens: --help and a wrong option open nothing.
    BPrivate::apply_kit_options();
    fAppCore = new AppCore(this, signature);
    _SetCore(fAppCore);
    // Only the first application alive gets be_app; another one still gets a core but reports
    // B_ERROR.
    fInitStatus = be_app == NULL ? B_OK : B_ERROR;
    if (be_app == NULL) {
        be_app = this;
        be_app_messenger = BMessenger(this);
    }
    if (error != NULL)
        *error = fInitStatus;
}

BApplication::~BApplication() {
    // Windows still open end before the application does: their threads may post to it.
    fAppCore->EndWindows();
    if (be_app == this) {
        be_app = NULL;
        be_app_messenger = BMessenger();
    }
}

thread_id BApplication::Run() {
    // While the loop runs a signal is a quit request; before and after it, with nothing
    // to wait on the quit, it ends the process at once with 0.
    bool watching = be_app == this;
    if (watching)
        BPrivate::SignalWatcher::Start(this);
    // Queued before the loop starts, so ReadyToRun() is called from inside the loop, as a message
    // like any other.
    PostMessage(B_READY_TO_RUN);
    fAppCore->RunHere();
    if (watching)
        BPrivate::SignalWatcher::Stop();
    return fAppCore->ThreadId();
}

void BApplication::Quit() {
    // Asks no window and destroys nothing here: the loop ends once the current message is done.
    fAppCore->RequestQuit();
}

bool BApplication::QuitRequested() {
    for (WindowCore* window : fAppCore->Windows()) {
        bool refused = false;
        if (window->LockIfAlive()) {
            BWindow* w = window->Window();
            // Each window that agrees is quit at once, before the next is asked. With windows A, B
            // and C where B refuses, A is already gone, B stays open and C is never asked.
            if (w->QuitRequested())
                w->Quit();
            else {
                w->Unlock();
                refused = true;
            }
        }
        window->Release();
        if (refused)
            return false;
    }
    return true;
}

void BApplication::ReadyToRun() {}

void BApplication::AboutRequested() {}

void BApplication::Pulse() {}

void BApplication::MessageReceived(BMessage* message) {
    BLooper::MessageReceived(message);
}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler) {
    if (handler != this) {
        BLooper::DispatchMessage(message, handler);
        return;
    }
    switch (message->what) {
    case B_READY_TO_RUN:
        // Cleared before the hook, so IsLaunching() already answers false inside ReadyToRun().
        fAppCore->launching = false;
        ReadyToRun();
        break;
    case B_ABOUT_REQUESTED:
        AboutRequested();
        break;
    case B_PULSE:
        Pulse();
        break;
    default:
        BLooper::DispatchMessage(message, handler);
        break;
    }
}

int32 BApplication::CountWindows() const {
    return fAppCore->CountWindows();
}

BWindow* BApplication::WindowAt(int32 index) const {
    std::vector<WindowCore*> windows = fAppCore->Windows();
    BWindow* found = NULL;
    // An index below 0 or past the end leaves NULL.
    if (index >= 0 && index < static_cast<int32>(windows.size()))
        found = windows[static_cast<size_t>(index)]->Window();
    for (WindowCore* window : windows)
        window->Release();
    return found;
}

const char* BApplication::Signature() const {
    return fAppCore->signature.c_str();
}

bool BApplication::IsLaunching() const {
    return fAppCore->launching;
}

void BApplication::SetPulseRate(bigtime_t rate) {
    fAppCore->SetPulseInterval(rate);
}
