// The library set up as a Windows application does it: a window, its DC handed over, then the
// library started. Made once for the whole run of a bench program.
#pragma once

#include <KTWIN.H>
#include <windows.h>

namespace bench {

inline void start_library_once() {
    static bool started = false;
    if (started) return;
    started = true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KtBench";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "KtBench", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                  nullptr, nullptr);
    kt_setdc(GetDC(window));
    kt_vbinit();
}

}  // namespace bench
