// Tells what Windows knows of the top-level window with a given title, for the end-to-end
// tests: its styles, whether it takes input, and the title of its owner.
//
//   window_probe TITLE  ->  style=0x... enabled=1 owner=TITLE
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: window_probe TITLE\n");
        return 2;
    }
    HWND window = FindWindowW(NULL, argv[1]);
    if (window == NULL) {
        fprintf(stderr, "window_probe: no window titled %ls\n", argv[1]);
        return 1;
    }
    wchar_t owner[256] = L"";
    if (HWND ownerWindow = GetWindow(window, GW_OWNER))
        GetWindowTextW(ownerWindow, owner, 256);
    printf("style=%#lx enabled=%d owner=%ls\n",
           static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
           IsWindowEnabled(window) ? 1 : 0, owner);
    return 0;
}
