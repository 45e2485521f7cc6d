// DirectDraw insists that a record declares its structure's size on the host: a surface
// description of 108 or 124 bytes (the 32-bit sizes) is refused on a 64-bit host, as 64-bit
// Windows refuses it. CreateSurface and GetSurfaceDesc take only their own generation's
// description; Lock takes either generation's; Blt takes only a DDBLTFX of the host's size.
#include <ddraw.h>
#include <gtest/gtest.h>
#include <standin.h>
#include <standin_directx.h>

#include <cstring>

namespace {

constexpr DWORD kSizes[] = {0, 100, 108, 124, sizeof(DDSURFACEDESC), sizeof(DDSURFACEDESC2), sizeof(DDBLTFX), 200};

class RecordSizes : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        void* object = nullptr;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
        ddraw7 = static_cast<IDirectDraw7*>(object);
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&ddraw2)), DD_OK);
        ASSERT_EQ(ddraw7->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        ASSERT_EQ(ddraw2->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    }

    void TearDown() override {
        ddraw2->Release();
        first->Release();
        ddraw7->Release();
        EXPECT_EQ(standin::live_directx_objects(), 0);
    }

    // A request for a small system-memory surface in the display's format, with the size given.
    // The buffer is as large as the larger description, so any declared size is safe to read.
    static DDSURFACEDESC2 request(DWORD size) {
        DDSURFACEDESC2 d{};
        d.dwSize = size;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = 8;
        d.dwHeight = 4;
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        return d;
    }

    IDirectDraw* first = nullptr;
    IDirectDraw2* ddraw2 = nullptr;
    IDirectDraw7* ddraw7 = nullptr;
};

TEST_F(RecordSizes, CreateSurfaceTakesOnlyItsGenerationsHostSize) {
    for (DWORD size : kSizes) {
        SCOPED_TRACE(size);
        DDSURFACEDESC2 d = request(size);
        IDirectDrawSurface* s2 = nullptr;
        EXPECT_EQ(ddraw2->CreateSurface(reinterpret_cast<DDSURFACEDESC*>(&d), &s2, nullptr),
                  size == sizeof(DDSURFACEDESC) ? DD_OK : DDERR_INVALIDPARAMS);
        if (s2) s2->Release();
        d = request(size);
        IDirectDrawSurface7* s7 = nullptr;
        EXPECT_EQ(ddraw7->CreateSurface(&d, &s7, nullptr), size == sizeof(DDSURFACEDESC2) ? DD_OK : DDERR_INVALIDPARAMS);
        if (s7) s7->Release();
    }
}

TEST_F(RecordSizes, DescriptionsLocksAndBlitEffectsCheckTheirSize) {
    DDSURFACEDESC2 d = request(sizeof(DDSURFACEDESC));
    IDirectDrawSurface* s2 = nullptr;
    ASSERT_EQ(ddraw2->CreateSurface(reinterpret_cast<DDSURFACEDESC*>(&d), &s2, nullptr), DD_OK);
    d = request(sizeof(DDSURFACEDESC2));
    IDirectDrawSurface7* s7 = nullptr;
    ASSERT_EQ(ddraw7->CreateSurface(&d, &s7, nullptr), DD_OK);

    for (DWORD size : kSizes) {
        SCOPED_TRACE(size);
        const bool either = size == sizeof(DDSURFACEDESC) || size == sizeof(DDSURFACEDESC2);
        // Bytes past the declared size stay as they were.
        unsigned char record[sizeof(DDSURFACEDESC2) + 16];
        auto* desc = reinterpret_cast<DDSURFACEDESC2*>(record);
        auto reset = [&] {
            std::memset(record, 0xA5, sizeof record);
            desc->dwSize = size;
        };
        auto untouched_past = [&](DWORD end) {
            for (size_t i = end; i < sizeof record; ++i)
                if (record[i] != 0xA5) return false;
            return true;
        };
        reset();
        EXPECT_EQ(s2->GetSurfaceDesc(reinterpret_cast<DDSURFACEDESC*>(desc)),
                  size == sizeof(DDSURFACEDESC) ? DD_OK : DDERR_INVALIDPARAMS);
        reset();
        EXPECT_EQ(s7->GetSurfaceDesc(desc), size == sizeof(DDSURFACEDESC2) ? DD_OK : DDERR_INVALIDPARAMS);
        for (bool seventh : {false, true}) {
            reset();
            HRESULT locked = seventh ? s7->Lock(nullptr, desc, DDLOCK_WAIT, nullptr)
                                     : s2->Lock(nullptr, reinterpret_cast<DDSURFACEDESC*>(desc), DDLOCK_WAIT, nullptr);
            EXPECT_EQ(locked, either ? DD_OK : DDERR_INVALIDPARAMS) << "generation " << (seventh ? 7 : 5);
            if (locked != DD_OK) continue;
            EXPECT_EQ(desc->dwWidth, 8u);
            EXPECT_NE(desc->lpSurface, nullptr);
            EXPECT_TRUE(untouched_past(size));
            EXPECT_EQ(seventh ? s7->Unlock(nullptr) : s2->Unlock(nullptr), DD_OK);
        }

        DDBLTFX fx[2]{};
        fx[0].dwSize = size;
        fx[0].dwFillColor = 0;
        const HRESULT want = size == sizeof(DDBLTFX) ? DD_OK : DDERR_INVALIDPARAMS;
        EXPECT_EQ(s7->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, fx), want);
        fx[0].dwROP = SRCCOPY;
        EXPECT_EQ(s2->Blt(nullptr, s2, nullptr, DDBLT_ROP | DDBLT_WAIT, fx), want);
    }
    s2->Release();
    s7->Release();
}

}  // namespace
