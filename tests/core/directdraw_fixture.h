// A fresh machine and a fresh DirectDraw state for the DirectX variant's tests, and the call log
// of DirectDraw and Direct3D in a short form.
#pragma once

#include <core/directdraw_state.h>
#include <machine_fixture.h>
#include <standin_directx.h>

#include <string>
#include <utility>

class DirectDrawTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        if (kt::dd.module) FreeLibrary(kt::dd.module);
        kt::dd = kt::DirectDrawState{};
        kt::pixel_layout16 = 0;
    }

    void TearDown() override {
        free_back_buffer();
        MachineTest::TearDown();
    }

    // What kt_vbfree does for buffer 0: the application's reference to the back buffer goes.
    static void free_back_buffer() {
        if (kt::buffers[0].surface) {
            kt::as<IUnknown>(kt::buffers[0].surface)->Release();
            kt::buffers[0].surface = 0;
        }
    }

    // The DirectDraw and Direct3D calls logged since the last clear, without AddRef and Release,
    // interfaces named DD, Surface, Clipper, Palette, D3D, Device and Viewport.
    static std::string directx_calls() {
        static const std::pair<const char*, const char*> kShort[] = {
            {"IDirectDrawSurface::", "Surface::"}, {"IDirectDrawClipper::", "Clipper::"},
            {"IDirectDrawPalette::", "Palette::"}, {"IDirectDraw::", "DD::"},
            {"IDirect3DDevice::", "Device::"},     {"IDirect3DViewport::", "Viewport::"},
            {"IDirect3D::", "D3D::"}};
        std::string out;
        for (std::string call : standin::calls()) {
            if (call.rfind("DirectDraw", 0) != 0 && call.rfind("IDirect", 0) != 0) continue;
            if (call.ends_with("::AddRef") || call.ends_with("::Release")) continue;
            for (auto [from, to] : kShort)
                if (call.rfind(from, 0) == 0) {
                    call = to + call.substr(std::string(from).size());
                    break;
                }
            out += (out.empty() ? "" : " ") + call;
        }
        return out;
    }
};
