// A fresh stand-in machine with one application window whose DC the library draws through, as a
// Windows application sets it up on WM_CREATE.
#pragma once

#include <core/state.h>
#include <gtest/gtest.h>
#include <standin.h>

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        kt::graphics = kt::GraphicsState{};
        kt::active = kt::ActiveBuffer{};
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "KtTestWindow";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "KtTestWindow", "test", WS_OVERLAPPEDWINDOW, 40, 30, 320, 240, nullptr, nullptr,
                                 nullptr, nullptr);
        window_dc = GetDC(window);
        kt_setdc(window_dc);
    }

    void TearDown() override {
        kt_vbfin();
        ReleaseDC(window, window_dc);
        DestroyWindow(window);
        UnregisterClassA("KtTestWindow", nullptr);
    }

    HWND window = nullptr;
    HDC window_dc = nullptr;
};
