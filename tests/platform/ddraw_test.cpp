// The stand-in's DirectDraw and Direct3D: surface memory and pitch, blits, flips, lost surfaces,
// surface device contexts, clipping to a window on the screen, and the software device's lines.
#include <d3d.h>
#include <ddraw.h>
#include <gtest/gtest.h>
#include <standin.h>
#include <standin_directx.h>

#include <cstring>
#include <vector>

namespace {

// Each test starts with a small window and one IDirectDraw7 object, builds its own surfaces and
// checks their pixels through the helpers below. A surface, clipper or device that a test obtains
// is its own to release, because TearDown expects no DirectX object to be left alive. An ASSERT
// that leaves a test early therefore also shows up as a failed count there.
class DirectDrawStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset must come before anything is created. One test leaves the display at 8 bits
        // and does not put it back, while others read the screen as 640 by 480 pixels of 32 bits,
        // and nothing else in the fixture restores that.
        standin::reset();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "KtDDrawTest";
        RegisterClassA(&wc);
        // The style is 0 and the 64 by 32 size is that of the whole window, so tests that need the
        // client area ask for it instead of working it out from these numbers.
        window = CreateWindowExA(0, "KtDDrawTest", "t", 0, 100, 50, 64, 32, nullptr, nullptr, nullptr, nullptr);
        void* object = nullptr;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
        ddraw = static_cast<IDirectDraw7*>(object);
    }

    void TearDown() override {
        // The DirectDraw object goes first, since it would itself be counted as alive on the next
        // line. The window outlives it because cooperative levels and clippers refer to that
        // window.
        ddraw->Release();
        EXPECT_EQ(standin::live_directx_objects(), 0);
        DestroyWindow(window);
        UnregisterClassA("KtDDrawTest", nullptr);
    }

    // A 32-bit off-screen surface.
    IDirectDrawSurface7* offscreen(int width, int height) {
        // The pixel format is spelled out, so the surface has 8-bit red, green and blue whatever
        // the display's depth. The caller owns the reference returned. A failed creation is
        // reported but does not stop the test, and the result is then null.
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.dwWidth = static_cast<DWORD>(width);
        d.dwHeight = static_cast<DWORD>(height);
        d.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
        d.ddpfPixelFormat.dwSize = 32;
        d.ddpfPixelFormat.dwFlags = DDPF_RGB;
        d.ddpfPixelFormat.dwRGBBitCount = 32;
        d.ddpfPixelFormat.dwRBitMask = 0xFF0000;
        d.ddpfPixelFormat.dwGBitMask = 0xFF00;
        d.ddpfPixelFormat.dwBBitMask = 0xFF;
        IDirectDrawSurface7* s = nullptr;
        EXPECT_EQ(ddraw->CreateSurface(&d, &s, nullptr), DD_OK);
        return s;
    }

    // Every pixel of a surface, row by row, read through Lock.
    static std::vector<uint32_t> read(IDirectDrawSurface7* s) {
        // The result holds width times height values without the row padding, so pixel (x, y) is
        // at y * width + x. It works for 32-bit surfaces only. A surface that cannot be locked,
        // for instance one still locked or held by a device context, gives an empty vector.
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        std::vector<uint32_t> out;
        if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return out;
        for (DWORD y = 0; y < d.dwHeight; ++y)
            for (DWORD x = 0; x < d.dwWidth; ++x) {
                uint32_t v;
                // Rows start lPitch bytes apart, not width * 4, since rows may be padded. The copy
                // through memcpy reads the four bytes without treating the surface memory as an
                // array of uint32_t.
                std::memcpy(&v, static_cast<unsigned char*>(d.lpSurface) + y * d.lPitch + x * 4, 4);
                out.push_back(v);
            }
        s->Unlock(nullptr);
        return out;
    }

    // Fills one rectangle, or the whole surface when rect is null, through a colour-fill Blt. The
    // right and bottom edges are excluded, so {0, 0, 1, 1} is a single pixel. A failed ASSERT here
    // leaves only this helper: the calling test is marked as failed but carries on.
    static void fill(IDirectDrawSurface7* s, uint32_t value, RECT* rect = nullptr) {
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = value;
        ASSERT_EQ(s->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    }

    HWND window = nullptr;
    IDirectDraw7* ddraw = nullptr;
};

TEST_F(DirectDrawStandIn, SurfacesHaveRealMemoryWithPaddedRows) {
    IDirectDrawSurface7* s = offscreen(5, 3);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    // Five pixels of 4 bytes take 20 bytes, and the pitch must be larger than that. Code that
    // steps by the width instead of the pitch would then go wrong visibly.
    EXPECT_GT(d.lPitch, 5 * 4);
    EXPECT_EQ(d.dwWidth, 5u);
    std::memset(d.lpSurface, 0xAB, static_cast<size_t>(d.lPitch) * 3);  // the whole memory is writable
    // A second Lock is refused while the first is held, even with DDLOCK_WAIT, and the refusal
    // leaves the first lock in place: one Unlock then succeeds and the next finds nothing locked.
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
    s->Release();
}

TEST_F(DirectDrawStandIn, BltStretchesFillsAndRefusesRectanglesOutside) {
    IDirectDrawSurface7* src = offscreen(2, 2);
    IDirectDrawSurface7* dst = offscreen(4, 4);
    RECT px[4] = {{0, 0, 1, 1}, {1, 0, 2, 1}, {0, 1, 1, 2}, {1, 1, 2, 2}};
    // The four source pixels become 0x10, 0x20 in the top row and 0x30, 0x40 in the bottom row,
    // all different, so a swapped axis or a wrong pixel shows in the result.
    for (int i = 0; i < 4; ++i) fill(src, 0x10 * (i + 1), &px[i]);
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwROP = SRCCOPY;
    ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_ROP | DDBLT_WAIT, &fx), DD_OK);
    // Going from 2 to 4 pixels the source advances by half a pixel per destination pixel, so
    // columns 0 to 3 take source columns 0, 0, 1, 1, and rows do the same.
    const std::vector<uint32_t> doubled = {0x10, 0x10, 0x20, 0x20, 0x10, 0x10, 0x20, 0x20,
                                           0x30, 0x30, 0x40, 0x40, 0x30, 0x30, 0x40, 0x40};
    EXPECT_EQ(read(dst), doubled);
    // The right edge, 5, is one past the surface's width of 4. Without a clipper the whole blit is
    // refused and not cut, which the second read confirms by finding the pixels unchanged.
    RECT outside{2, 2, 5, 4};
    EXPECT_EQ(dst->Blt(&outside, src, nullptr, DDBLT_ROP | DDBLT_WAIT, &fx), DDERR_INVALIDRECT);
    EXPECT_EQ(read(dst), doubled);
    fx.dwROP = 0x00EE0086;  // SRCPAINT
    EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_ROP | DDBLT_WAIT, &fx), DDERR_NORASTEROPHW);
    src->Release();
    dst->Release();
}

// With a clipper any destination rectangle is accepted and cut to what is visible, however far
// its edges lie: the stretch over it must not overflow.
TEST_F(DirectDrawStandIn, ClippedBltTakesAnyDestinationRectangle) {
    // The last source pixel differs from the other three so that the result tells which one was
    // picked. Destination column 0 lies 2^31 pixels into the huge rectangle, where exact
    // proportions would give 2^31 * 2 / (2^32 - 1), just over 1, and so the 0x40 pixel. The
    // truncated step gives 0x10 instead.
    IDirectDrawSurface7* src = offscreen(2, 2);
    IDirectDrawSurface7* dst = offscreen(4, 4);
    fill(src, 0x10);
    RECT last{1, 1, 2, 2};
    fill(src, 0x40, &last);
    fill(dst, 0);
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(ddraw->CreateClipper(0, &clipper, nullptr), DD_OK);
    ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
    ASSERT_EQ(dst->SetClipper(clipper), DD_OK);
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwROP = SRCCOPY;
    // The width, INT32_MAX - INT32_MIN, is 4294967295 and does not fit a signed 32-bit integer, so
    // the size and the offsets into the rectangle need wider arithmetic.
    RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};  // the visible 4 by 4 lie past its middle
    ASSERT_EQ(dst->Blt(&huge, src, nullptr, DDBLT_ROP | DDBLT_WAIT, &fx), DD_OK);
    // Two source pixels over 2^32 - 1 destination pixels: the 16.16 step truncates to 0, so every
    // destination pixel shows the first source pixel.
    EXPECT_EQ(read(dst), std::vector<uint32_t>(16, 0x10));
    clipper->Release();
    src->Release();
    dst->Release();
}

TEST_F(DirectDrawStandIn, BltFastSkipsTheSourceColourKey) {
    IDirectDrawSurface7* src = offscreen(2, 1);
    IDirectDrawSurface7* dst = offscreen(3, 1);
    RECT left{0, 0, 1, 1};
    // The source is filled whole and its left pixel is then overwritten, leaving 0xFF00FF, the
    // later key, followed by 0x123456. The destination colour matches neither, so a skipped pixel
    // can be told from a copied one.
    fill(src, 0x123456);
    fill(src, 0xFF00FF, &left);
    fill(dst, 0x777777);
    // Asking for a source key before the source has one is an error and not a plain copy. The key
    // belongs to the source surface, which is why SetColorKey is called on src.
    EXPECT_EQ(dst->BltFast(1, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DDERR_NOCOLORKEY);
    DDCOLORKEY key{0xFF00FF, 0xFF00FF};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(dst->BltFast(1, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    // The blit lands on columns 1 and 2. Column 1 would receive the key colour and keeps 0x777777,
    // column 2 receives 0x123456, and column 0 is outside the blit.
    EXPECT_EQ(read(dst), (std::vector<uint32_t>{0x777777, 0x777777, 0x123456}));
    EXPECT_EQ(dst->BltFast(2, 0, src, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);  // would run off the right
    src->Release();
    dst->Release();
}

// A colour key matches on the pixel format's colour bits alone: the top byte of a 32-bit pixel
// with 8-bit channels is not part of its colour, whatever it holds in the pixel or in the key.
TEST_F(DirectDrawStandIn, ColourKeysCompareOnlyTheColourBits) {
    IDirectDrawSurface7* src = offscreen(4, 1);
    IDirectDrawSurface7* dst = offscreen(4, 1);
    // The first two pixels differ only in the top byte and are both black in colour bits, so both
    // must match. The third has a blue of 1 and the fourth a red of 1, so neither may match, and
    // the third must keep its 0x80 top byte when copied.
    const uint32_t pixels[4] = {0xFF000000, 0x00000000, 0x80000001, 0x00010000};
    for (LONG x = 0; x < 4; ++x) {
        RECT r{x, 0, x + 1, 1};
        fill(src, pixels[x], &r);
    }
    // This confirms that the fills stored the top bytes as given. If they were dropped, the first
    // two pixels would be equal and the key comparison would prove nothing.
    ASSERT_EQ(read(src), std::vector<uint32_t>(pixels, pixels + 4));
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwROP = SRCCOPY;
    // Both keys have the colour bits 0 and differ only in the top byte, so the same pixels are
    // expected for each.
    for (uint32_t key : {0x00000000u, 0xFF000000u}) {
        SCOPED_TRACE(key);
        DDCOLORKEY k{key, key};
        ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &k), DD_OK);
        const std::vector<uint32_t> expected = {0x777777, 0x777777, 0x80000001, 0x00010000};
        fill(dst, 0x777777);
        ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
        EXPECT_EQ(read(dst), expected);
        // The destination is filled again so that the pixels left by BltFast cannot pass for the
        // result of Blt, which has to honour the same key through DDBLT_KEYSRC.
        fill(dst, 0x777777);
        ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_KEYSRC | DDBLT_ROP | DDBLT_WAIT, &fx), DD_OK);
        EXPECT_EQ(read(dst), expected);
    }
    src->Release();
    dst->Release();
}

// DirectDraw has no surface format for a display of fewer than 8 bits: its primary surface is
// refused there, and can be made again once the display has 8 bits or more.
TEST_F(DirectDrawStandIn, NoPrimarySurfaceOnADisplayOfFewerThan8Bits) {
    // The cooperative level is set before the primary surface is asked for, so that a refusal
    // below can only be about the display's depth.
    ASSERT_EQ(ddraw->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    for (int bits : {4, 1}) {
        standin::set_display(640, 480, bits);
        IDirectDrawSurface7* primary = nullptr;
        EXPECT_EQ(ddraw->CreateSurface(&d, &primary, nullptr), DDERR_UNSUPPORTEDMODE) << bits;
        EXPECT_EQ(primary, nullptr);
    }
    // The same description and the same DirectDraw object are used again, so the earlier refusals
    // must not have left either unable to make a primary surface.
    standin::set_display(640, 480, 8);
    IDirectDrawSurface7* primary = nullptr;
    ASSERT_EQ(ddraw->CreateSurface(&d, &primary, nullptr), DD_OK);
    primary->Release();
}

TEST_F(DirectDrawStandIn, WindowedPrimaryIsTheScreenClippedToTheWindow) {
    ASSERT_EQ(ddraw->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7* primary = nullptr;
    ASSERT_EQ(ddraw->CreateSurface(&d, &primary, nullptr), DD_OK);
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(ddraw->CreateClipper(0, &clipper, nullptr), DD_OK);
    ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper), DD_OK);

    RECT client{};
    // The client area and its place on the screen are asked for, since the window's frame takes
    // part of its 64 by 32 pixels. The primary surface uses screen coordinates, so the client's
    // corner has to be converted.
    ASSERT_TRUE(GetClientRect(window, &client));
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT wide{0, 0, 640, 480};
    fill(primary, 0x00FF00, &wide);  // the clipper keeps it to the window's client area
    // Reading goes through Lock, which the clipper does not restrict, so the pixels outside the
    // window are seen too and must still be black.
    std::vector<uint32_t> screen = read(primary);
    ASSERT_EQ(screen.size(), 640u * 480u);
    // Sampling every seventh row and fifth column checks 69 * 128 = 8832 points instead of 307200.
    // The ASSERT stops at the first wrong one, so a misplaced rectangle does not flood the log.
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 5) {
            bool in = x >= origin.x && x < origin.x + client.right && y >= origin.y && y < origin.y + client.bottom;
            ASSERT_EQ(screen[static_cast<size_t>(y) * 640 + x], in ? 0x00FF00u : 0u) << x << "," << y;
        }
    clipper->Release();
    primary->Release();
}

TEST_F(DirectDrawStandIn, FlipShowsTheBackBufferAndGdiGetsItsSurfaceBack) {
    ASSERT_EQ(ddraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(ddraw->SetDisplayMode(640, 480, 32, 0, 0), DD_OK);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.dwBackBufferCount = 1;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    IDirectDrawSurface7* front = nullptr;
    ASSERT_EQ(ddraw->CreateSurface(&d, &front, nullptr), DD_OK);
    DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    IDirectDrawSurface7* back = nullptr;
    // The back buffer was created along with the front one and is only looked up here. The lookup
    // adds a reference, which is why back is released separately at the end.
    ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
    fill(back, 0x0000FF);
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // A flip exchanges the contents behind the two interfaces, while front stays the surface on
    // show: it now reads blue and back holds the black that front had. FlipToGDISurface turns that
    // around, so front reads black again.
    EXPECT_EQ(read(front)[0], 0x0000FFu);
    EXPECT_EQ(read(back)[0], 0u);
    ASSERT_EQ(ddraw->FlipToGDISurface(), DD_OK);
    EXPECT_EQ(read(front)[0], 0u);

    // Once lost, the surfaces refuse to flip until restored. While stay_lost is on, Restore itself
    // fails, as it does when the display mode is not the one they were made in. Both surfaces are
    // restored before the last Flip is expected to work.
    standin::lose_surfaces();
    EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    standin::stay_lost(true);
    EXPECT_EQ(front->Restore(), DDERR_WRONGMODE);
    standin::stay_lost(false);
    EXPECT_EQ(front->Restore(), DD_OK);
    EXPECT_EQ(back->Restore(), DD_OK);
    EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    back->Release();
    front->Release();
}

TEST_F(DirectDrawStandIn, DeviceContextHoldsTheSurface) {
    IDirectDrawSurface7* s = offscreen(4, 4);
    IDirectDrawSurface7* other = offscreen(4, 4);
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    ASSERT_NE(dc, nullptr);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    // An outstanding device context blocks Lock just as another lock does. The failed ReleaseDC on
    // the other surface must not end that hold; only the surface that gave the context can take it
    // back, and Lock then succeeds.
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(other->ReleaseDC(dc), DDERR_NODC);  // not the surface that gave it
    EXPECT_EQ(s->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    s->Unlock(nullptr);
    s->Release();
    other->Release();
}

// GDI draws on a surface through its device context as on a window: a rectangle framed by the
// black pen and filled by the white brush, right and bottom excluded, clipped to the surface.
TEST_F(DirectDrawStandIn, RectangleDrawsOnASurfaceDeviceContext) {
    IDirectDrawSurface7* s = offscreen(8, 6);
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0x123456;
    ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    EXPECT_TRUE(Rectangle(dc, 1, 1, 5, 5));
    EXPECT_TRUE(Rectangle(dc, 6, 4, 10, 9));  // reaches past the right and bottom edges
    // The context has to be given back before read, whose Lock would otherwise be refused and
    // return no pixels.
    ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
    const std::vector<uint32_t> pixels = read(s);
    ASSERT_EQ(pixels.size(), 48u);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t expected = 0x123456;
            // The rectangle from 1 to 5 covers columns and rows 1 to 4, with its black frame on 1
            // and 4 and a white 2 by 2 inside.
            if (x >= 1 && x < 5 && y >= 1 && y < 5) expected = x == 1 || x == 4 || y == 1 || y == 4 ? 0 : 0xFFFFFF;
            // The second rectangle's right and bottom frame would fall on column 9 and row 8, off
            // the surface. What remains is its left column 6 and top row 4 in black and the single
            // white pixel (7, 5).
            if (x >= 6 && y >= 4) expected = x == 6 || y == 4 ? 0 : 0xFFFFFF;
            EXPECT_EQ(pixels[static_cast<size_t>(y * 8 + x)], expected) << x << "," << y;
        }
    s->Release();
}

TEST_F(DirectDrawStandIn, SoftwareDeviceDrawsLinesInsideTheViewport) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = 8;
    d.dwHeight = 8;
    d.ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7* target = nullptr;
    ASSERT_EQ(ddraw->CreateSurface(&d, &target, nullptr), DD_OK);  // the display's 32-bit format
    IDirect3D7* d3d = nullptr;
    ASSERT_EQ(ddraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d)), DD_OK);
    IDirect3DDevice7* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(standin::direct3d_device_guid(0), target, &device), DD_OK);
    D3DVIEWPORT7 view{1, 1, 5, 6, 0.0f, 1.0f};  // columns 1-5, rows 1-6
    ASSERT_EQ(device->SetViewport(&view), DD_OK);
    // These vertices are already in screen coordinates, so they can lie outside the viewport. The
    // call below counts vertices, not lines: 2 draws the one line from x = -3 to x = 20 on row 2.
    D3DTLVERTEX v[3] = {{-3.0f, 2.0f, 0, 1, 0xFFFF0000, 0, 0, 0},
                        {20.0f, 2.0f, 0, 1, 0xFF00FF00, 0, 0, 0},
                        {20.0f, 40.0f, 0, 1, 0xFF0000FF, 0, 0, 0}};
    ASSERT_EQ(device->BeginScene(), DD_OK);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_LINELIST, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1, v,
                                    2, D3DDP_WAIT),
              DD_OK);
    // The strip's three vertices make two joined segments. The far end at 1e30 does not fit any
    // integer coordinate, so the line has to be cut to the viewport before its ends are turned
    // into pixels.
    D3DTLVERTEX strip[3] = {{3.0f, 4.0f, 0, 1, 0xFF0000FF, 0, 0, 0},
                            {3.0f, 6.0f, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                            {1e30f, 6.0f, 0, 1, 0xFFFFFFFF, 0, 0, 0}};
    ASSERT_EQ(device->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1,
                                    strip, 3, D3DDP_WAIT),
              DD_OK);
    ASSERT_EQ(device->EndScene(), DD_OK);
    std::vector<uint32_t> pixels = read(target);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // A segment takes its first vertex's colour throughout and leaves out its last pixel:
            // the blue one covers rows 4 and 5, and (3, 6) belongs to the white one. The alpha
            // byte of the vertex colours does not reach the surface.
            uint32_t want = 0;
            if (y == 2 && x >= 1 && x <= 5) want = 0xFF0000;     // first vertex's colour, cut at the viewport
            if (x == 3 && (y == 4 || y == 5)) want = 0x0000FF;   // the strip's first segment
            if (y == 6 && x >= 3 && x <= 5) want = 0xFFFFFF;     // its second, to the far right, cut
            EXPECT_EQ(pixels[static_cast<size_t>(y) * 8 + x], want) << x << "," << y;
        }
    device->Release();
    d3d->Release();
    target->Release();
}

}  // namespace

// A stretching Blt steps through the source by a 16.16 step truncated once, as DirectDraw's
// software blitter does (measured under Wine): 16 pixels made 48 show the first one four times.
TEST_F(DirectDrawStandIn, StretchingBltStepsByATruncatedFixedPointStep) {
    // Each case gives the source index expected at every destination position. The step is from *
    // 65536 / to, rounded down, and position i takes i * step / 65536. For 16 to 48 the step is
    // 21845: position 3 gives 65535, still pixel 0, and position 4 gives 87380, pixel 1. For 64 to
    // 20 it is 209715, so position 5 gives 15 where exact division gives 16.
    struct Case {
        int from, to;
        std::vector<uint32_t> picked;
    };
    const Case cases[] = {
        {16, 48, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7,
                  7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15}},
        {64, 20, {0, 3, 6, 9, 12, 15, 19, 22, 25, 28, 31, 35, 38, 41, 44, 47, 51, 54, 57, 60}},
        {10, 3, {0, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        IDirectDrawSurface7* src = offscreen(c.from, c.from);
        IDirectDrawSurface7* dst = offscreen(c.to, c.to);
        // Each source column holds its own index, so a destination pixel's value directly names
        // the column it came from. The first destination row is then the list of picked columns.
        for (int i = 0; i < c.from; ++i) {
            RECT column{i, 0, i + 1, c.from};
            fill(src, static_cast<uint32_t>(i), &column);
        }
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        fx.dwROP = SRCCOPY;
        ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_ROP | DDBLT_WAIT, &fx), DD_OK);
        const std::vector<uint32_t> pixels = read(dst);
        EXPECT_EQ(std::vector<uint32_t>(pixels.begin(), pixels.begin() + c.to), c.picked);
        // The same surfaces are repainted with each row holding its index, which checks the
        // vertical step separately. Both surfaces are square, so the same list is expected down
        // the first column.
        for (int i = 0; i < c.from; ++i) {
            RECT row{0, i, c.from, i + 1};
            fill(src, static_cast<uint32_t>(i), &row);
        }
        ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_ROP | DDBLT_WAIT, &fx), DD_OK);
        const std::vector<uint32_t> rows = read(dst);
        std::vector<uint32_t> first_column;
        for (int i = 0; i < c.to; ++i) first_column.push_back(rows[static_cast<size_t>(i * c.to)]);
        EXPECT_EQ(first_column, c.picked);
        src->Release();
        dst->Release();
    }
}
