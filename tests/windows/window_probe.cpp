// Tells the end-to-end tests what Windows knows: of the top-level window with a given title
// its styles, whether it takes input, and its owner's title; or the clipboard's text, which
// it can also set.
//
//   window_probe window TITLE     ->  style=0x... enabled=1 owner=TITLE
//   window_probe clipboard        ->  the text, in UTF-8
//   window_probe clipboard TEXT   puts the text on the clipboard
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void print_utf8(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    std::string bytes(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &bytes[0], size, NULL, NULL);
    fputs(bytes.c_str(), stdout);
}

int probe_window(const wchar_t* title) {
    HWND window = FindWindowW(NULL, title);
    if (window == NULL) {
        fprintf(stderr, "window_probe: no such window\n");
        return 1;
    }
    wchar_t owner[256] = L"";
    if (HWND ownerWindow = GetWindow(window, GW_OWNER))
        GetWindowTextW(ownerWindow, owner, 256);
    printf("style=%#lx enabled=%d owner=",
           static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
           IsWindowEnabled(window) ? 1 : 0);
    print_utf8(owner);
    printf("\n");
    return 0;
}

int read_clipboard() {
    if (!OpenClipboard(NULL)) {
        fprintf(stderr, "window_probe: cannot open the clipboard\n");
        return 1;
    }
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* text = data != NULL ? static_cast<const wchar_t*>(GlobalLock(data)) : NULL;
    if (text != NULL) {
        print_utf8(text);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text != NULL ? 0 : 1;
}

int write_clipboard(const wchar_t* text) {
    // The clipboard takes data only from a window's owner.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    size_t size = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, size);
    void* bytes = data != NULL ? GlobalLock(data) : NULL;
    if (bytes == NULL || !OpenClipboard(owner)) {
        fprintf(stderr, "window_probe: cannot open the clipboard\n");
        return 1;
    }
    memcpy(bytes, text, size);
    GlobalUnlock(data);
    EmptyClipboard();
    bool set = SetClipboardData(CF_UNICODETEXT, data) != NULL;
    CloseClipboard();
    return set ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && wcscmp(argv[1], L"window") == 0)
        return probe_window(argv[2]);
    if (argc == 2 && wcscmp(argv[1], L"clipboard") == 0)
        return read_clipboard();
    if (argc == 3 && wcscmp(argv[1], L"clipboard") == 0)
        return write_clipboard(argv[2]);
    fprintf(stderr, "usage: window_probe window TITLE | clipboard [TEXT]\n");
    return 2;
}
