// A generation-7 Direct3D device of the stand-in on a render target of its own, optionally with a
// z surface, for the tests of what the software device draws.
#pragma once

#include <d3d.h>
#include <ddraw.h>
#include <gtest/gtest.h>
#include <standin.h>
#include <standin_directx.h>

#include <cstring>
#include <vector>

class DeviceTest : public ::testing::Test {
protected:
    static constexpr DWORD kFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

    void SetUp() override {
        standin::reset();
        void* object = nullptr;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
        ddraw = static_cast<IDirectDraw7*>(object);
        ASSERT_EQ(ddraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d)), DD_OK);
    }

    void TearDown() override {
        release_device();
        d3d->Release();
        ddraw->Release();
        EXPECT_EQ(standin::live_directx_objects(), 0);
    }

    // A 32-bit render target of width x height; a z surface of z_bits (16, 24 or 32; 0 for none)
    // attached before the device is made, or after it when attach_later.
    void make_device(int width, int height, int z_bits = 0, bool attach_later = false) {
        release_device();
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = static_cast<DWORD>(width);
        d.dwHeight = static_cast<DWORD>(height);
        d.ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
        ASSERT_EQ(ddraw->CreateSurface(&d, &target, nullptr), DD_OK);  // the display's 32-bit format
        if (z_bits) {
            DDSURFACEDESC2 z{};
            z.dwSize = sizeof z;
            z.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
            z.dwWidth = d.dwWidth;
            z.dwHeight = d.dwHeight;
            z.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
            z.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
            z.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
            z.ddpfPixelFormat.dwZBufferBitDepth = static_cast<DWORD>(z_bits);
            z.ddpfPixelFormat.dwZBitMask = static_cast<DWORD>((uint64_t{1} << z_bits) - 1);
            ASSERT_EQ(ddraw->CreateSurface(&z, &zbuffer, nullptr), DD_OK);
            if (!attach_later) {
                ASSERT_EQ(target->AddAttachedSurface(zbuffer), DD_OK);
            }
        }
        ASSERT_EQ(d3d->CreateDevice(standin::direct3d_device_guid(0), target, &device), DD_OK);
        if (zbuffer && attach_later) {
            ASSERT_EQ(target->AddAttachedSurface(zbuffer), DD_OK);
        }
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    }

    void release_device() {
        if (device) device->Release();
        if (zbuffer) zbuffer->Release();
        if (target) target->Release();
        device = nullptr, zbuffer = nullptr, target = nullptr;
    }

    // The words of a surface, rows from the top: pixels of the target, depths of the z surface.
    static std::vector<uint32_t> words(IDirectDrawSurface7* surface) {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        std::vector<uint32_t> out;
        if (surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return out;
        const DWORD bits = (d.ddpfPixelFormat.dwFlags & DDPF_ZBUFFER) ? d.ddpfPixelFormat.dwZBufferBitDepth
                                                                      : d.ddpfPixelFormat.dwRGBBitCount;
        const int bytes = bits == 16 ? 2 : 4;
        for (DWORD y = 0; y < d.dwHeight; ++y)
            for (DWORD x = 0; x < d.dwWidth; ++x) {
                uint32_t v = 0;
                std::memcpy(&v, static_cast<unsigned char*>(d.lpSurface) + y * d.lPitch + x * bytes, bytes);
                out.push_back(v);
            }
        surface->Unlock(nullptr);
        return out;
    }
    std::vector<uint32_t> pixels() { return words(target); }
    std::vector<uint32_t> depths() { return words(zbuffer); }

    void clear(D3DCOLOR colour, float depth) {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | (zbuffer ? D3DCLEAR_ZBUFFER : 0), colour, depth, 0),
                  DD_OK);
    }

    HRESULT draw(D3DPRIMITIVETYPE type, std::vector<D3DTLVERTEX> v) {
        return device->DrawPrimitive(type, kFormat, v.data(), static_cast<DWORD>(v.size()), 0);
    }
    // The rectangle from (x0, y0) to (x1, y1) at one depth, as a fan.
    HRESULT rectangle(float x0, float y0, float x1, float y1, float z, D3DCOLOR colour) {
        return draw(D3DPT_TRIANGLEFAN, {at(x0, y0, z, colour), at(x1, y0, z, colour), at(x1, y1, z, colour),
                                        at(x0, y1, z, colour)});
    }

    static D3DTLVERTEX at(float x, float y, float z = 0, D3DCOLOR colour = 0x00FFFFFF, float rhw = 1) {
        return {x, y, z, rhw, colour, 0, 0, 0};
    }

    IDirectDraw7* ddraw = nullptr;
    IDirect3D7* d3d = nullptr;
    IDirectDrawSurface7* target = nullptr;
    IDirectDrawSurface7* zbuffer = nullptr;
    IDirect3DDevice7* device = nullptr;
};
