/* DirectDraw as this project calls it, for hosts that are not Windows. Interfaces declare the
   methods the project calls, in the order of the Windows virtual tables; structure layouts, flags
   and result codes are those of Windows. Structures holding pointers are larger on 64-bit hosts,
   as on 64-bit Windows, and a record's dwSize is its structure's size on the host: DDSURFACEDESC
   is 108 bytes on 32-bit Windows and 120 on 64-bit Windows, and DirectDraw refuses the other. */
#ifndef KT_STANDIN_DDRAW_H
#define KT_STANDIN_DDRAW_H

#include <unknwn.h>
#include <windows.h>

/* ---- result codes ---- */
#define MAKE_DDHRESULT(code) ((HRESULT)(0x88760000u | (DWORD)(code)))
/* Declares the DirectDraw results, flags, records and abstract interfaces that the Direct3D
   declarations build on. A program gets an object from one of the two exported create functions,
   sets its cooperative level, then has it create surfaces, palettes and clippers. Pixels reach a
   surface through Blt, BltFast, a DC, or a pointer held between Lock and Unlock, and Flip shows a
   finished back buffer. Only part of the Windows methods are declared, so virtual table positions
   are those of this header and callers and implementers must share it. */
inline constexpr HRESULT DD_OK = 0;
/* The codes from here to DDERR_UNSUPPORTED are general COM values without the 0x8876 prefix, so
   the same number can also come from other COM calls. */
inline constexpr HRESULT DDERR_GENERIC = E_FAIL;
inline constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
inline constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
inline constexpr HRESULT DDERR_UNSUPPORTED = (HRESULT)0x80004001;
/* The macro places the decimal code in the low half: 10 is 0xA, which gives 0x8876000A. The top
   bit is set, so FAILED is true for these codes. */
inline constexpr HRESULT DDERR_CANNOTATTACHSURFACE = MAKE_DDHRESULT(10);
inline constexpr HRESULT DDERR_INVALIDCAPS = MAKE_DDHRESULT(100);
inline constexpr HRESULT DDERR_INVALIDMODE = MAKE_DDHRESULT(120);
inline constexpr HRESULT DDERR_INVALIDOBJECT = MAKE_DDHRESULT(130);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MAKE_DDHRESULT(145);
inline constexpr HRESULT DDERR_INVALIDRECT = MAKE_DDHRESULT(150);
inline constexpr HRESULT DDERR_NOCLIPLIST = MAKE_DDHRESULT(205);
/* What comes of creating a surface before SetCooperativeLevel has been called. */
inline constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MAKE_DDHRESULT(212);
inline constexpr HRESULT DDERR_NOCOLORKEY = MAKE_DDHRESULT(215);
inline constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MAKE_DDHRESULT(225);
inline constexpr HRESULT DDERR_NOTFOUND = MAKE_DDHRESULT(255);
inline constexpr HRESULT DDERR_NORASTEROPHW = MAKE_DDHRESULT(280);
inline constexpr HRESULT DDERR_NOZBUFFERHW = MAKE_DDHRESULT(340);
inline constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MAKE_DDHRESULT(380);
inline constexpr HRESULT DDERR_SURFACEALREADYATTACHED = MAKE_DDHRESULT(410);
inline constexpr HRESULT DDERR_SURFACEBUSY = MAKE_DDHRESULT(430);
/* 450 is 0x1C2, which gives 0x887601C2. The surface object survives but its memory is gone; after
   a successful Restore the pixels still have to be drawn again. */
inline constexpr HRESULT DDERR_SURFACELOST = MAKE_DDHRESULT(450);
inline constexpr HRESULT DDERR_SURFACENOTATTACHED = MAKE_DDHRESULT(460);
inline constexpr HRESULT DDERR_TOOBIGSIZE = MAKE_DDHRESULT(480);
inline constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MAKE_DDHRESULT(564);
inline constexpr HRESULT DDERR_NOHWND = MAKE_DDHRESULT(569);
/* BltFast fails with this on a target that has a clipper attached; Blt is the call that clips. */
inline constexpr HRESULT DDERR_BLTFASTCANTCLIP = MAKE_DDHRESULT(574);
inline constexpr HRESULT DDERR_NOTFLIPPABLE = MAKE_DDHRESULT(582);
inline constexpr HRESULT DDERR_NOTLOCKED = MAKE_DDHRESULT(584);
inline constexpr HRESULT DDERR_NODC = MAKE_DDHRESULT(586);
/* Restore returns this when the display mode is no longer the one the surface was created in. */
inline constexpr HRESULT DDERR_WRONGMODE = MAKE_DDHRESULT(587);
inline constexpr HRESULT DDERR_NOTPALETTIZED = MAKE_DDHRESULT(589);
inline constexpr HRESULT DDERR_UNSUPPORTEDMODE = MAKE_DDHRESULT(590);
/* A surface gives out one DC at a time, so a second GetDC needs a ReleaseDC before it. */
inline constexpr HRESULT DDERR_DCALREADYCREATED = MAKE_DDHRESULT(620);

/* ---- flags ---- */
inline constexpr DWORD DDSD_CAPS = 0x00000001;
/* DDSD_ bits in dwFlags say which fields of a surface description are valid; a field whose bit is
   missing is ignored. A plain surface of a given size needs caps, height and width: 0x1 + 0x2 +
   0x4 = 0x7. */
inline constexpr DWORD DDSD_HEIGHT = 0x00000002;
inline constexpr DWORD DDSD_WIDTH = 0x00000004;
inline constexpr DWORD DDSD_PITCH = 0x00000008;
inline constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
/* Goes with dwZBufferBitDepth, which only DDSURFACEDESC has here; DDSURFACEDESC2 describes a
   z-buffer through its pixel format. */
inline constexpr DWORD DDSD_ZBUFFERBITDEPTH = 0x00000040;
inline constexpr DWORD DDSD_LPSURFACE = 0x00000800;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
inline constexpr DWORD DDSD_CKSRCBLT = 0x00010000;

/* DDSCAPS_ bits go into dwCaps. A primary surface with back buffers asks for 0x200 + 0x10 + 0x8 =
   0x218 and gives their number in dwBackBufferCount. */
inline constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
inline constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
inline constexpr DWORD DDSCAPS_FLIP = 0x00000010;
inline constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
inline constexpr DWORD DDSCAPS_TEXTURE = 0x00001000;
inline constexpr DWORD DDSCAPS_3DDEVICE = 0x00002000;
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;
inline constexpr DWORD DDSCAPS_VISIBLE = 0x00008000;
inline constexpr DWORD DDSCAPS_ZBUFFER = 0x00020000;
/* Belongs in dwCaps2. It has the same value as DDSCAPS_FLIP, so in dwCaps it would be read as a
   request for a flipping surface. */
inline constexpr DWORD DDSCAPS2_TEXTUREMANAGE = 0x00000010;

inline constexpr DWORD DDPF_ALPHAPIXELS = 0x00000001;
/* Set together with DDPF_RGB on an 8-bit palettized surface, 0x60 in all, so testing DDPF_RGB
   alone doesn't rule out a palette. */
inline constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
inline constexpr DWORD DDPF_RGB = 0x00000040;
inline constexpr DWORD DDPF_ZBUFFER = 0x00000400;

inline constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
inline constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
inline constexpr DWORD DDSCL_NORMAL = 0x00000008;
/* Exclusive mode goes with DDSCL_FULLSCREEN, 0x11 together, and is needed before flipping;
   DDSCL_NORMAL is the windowed alternative and isn't combined with it. */
inline constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;
inline constexpr DWORD DDSCL_ALLOWMODEX = 0x00000040;

inline constexpr DWORD DDBLT_COLORFILL = 0x00000400;
inline constexpr DWORD DDBLT_KEYSRC = 0x00008000;
inline constexpr DWORD DDBLT_ROP = 0x00020000;
inline constexpr DWORD DDBLT_WAIT = 0x01000000;
/* Blt and BltFast have separate flag sets: waiting is 0x01000000 for one and 0x10 for the other,
   and source keying 0x8000 against 0x1. This one is zero, so it can't be tested for with a bitwise
   and. */
inline constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
inline constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
inline constexpr DWORD DDBLTFAST_WAIT = 0x00000010;
/* Without a wait flag, a call that finds the hardware busy returns at once with an error instead
   of retrying. */
inline constexpr DWORD DDFLIP_WAIT = 0x00000001;
inline constexpr DWORD DDLOCK_WAIT = 0x00000001;
inline constexpr DWORD DDCKEY_SRCBLT = 0x00000008;

inline constexpr DWORD DDPCAPS_8BIT = 0x00000004;
inline constexpr DWORD DDPCAPS_INITIALIZE = 0x00000008;
/* Lets all 256 entries be set; without it entries 0 and 255 stay black and white. */
inline constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040;

/* Bit depths as DDBD_ bits (render targets and z-buffers of Direct3D devices). */
inline constexpr DWORD DDBD_8 = 0x00000800;
/* The bits fall as the depth rises, 0x800 for 8 down to 0x100 for 32, so they must be tested as a
   mask and not compared as sizes. */
inline constexpr DWORD DDBD_16 = 0x00000400;
inline constexpr DWORD DDBD_24 = 0x00000200;
inline constexpr DWORD DDBD_32 = 0x00000100;

inline constexpr HRESULT DDENUMRET_CANCEL = 0;
inline constexpr HRESULT DDENUMRET_OK = 1;

/* ---- structures ---- */
typedef struct _DDCOLORKEY {
    /* Both ends of the range belong to the key, so a single transparent colour is stored in both
       fields, in the surface's own pixel format. */
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
} DDCOLORKEY, *LPDDCOLORKEY;

typedef struct _DDSCAPS {
    DWORD dwCaps;
} DDSCAPS, *LPDDSCAPS;

/* Starts with the same dwCaps as DDSCAPS but is 16 bytes instead of 4, so the two can't be
   exchanged behind a pointer. */
typedef struct _DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
} DDSCAPS2, *LPDDSCAPS2;

/* Eight DWORDs, so dwSize is 32. The flags decide which union member counts: with DDPF_ZBUFFER the
   bit count and masks describe depth and stencil, otherwise colour. */
typedef struct _DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    union {
        DWORD dwRGBBitCount;
        DWORD dwZBufferBitDepth;
    };
    union {
        /* The masks locate each channel. In a 5-6-5 format red is 0xF800, so a 5-bit red value is
           shifted left by 11; other 16-bit formats have other masks, so shifts should be derived
           from them. */
        DWORD dwRBitMask;
        DWORD dwStencilBitDepth;
    };
    union {
        DWORD dwGBitMask;
        DWORD dwZBitMask;
    };
    union {
        DWORD dwBBitMask;
        DWORD dwStencilBitMask;
    };
    union {
        /* Has a meaning only when dwFlags contains DDPF_ALPHAPIXELS. */
        DWORD dwRGBAlphaBitMask;
        DWORD dwRGBZBitMask;
    };
} DDPIXELFORMAT, *LPDDPIXELFORMAT;

typedef struct _DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    union {
        /* Bytes from one row to the next, which may be more than the row's pixels need: 640 pixels
           of 16 bits take 1280 bytes, but the pitch can be larger. Row y starts at y * lPitch, not
           at y * width. */
        LONG lPitch;
        DWORD dwLinearSize;
    };
    DWORD dwBackBufferCount;
    union {
        DWORD dwMipMapCount;
        DWORD dwZBufferBitDepth;
        DWORD dwRefreshRate;
    };
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    /* Filled in by Lock and usable until Unlock. On 64-bit hosts the pointer must start at a
       multiple of 8, so 4 bytes of padding follow the nine 4-byte fields before it. */
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
} DDSURFACEDESC, *LPDDSURFACEDESC;

/* Agrees with DDSURFACEDESC up to ddpfPixelFormat, then has the longer DDSCAPS2 and a texture
   stage. That makes it 124 bytes on 32-bit hosts and 136 on 64-bit ones, and dwSize must say so. */
typedef struct _DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    union {
        LONG lPitch;
        DWORD dwLinearSize;
    };
    DWORD dwBackBufferCount;
    union {
        DWORD dwMipMapCount;
        DWORD dwRefreshRate;
    };
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
} DDSURFACEDESC2, *LPDDSURFACEDESC2;

struct IDirectDrawSurface;

/* The surface pointers of the unions are never used here; they give the structure its size on
   each host (100 bytes on 32-bit Windows, 128 on 64-bit). */
typedef struct _DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    /* Read by Blt when DDBLT_ROP is passed; it takes a GDI raster operation code such as SRCCOPY. */
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwRotationAngle;
    DWORD dwZBufferOpCode;
    DWORD dwZBufferLow;
    DWORD dwZBufferHigh;
    DWORD dwZBufferBaseDest;
    DWORD dwZDestConstBitDepth;
    union {
        DWORD dwZDestConst;
        struct IDirectDrawSurface* lpDDSZBufferDest;
    };
    DWORD dwZSrcConstBitDepth;
    union {
        DWORD dwZSrcConst;
        struct IDirectDrawSurface* lpDDSZBufferSrc;
    };
    DWORD dwAlphaEdgeBlendBitDepth;
    DWORD dwAlphaEdgeBlend;
    DWORD dwReserved;
    DWORD dwAlphaDestConstBitDepth;
    union {
        DWORD dwAlphaDestConst;
        struct IDirectDrawSurface* lpDDSAlphaDest;
    };
    DWORD dwAlphaSrcConstBitDepth;
    union {
        DWORD dwAlphaSrcConst;
        struct IDirectDrawSurface* lpDDSAlphaSrc;
    };
    union {
        /* The DDBLT_COLORFILL value is a raw pixel in the target's format, not a COLORREF: pure
           red is 0xF800 on a 5-6-5 surface, and on an 8-bit surface the value is a palette index. */
        DWORD dwFillColor;
        DWORD dwFillDepth;
        DWORD dwFillPixel;
        struct IDirectDrawSurface* lpDDSPattern;
    };
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
} DDBLTFX, *LPDDBLTFX;

/* ---- interface identifiers ---- */
inline constexpr GUID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr GUID IID_IDirectDraw2 = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
inline constexpr GUID IID_IDirectDraw4 = {0x9C59509A, 0x39BD, 0x11D1, {0x8C, 0x4A, 0x00, 0xC0, 0x4F, 0xD9, 0x30, 0xC5}};
inline constexpr GUID IID_IDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
inline constexpr GUID IID_IDirectDrawSurface = {0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr GUID IID_IDirectDrawSurface4 = {0x0B2B8630, 0xAD35, 0x11D0, {0x8E, 0xA6, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
inline constexpr GUID IID_IDirectDrawSurface7 = {0x06675A80, 0x3B9B, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
inline constexpr GUID IID_IDirectDrawPalette = {0x6C14DB84, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr GUID IID_IDirectDrawClipper = {0x6C14DB85, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

/* ---- interfaces ---- */
struct IDirectDraw;
struct IDirectDraw2;
struct IDirectDraw4;
struct IDirectDraw7;
struct IDirectDrawSurface;
struct IDirectDrawSurface4;
struct IDirectDrawSurface7;
struct IDirectDrawClipper;
struct IDirectDrawPalette;
typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDraw2* LPDIRECTDRAW2;
typedef IDirectDraw4* LPDIRECTDRAW4;
typedef IDirectDraw7* LPDIRECTDRAW7;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;
typedef IDirectDrawSurface4* LPDIRECTDRAWSURFACE4;
typedef IDirectDrawSurface7* LPDIRECTDRAWSURFACE7;
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;
typedef IDirectDrawPalette* LPDIRECTDRAWPALETTE;

/* Offers nothing beyond IUnknown, so a caller that got one from DirectDrawCreate has to use
   QueryInterface for a later generation before it can do any work. */
struct IDirectDraw : IUnknown {};

/* IDirectDraw2, 4 and 7 declare the same methods; the surface types follow the generation. */
struct IDirectDraw2 : IUnknown {
    STDMETHOD(CreateClipper)(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) PURE;
    STDMETHOD(CreatePalette)(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette, IUnknown* outer) PURE;
    /* desc->dwSize and the flags must be set first. The caller owns the returned reference and has
       to release it. */
    STDMETHOD(CreateSurface)(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) PURE;
    STDMETHOD(FlipToGDISurface)() PURE;
    /* Comes before CreateSurface and SetDisplayMode, as both depend on the level chosen here. */
    STDMETHOD(SetCooperativeLevel)(HWND window, DWORD flags) PURE;
    /* bits is the depth per pixel, and a refresh of 0 leaves the rate to the driver. */
    STDMETHOD(SetDisplayMode)(DWORD width, DWORD height, DWORD bits, DWORD refresh, DWORD flags) PURE;
};

struct IDirectDraw4 : IUnknown {
    STDMETHOD(CreateClipper)(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) PURE;
    STDMETHOD(CreatePalette)(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette, IUnknown* outer) PURE;
    /* Takes DDSURFACEDESC2, so code that moves up from IDirectDraw2 must change the record and its
       dwSize together. */
    STDMETHOD(CreateSurface)(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE4* surface, IUnknown* outer) PURE;
    STDMETHOD(FlipToGDISurface)() PURE;
    STDMETHOD(SetCooperativeLevel)(HWND window, DWORD flags) PURE;
    STDMETHOD(SetDisplayMode)(DWORD width, DWORD height, DWORD bits, DWORD refresh, DWORD flags) PURE;
};

struct IDirectDraw7 : IUnknown {
    STDMETHOD(CreateClipper)(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) PURE;
    STDMETHOD(CreatePalette)(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette, IUnknown* outer) PURE;
    STDMETHOD(CreateSurface)(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* surface, IUnknown* outer) PURE;
    STDMETHOD(FlipToGDISurface)() PURE;
    STDMETHOD(SetCooperativeLevel)(HWND window, DWORD flags) PURE;
    STDMETHOD(SetDisplayMode)(DWORD width, DWORD height, DWORD bits, DWORD refresh, DWORD flags) PURE;
};

/* The surface of an IDirectDraw2 object (version 1), of IDirectDraw4 and of IDirectDraw7. */
struct IDirectDrawSurface : IUnknown {
    STDMETHOD(AddAttachedSurface)(LPDIRECTDRAWSURFACE surface) PURE;
    /* A null rectangle means the whole surface, and rectangles of different sizes make it stretch.
       For a colour fill the source is null and fx carries the colour. */
    STDMETHOD(Blt)(LPRECT dest, LPDIRECTDRAWSURFACE source, LPRECT source_rect, DWORD flags, LPDDBLTFX fx) PURE;
    /* x and y are unsigned, so a negative position turns into a huge one; the caller has to clip
       the source rectangle first. The copy doesn't stretch. */
    STDMETHOD(BltFast)(DWORD x, DWORD y, LPDIRECTDRAWSURFACE source, LPRECT source_rect, DWORD flags) PURE;
    STDMETHOD(DeleteAttachedSurface)(DWORD flags, LPDIRECTDRAWSURFACE surface) PURE;
    /* Swaps the memory behind the surfaces rather than the objects, so the same pointers go on
       naming the front and back buffers. A null target takes the next buffer in the chain. */
    STDMETHOD(Flip)(LPDIRECTDRAWSURFACE target, DWORD flags) PURE;
    /* Adds a reference to the surface it returns, which the caller must release. */
    STDMETHOD(GetAttachedSurface)(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* surface) PURE;
    STDMETHOD(GetDC)(HDC* dc) PURE;
    STDMETHOD(GetPixelFormat)(LPDDPIXELFORMAT format) PURE;
    STDMETHOD(GetSurfaceDesc)(LPDDSURFACEDESC desc) PURE;
    /* desc needs its dwSize before the call and returns the pointer and pitch. The event handle is
       unused and passed as null. */
    STDMETHOD(Lock)(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) PURE;
    STDMETHOD(ReleaseDC)(HDC dc) PURE;
    STDMETHOD(Restore)() PURE;
    STDMETHOD(SetClipper)(LPDIRECTDRAWCLIPPER clipper) PURE;
    STDMETHOD(SetColorKey)(DWORD flags, LPDDCOLORKEY key) PURE;
    STDMETHOD(SetPalette)(LPDIRECTDRAWPALETTE palette) PURE;
    /* Takes the address that Lock returned in lpSurface, or null when the whole surface was
       locked. */
    STDMETHOD(Unlock)(LPVOID address) PURE;
};

struct IDirectDrawSurface4 : IUnknown {
    STDMETHOD(AddAttachedSurface)(LPDIRECTDRAWSURFACE4 surface) PURE;
    STDMETHOD(Blt)(LPRECT dest, LPDIRECTDRAWSURFACE4 source, LPRECT source_rect, DWORD flags, LPDDBLTFX fx) PURE;
    STDMETHOD(BltFast)(DWORD x, DWORD y, LPDIRECTDRAWSURFACE4 source, LPRECT source_rect, DWORD flags) PURE;
    STDMETHOD(DeleteAttachedSurface)(DWORD flags, LPDIRECTDRAWSURFACE4 surface) PURE;
    STDMETHOD(Flip)(LPDIRECTDRAWSURFACE4 target, DWORD flags) PURE;
    STDMETHOD(GetAttachedSurface)(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE4* surface) PURE;
    STDMETHOD(GetDC)(HDC* dc) PURE;
    STDMETHOD(GetPixelFormat)(LPDDPIXELFORMAT format) PURE;
    STDMETHOD(GetSurfaceDesc)(LPDDSURFACEDESC2 desc) PURE;
    STDMETHOD(Lock)(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) PURE;
    STDMETHOD(ReleaseDC)(HDC dc) PURE;
    STDMETHOD(Restore)() PURE;
    STDMETHOD(SetClipper)(LPDIRECTDRAWCLIPPER clipper) PURE;
    STDMETHOD(SetColorKey)(DWORD flags, LPDDCOLORKEY key) PURE;
    STDMETHOD(SetPalette)(LPDIRECTDRAWPALETTE palette) PURE;
    /* Takes the rectangle given to Lock, where the first generation takes an address; null stands
       for a lock of the whole surface. */
    STDMETHOD(Unlock)(LPRECT rect) PURE;
};

struct IDirectDrawSurface7 : IUnknown {
    STDMETHOD(AddAttachedSurface)(LPDIRECTDRAWSURFACE7 surface) PURE;
    STDMETHOD(Blt)(LPRECT dest, LPDIRECTDRAWSURFACE7 source, LPRECT source_rect, DWORD flags, LPDDBLTFX fx) PURE;
    STDMETHOD(BltFast)(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 source, LPRECT source_rect, DWORD flags) PURE;
    STDMETHOD(DeleteAttachedSurface)(DWORD flags, LPDIRECTDRAWSURFACE7 surface) PURE;
    STDMETHOD(Flip)(LPDIRECTDRAWSURFACE7 target, DWORD flags) PURE;
    STDMETHOD(GetAttachedSurface)(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* surface) PURE;
    STDMETHOD(GetDC)(HDC* dc) PURE;
    STDMETHOD(GetPixelFormat)(LPDDPIXELFORMAT format) PURE;
    STDMETHOD(GetSurfaceDesc)(LPDDSURFACEDESC2 desc) PURE;
    STDMETHOD(Lock)(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) PURE;
    STDMETHOD(ReleaseDC)(HDC dc) PURE;
    STDMETHOD(Restore)() PURE;
    STDMETHOD(SetClipper)(LPDIRECTDRAWCLIPPER clipper) PURE;
    STDMETHOD(SetColorKey)(DWORD flags, LPDDCOLORKEY key) PURE;
    STDMETHOD(SetPalette)(LPDIRECTDRAWPALETTE palette) PURE;
    STDMETHOD(Unlock)(LPRECT rect) PURE;
};

struct IDirectDrawClipper : IUnknown {
    /* The clipper then follows the window's visible region by itself, so no clip list has to be
       kept up to date. */
    STDMETHOD(SetHWnd)(DWORD flags, HWND window) PURE;
};

struct IDirectDrawPalette : IUnknown {
    STDMETHOD(GetEntries)(DWORD flags, DWORD first, DWORD count, LPPALETTEENTRY entries) PURE;
    /* Changes count entries starting at first, so first + count may not pass 256 on an 8-bit
       palette. */
    STDMETHOD(SetEntries)(DWORD flags, DWORD first, DWORD count, LPPALETTEENTRY entries) PURE;
};

/* ---- DDRAW.DLL exports ---- */
extern "C" {
/* A null driver selects the active display driver, and outer must be null because aggregation
   isn't supported. */
HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* object, IUnknown* outer);
/* Accepts only IID_IDirectDraw7 as iid and returns that interface directly, which saves the
   QueryInterface step. */
HRESULT WINAPI DirectDrawCreateEx(GUID* driver, LPVOID* object, REFIID iid, IUnknown* outer);
}

#endif
