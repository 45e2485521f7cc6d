// Compiled by the 32- and 64-bit Windows cross-compilers only (never built for this host): the
// stand-in's DirectDraw and Direct3D declarations must carry the constant values, the interface
// identifiers and the structure layouts of the compiler's own headers, so that a structure's size
// on this host is its size on 64-bit Windows. The stand-in's
// headers are read first, inside a namespace, over the compiler's <windows.h>; their values are
// kept before the compiler's <ddraw.h> and <d3d.h> turn the same names into macros.
#include <windows.h>
#include <unknwn.h>

#include <cstddef>

namespace mine {
#include STANDIN_D3D_H
}

#define KT_DIRECTX_CONSTANTS(X) \
    X(DD_OK) \
    X(DDERR_GENERIC) \
    X(DDERR_INVALIDPARAMS) \
    X(DDERR_OUTOFMEMORY) \
    X(DDERR_UNSUPPORTED) \
    X(DDERR_CANNOTATTACHSURFACE) \
    X(DDERR_INVALIDCAPS) \
    X(DDERR_INVALIDMODE) \
    X(DDERR_INVALIDOBJECT) \
    X(DDERR_INVALIDPIXELFORMAT) \
    X(DDERR_INVALIDRECT) \
    X(DDERR_NOCLIPLIST) \
    X(DDERR_NOCOOPERATIVELEVELSET) \
    X(DDERR_NOCOLORKEY) \
    X(DDERR_NOEXCLUSIVEMODE) \
    X(DDERR_NOTFOUND) \
    X(DDERR_NORASTEROPHW) \
    X(DDERR_NOZBUFFERHW) \
    X(DDERR_OUTOFVIDEOMEMORY) \
    X(DDERR_SURFACEALREADYATTACHED) \
    X(DDERR_SURFACEBUSY) \
    X(DDERR_SURFACELOST) \
    X(DDERR_SURFACENOTATTACHED) \
    X(DDERR_TOOBIGSIZE) \
    X(DDERR_PRIMARYSURFACEALREADYEXISTS) \
    X(DDERR_NOHWND) \
    X(DDERR_BLTFASTCANTCLIP) \
    X(DDERR_NOTFLIPPABLE) \
    X(DDERR_NOTLOCKED) \
    X(DDERR_NODC) \
    X(DDERR_WRONGMODE) \
    X(DDERR_NOTPALETTIZED) \
    X(DDERR_UNSUPPORTEDMODE) \
    X(DDERR_DCALREADYCREATED) \
    X(DDSD_CAPS) \
    X(DDSD_HEIGHT) \
    X(DDSD_WIDTH) \
    X(DDSD_PITCH) \
    X(DDSD_BACKBUFFERCOUNT) \
    X(DDSD_ZBUFFERBITDEPTH) \
    X(DDSD_LPSURFACE) \
    X(DDSD_PIXELFORMAT) \
    X(DDSD_CKSRCBLT) \
    X(DDSCAPS_BACKBUFFER) \
    X(DDSCAPS_COMPLEX) \
    X(DDSCAPS_FLIP) \
    X(DDSCAPS_FRONTBUFFER) \
    X(DDSCAPS_OFFSCREENPLAIN) \
    X(DDSCAPS_PRIMARYSURFACE) \
    X(DDSCAPS_SYSTEMMEMORY) \
    X(DDSCAPS_TEXTURE) \
    X(DDSCAPS_3DDEVICE) \
    X(DDSCAPS_VIDEOMEMORY) \
    X(DDSCAPS_VISIBLE) \
    X(DDSCAPS_ZBUFFER) \
    X(DDPF_ALPHAPIXELS) \
    X(DDPF_PALETTEINDEXED8) \
    X(DDPF_RGB) \
    X(DDPF_ZBUFFER) \
    X(DDSCL_FULLSCREEN) \
    X(DDSCL_ALLOWREBOOT) \
    X(DDSCL_NORMAL) \
    X(DDSCL_EXCLUSIVE) \
    X(DDSCL_ALLOWMODEX) \
    X(DDBLT_COLORFILL) \
    X(DDBLT_KEYSRC) \
    X(DDBLT_ROP) \
    X(DDBLT_WAIT) \
    X(DDBLTFAST_NOCOLORKEY) \
    X(DDBLTFAST_SRCCOLORKEY) \
    X(DDBLTFAST_WAIT) \
    X(DDFLIP_WAIT) \
    X(DDLOCK_WAIT) \
    X(DDCKEY_SRCBLT) \
    X(DDPCAPS_8BIT) \
    X(DDPCAPS_INITIALIZE) \
    X(DDPCAPS_ALLOW256) \
    X(DDBD_8) \
    X(DDBD_16) \
    X(DDBD_24) \
    X(DDBD_32) \
    X(DDENUMRET_CANCEL) \
    X(DDENUMRET_OK) \
    X(D3DCOLOR_MONO) \
    X(D3DCOLOR_RGB) \
    X(D3DDEVCAPS_HWRASTERIZATION) \
    X(D3DFVF_XYZRHW) \
    X(D3DFVF_DIFFUSE) \
    X(D3DFVF_SPECULAR) \
    X(D3DFVF_TEX1) \
    X(D3DDP_WAIT) \
    X(D3DCLEAR_TARGET) \
    X(D3DCLEAR_ZBUFFER) \
    X(D3DENUMRET_CANCEL) \
    X(D3DENUMRET_OK) \
    X(D3DPT_POINTLIST) \
    X(D3DPT_LINELIST) \
    X(D3DPT_LINESTRIP) \
    X(D3DPT_TRIANGLELIST) \
    X(D3DPT_TRIANGLESTRIP) \
    X(D3DPT_TRIANGLEFAN) \
    X(D3DVT_VERTEX) \
    X(D3DVT_LVERTEX) \
    X(D3DVT_TLVERTEX) \
    X(D3DRENDERSTATE_TEXTUREHANDLE) \
    X(D3DRENDERSTATE_ZENABLE) \
    X(D3DRENDERSTATE_ZWRITEENABLE) \
    X(D3DRENDERSTATE_CULLMODE)

// Pasting with ## uses the name as written, so kept_DD_OK is the same identifier in both
// expansions even after DD_OK has become a macro. The cast brings signed results, flags and
// enumerators to one unsigned type, so negative error codes compare by their bits.
#define KT_KEEP(name) constexpr unsigned long kept_##name = static_cast<unsigned long>(mine::name);
// This expansion has to stay above the includes of ddraw.h and d3d.h. Below them a macro would
// replace the name after mine:: with its value, and the line would no longer compile.
KT_DIRECTX_CONSTANTS(KT_KEEP)

#undef MAKE_DDHRESULT
// The compiler's interface identifiers, as constants that can be compared at compile time.
#undef DEFINE_GUID
#define DEFINE_GUID(n, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    constexpr GUID windows_##n = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};
#include <ddraw.h>
#include <d3d.h>

constexpr bool same_guid(const GUID& a, const GUID& b) {
    // Fields are compared one by one because the function runs inside static_assert, where memcmp
    // cannot be used as a constant expression.
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
// The windows_ constants exist because DEFINE_GUID was redefined above to emit them while the
// compiler's headers were read. An identifier those headers do not define that way makes the line
// fail to compile, and one with another value fails with its name as the message.
#define KT_SAME_IID(name) static_assert(same_guid(mine::name, windows_##name), #name);
KT_SAME_IID(IID_IDirectDraw)
KT_SAME_IID(IID_IDirectDraw2)
KT_SAME_IID(IID_IDirectDraw4)
KT_SAME_IID(IID_IDirectDraw7)
KT_SAME_IID(IID_IDirectDrawSurface)
KT_SAME_IID(IID_IDirectDrawSurface4)
KT_SAME_IID(IID_IDirectDrawSurface7)
KT_SAME_IID(IID_IDirectDrawPalette)
KT_SAME_IID(IID_IDirectDrawClipper)
KT_SAME_IID(IID_IDirect3D2)
KT_SAME_IID(IID_IDirect3D3)
KT_SAME_IID(IID_IDirect3D7)
KT_SAME_IID(IID_IDirect3DDevice2)
KT_SAME_IID(IID_IDirect3DDevice3)
KT_SAME_IID(IID_IDirect3DDevice7)
KT_SAME_IID(IID_IDirect3DViewport2)
KT_SAME_IID(IID_IDirect3DViewport3)

#define KT_CHECK(name) static_assert(kept_##name == static_cast<unsigned long>(name), #name);
KT_DIRECTX_CONSTANTS(KT_CHECK)

#define KT_SAME_SIZE(type) static_assert(sizeof(mine::type) == sizeof(::type), #type);
#define KT_SAME_OFFSET(type, field) \
    static_assert(offsetof(mine::type, field) == offsetof(::type, field), #type "." #field);

KT_SAME_SIZE(DDCOLORKEY)
KT_SAME_SIZE(DDSCAPS)
KT_SAME_SIZE(DDSCAPS2)
KT_SAME_SIZE(DDPIXELFORMAT)
KT_SAME_SIZE(DDSURFACEDESC)
KT_SAME_SIZE(DDSURFACEDESC2)
KT_SAME_SIZE(DDBLTFX)
KT_SAME_SIZE(D3DTLVERTEX)
KT_SAME_SIZE(D3DRECT)
KT_SAME_SIZE(D3DVIEWPORT2)
KT_SAME_SIZE(D3DVIEWPORT7)
KT_SAME_SIZE(D3DPRIMCAPS)
KT_SAME_SIZE(D3DDEVICEDESC)
KT_SAME_SIZE(D3DDEVICEDESC7)
#ifdef _WIN64
static_assert(sizeof(mine::DDSURFACEDESC) == 120 && sizeof(mine::DDSURFACEDESC2) == 136);
// DDBLTFX holds pointers and grows from 100 to 128 bytes on 64-bit Windows, through the wider
// pointers and their alignment. The other two hold none and have one size on both targets, so code
// may give a pixel format's dwSize as a plain 32.
static_assert(sizeof(mine::DDBLTFX) == 128 && sizeof(mine::D3DVIEWPORT2) == 44 && sizeof(mine::DDPIXELFORMAT) == 32);
#else
// The 64-bit sizes above are 12 bytes larger for both descriptions. The lpSurface pointer takes 4
// more bytes, aligning it to 8 adds 4 before it, and rounding the whole up to a multiple of 8 adds
// 4 at the end: 108 becomes 120 and 124 becomes 136.
static_assert(sizeof(mine::DDSURFACEDESC) == 108 && sizeof(mine::DDSURFACEDESC2) == 124);
// Callers put these sizes in dwSize, which is checked when a record is passed in, so they are
// pinned as numbers as well as compared with the compiler's own structures.
static_assert(sizeof(mine::DDBLTFX) == 100 && sizeof(mine::D3DVIEWPORT2) == 44 && sizeof(mine::DDPIXELFORMAT) == 32);
#endif

KT_SAME_OFFSET(DDPIXELFORMAT, dwFlags)
KT_SAME_OFFSET(DDPIXELFORMAT, dwRGBBitCount)
KT_SAME_OFFSET(DDPIXELFORMAT, dwZBufferBitDepth)
KT_SAME_OFFSET(DDPIXELFORMAT, dwRBitMask)
KT_SAME_OFFSET(DDPIXELFORMAT, dwGBitMask)
KT_SAME_OFFSET(DDPIXELFORMAT, dwZBitMask)
KT_SAME_OFFSET(DDPIXELFORMAT, dwBBitMask)
KT_SAME_OFFSET(DDPIXELFORMAT, dwRGBAlphaBitMask)
KT_SAME_OFFSET(DDSURFACEDESC, dwFlags)
KT_SAME_OFFSET(DDSURFACEDESC, dwHeight)
KT_SAME_OFFSET(DDSURFACEDESC, dwWidth)
KT_SAME_OFFSET(DDSURFACEDESC, lPitch)
KT_SAME_OFFSET(DDSURFACEDESC, dwBackBufferCount)
KT_SAME_OFFSET(DDSURFACEDESC, dwZBufferBitDepth)
KT_SAME_OFFSET(DDSURFACEDESC, lpSurface)
KT_SAME_OFFSET(DDSURFACEDESC, ddckCKSrcBlt)
KT_SAME_OFFSET(DDSURFACEDESC, ddpfPixelFormat)
KT_SAME_OFFSET(DDSURFACEDESC, ddsCaps)
KT_SAME_OFFSET(DDSURFACEDESC2, lPitch)
KT_SAME_OFFSET(DDSURFACEDESC2, dwBackBufferCount)
KT_SAME_OFFSET(DDSURFACEDESC2, lpSurface)
KT_SAME_OFFSET(DDSURFACEDESC2, ddckCKSrcBlt)
KT_SAME_OFFSET(DDSURFACEDESC2, ddpfPixelFormat)
KT_SAME_OFFSET(DDSURFACEDESC2, ddsCaps)
KT_SAME_OFFSET(DDSURFACEDESC2, dwTextureStage)
KT_SAME_OFFSET(DDBLTFX, dwROP)
KT_SAME_OFFSET(DDBLTFX, dwFillColor)
KT_SAME_OFFSET(DDBLTFX, ddckSrcColorkey)
KT_SAME_OFFSET(D3DTLVERTEX, color)
KT_SAME_OFFSET(D3DTLVERTEX, tv)
KT_SAME_OFFSET(D3DVIEWPORT2, dvClipX)
KT_SAME_OFFSET(D3DVIEWPORT2, dvMaxZ)
KT_SAME_OFFSET(D3DDEVICEDESC, dcmColorModel)
KT_SAME_OFFSET(D3DDEVICEDESC, dwDevCaps)
KT_SAME_OFFSET(D3DDEVICEDESC, dwDeviceRenderBitDepth)
KT_SAME_OFFSET(D3DDEVICEDESC, dwDeviceZBufferBitDepth)
KT_SAME_OFFSET(D3DDEVICEDESC7, dwDeviceRenderBitDepth)
KT_SAME_OFFSET(D3DDEVICEDESC7, dwDeviceZBufferBitDepth)
KT_SAME_OFFSET(D3DDEVICEDESC7, deviceGUID)
