// The dpi calls of Windows 10, looked up when the program starts so that it also starts on
// Windows 7 and 8, where the whole process is aware of the system's dpi instead.
#ifndef DPI_FUNCTIONS_H
#define DPI_FUNCTIONS_H

#include <windows.h>

namespace BPrivate {

class DpiFunctions {
public:
    // Where a call is found: user32's exports, or a test's stand-in.
    typedef FARPROC (*Lookup)(const char* name);

    explicit DpiFunctions(Lookup lookup = user32_export);

    // Per-monitor awareness (v2) where Windows has it, the system's dpi before it.
    void MakeProcessAware() const;
    UINT ForSystem() const;
    UINT ForWindow(HWND window) const;
    // The outer rectangle of a window whose client area is `rect`, at `dpi`.
    BOOL AdjustRect(RECT* rect, DWORD style, DWORD exStyle, UINT dpi) const;

    static FARPROC user32_export(const char* name);

private:
    typedef BOOL(WINAPI* SetAwarenessContext)(HANDLE context);
    typedef UINT(WINAPI* DpiOfSystem)();
    typedef UINT(WINAPI* DpiOfWindow)(HWND window);
    typedef BOOL(WINAPI* AdjustForDpi)(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);

    SetAwarenessContext fSetAwareness;
    DpiOfSystem fForSystem;
    DpiOfWindow fForWindow;
    AdjustForDpi fAdjust;
};

} // namespace BPrivate

#endif
