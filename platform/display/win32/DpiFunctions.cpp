#include "DpiFunctions.h"

namespace BPrivate {

namespace {

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, which Windows 7's headers do not know: a
// handle that is a number.
const HANDLE kPerMonitorAwareV2 =
    reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)); // NOLINT(performance-no-int-to-ptr)

// A looked-up export as the call it is; GCC takes void (*)() as matching every function.
template <typename Call> Call as_call(FARPROC found) {
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

} // namespace

FARPROC DpiFunctions::user32_export(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != NULL ? GetProcAddress(user32, name) : NULL;
}

DpiFunctions::DpiFunctions(Lookup lookup)
    : fSetAwareness(as_call<SetAwarenessContext>(lookup("SetProcessDpiAwarenessContext"))),
      fForSystem(as_call<DpiOfSystem>(lookup("GetDpiForSystem"))),
      fForWindow(as_call<DpiOfWindow>(lookup("GetDpiForWindow"))),
      fAdjust(as_call<AdjustForDpi>(lookup("AdjustWindowRectExForDpi"))) {}

void DpiFunctions::MakeProcessAware() const {
    // Windows sizes the windows of a program that says nothing by stretching their
    // pixels; this one scales by whole numbers itself.
    if (fSetAwareness == NULL || !fSetAwareness(kPerMonitorAwareV2))
        SetProcessDPIAware();
}

UINT DpiFunctions::ForSystem() const {
    if (fForSystem != NULL)
        return fForSystem();
    HDC screen = GetDC(NULL);
    int dpi = screen != NULL ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != NULL)
        ReleaseDC(NULL, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

UINT DpiFunctions::ForWindow(HWND window) const {
    // A process aware of the system's dpi has every window at it.
    if (fForWindow == NULL)
        return ForSystem();
    UINT dpi = fForWindow(window);
    return dpi != 0 ? dpi : ForSystem();
}

BOOL DpiFunctions::AdjustRect(RECT* rect, DWORD style, DWORD exStyle, UINT dpi) const {
    if (fAdjust != NULL)
        return fAdjust(rect, style, FALSE, exStyle, dpi);
    return AdjustWindowRectEx(rect, style, FALSE, exStyle);
}

} // namespace BPrivate
