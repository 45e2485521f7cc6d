/* Direct3D immediate mode as this project calls it, for hosts that are not Windows: generations
   2, 3 and 7 of the Direct3D object and device, viewports 2 and 3. Methods in the order of the
   Windows virtual tables; structure layouts and values those of Windows. */
#ifndef KT_STANDIN_D3D_H
#define KT_STANDIN_D3D_H

#include "ddraw.h"

/* Declares the constants, records and abstract interfaces through which three generations of
   Direct3D are driven. An IDirect3D object enumerates devices and creates one on a DirectDraw
   surface; the device then takes render states, a texture and vertices between BeginScene and
   EndScene. Generations 2 and 3 place and clear the picture through a separate viewport object,
   while in generation 7 the device does both. The interfaces hold only part of the Windows
   methods, so virtual table positions are those of this header and callers and implementers must
   both be compiled against it. */
typedef float D3DVALUE;
typedef DWORD D3DCOLOR;
typedef DWORD D3DCOLORMODEL;

inline constexpr D3DCOLORMODEL D3DCOLOR_MONO = 1;
inline constexpr D3DCOLORMODEL D3DCOLOR_RGB = 2;

inline constexpr DWORD D3DDEVCAPS_HWRASTERIZATION = 0x00080000;

/* These bits add up to a vertex's memory layout. 0x004 + 0x040 + 0x080 + 0x100 = 0x1C4 describes
   D3DTLVERTEX: position with rhw, two colours and one texture coordinate pair. */
inline constexpr DWORD D3DFVF_XYZRHW = 0x004;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;
inline constexpr DWORD D3DFVF_SPECULAR = 0x080;
inline constexpr DWORD D3DFVF_TEX1 = 0x100;

inline constexpr DWORD D3DDP_WAIT = 0x00000001;
/* D3DCLEAR_ bits choose what Clear touches, 0x3 for both. D3DDP_WAIT is also 1 but belongs to
   DrawPrimitive's flags. */
inline constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;

/* Cancel is 0, the same value as DD_OK, so an enumeration callback that returns DD_OK stops after
   the current device. */
inline constexpr HRESULT D3DENUMRET_CANCEL = DDENUMRET_CANCEL;
inline constexpr HRESULT D3DENUMRET_OK = DDENUMRET_OK;

/* Decides how DrawPrimitive groups its vertices: six make three lines as a list but five as a
   strip, and two triangles as a list but four as a strip or fan. */
typedef enum _D3DPRIMITIVETYPE {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
    D3DPT_FORCE_DWORD = 0x7fffffff
} D3DPRIMITIVETYPE;

/* The value names the winding that is dropped, not the one that is kept. */
typedef enum _D3DCULL {
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
    D3DCULL_FORCE_DWORD = 0x7fffffff
} D3DCULL;

typedef enum _D3DSHADEMODE {
    D3DSHADE_FLAT = 1,
    D3DSHADE_GOURAUD = 2,
    D3DSHADE_PHONG = 3,
    D3DSHADE_FORCE_DWORD = 0x7fffffff
} D3DSHADEMODE;

/* Compares the new depth with the stored one. The value minus one is a mask of 1 for less, 2 for
   equal and 4 for greater, so LESSEQUAL is 1 + 2, plus one, = 4. With it a pixel at the stored
   depth is drawn; LESS rejects it. */
typedef enum _D3DCMPFUNC {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
    D3DCMP_FORCE_DWORD = 0x7fffffff
} D3DCMPFUNC;

/* Among the devices here only IDirect3DDevice2 takes these; the later two take a sum of D3DFVF_
   bits instead. */
typedef enum _D3DVERTEXTYPE {
    D3DVT_VERTEX = 1,
    D3DVT_LVERTEX = 2,
    D3DVT_TLVERTEX = 3,
    D3DVT_FORCE_DWORD = 0x7fffffff
} D3DVERTEXTYPE;

/* Keys for SetRenderState, which takes its value as a DWORD, so D3DCULL, D3DSHADEMODE and
   D3DCMPFUNC values are passed as plain numbers. */
typedef enum _D3DRENDERSTATETYPE {
    D3DRENDERSTATE_TEXTUREHANDLE = 1,
    D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4,
    D3DRENDERSTATE_ZENABLE = 7,
    D3DRENDERSTATE_SHADEMODE = 9,
    /* Separate from ZENABLE: with the test on and this off, a pixel is compared with the z-buffer
       but leaves the stored depth unchanged. */
    D3DRENDERSTATE_ZWRITEENABLE = 14,
    D3DRENDERSTATE_LASTPIXEL = 16,
    D3DRENDERSTATE_CULLMODE = 22,
    D3DRENDERSTATE_ZFUNC = 23,
    D3DRENDERSTATE_COLORKEYENABLE = 41,
    D3DRENDERSTATE_FORCE_DWORD = 0x7fffffff
} D3DRENDERSTATETYPE;

/* A vertex already transformed and lit: screen position, reciprocal w, colours, texture position. */
typedef struct _D3DTLVERTEX {
    /* Eight 4-byte fields make the 32 bytes DrawPrimitive steps by for each vertex, so no field
       can be added or moved. */
    D3DVALUE sx;
    D3DVALUE sy;
    D3DVALUE sz;
    /* Holds 1/w rather than w; a constant 1 suits flat 2D drawing. */
    D3DVALUE rhw;
    /* Packed as alpha, red, green, blue from the top byte down: opaque red is 0xFFFF0000. */
    D3DCOLOR color;
    D3DCOLOR specular;
    D3DVALUE tu;
    D3DVALUE tv;
} D3DTLVERTEX, *LPD3DTLVERTEX;

/* x2 and y2 lie just outside the rectangle, so 0, 0, 640, 480 covers a 640 by 480 target. */
typedef struct _D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
} D3DRECT, *LPD3DRECT;

/* Eleven 4-byte fields, so dwSize is 44; it must be filled in before GetViewport2 as well as
   before SetViewport2. */
typedef struct _D3DVIEWPORT2 {
    DWORD dwSize;
    DWORD dwX;
    DWORD dwY;
    DWORD dwWidth;
    DWORD dwHeight;
    D3DVALUE dvClipX;
    D3DVALUE dvClipY;
    D3DVALUE dvClipWidth;
    D3DVALUE dvClipHeight;
    D3DVALUE dvMinZ;
    D3DVALUE dvMaxZ;
} D3DVIEWPORT2, *LPD3DVIEWPORT2;

typedef struct _D3DVIEWPORT7 {
    DWORD dwX;
    DWORD dwY;
    DWORD dwWidth;
    DWORD dwHeight;
    D3DVALUE dvMinZ;
    D3DVALUE dvMaxZ;
} D3DVIEWPORT7, *LPD3DVIEWPORT7;

typedef struct _D3DTRANSFORMCAPS {
    DWORD dwSize;
    DWORD dwCaps;
} D3DTRANSFORMCAPS;

typedef struct _D3DLIGHTINGCAPS {
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwLightingModel;
    DWORD dwNumLights;
} D3DLIGHTINGCAPS;

typedef struct _D3DPrimCaps {
    DWORD dwSize;
    DWORD dwMiscCaps;
    DWORD dwRasterCaps;
    DWORD dwZCmpCaps;
    DWORD dwSrcBlendCaps;
    DWORD dwDestBlendCaps;
    DWORD dwAlphaCmpCaps;
    DWORD dwShadeCaps;
    DWORD dwTextureCaps;
    DWORD dwTextureFilterCaps;
    DWORD dwTextureBlendCaps;
    DWORD dwTextureAddressCaps;
    DWORD dwStippleWidth;
    DWORD dwStippleHeight;
} D3DPRIMCAPS;

/* A device as generations 2 and 3 describe it: a hardware and a software description per device. */
typedef struct _D3DDeviceDesc {
    /* The record holds no pointers, so its size is 252 bytes on 32-bit and 64-bit hosts alike. */
    DWORD dwSize;
    DWORD dwFlags;
    D3DCOLORMODEL dcmColorModel;
    DWORD dwDevCaps;
    D3DTRANSFORMCAPS dtcTransformCaps;
    BOOL bClipping;
    D3DLIGHTINGCAPS dlcLightingCaps;
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    /* A set of DDBD_ bits, not a number of bits: a device that renders to 16 and 32 bits reports
       0x400 + 0x100 = 0x500. */
    DWORD dwDeviceRenderBitDepth;
    DWORD dwDeviceZBufferBitDepth;
    DWORD dwMaxBufferSize;
    DWORD dwMaxVertexCount;
    DWORD dwMinTextureWidth;
    DWORD dwMinTextureHeight;
    DWORD dwMaxTextureWidth;
    DWORD dwMaxTextureHeight;
    DWORD dwMinStippleWidth;
    DWORD dwMaxStippleWidth;
    DWORD dwMinStippleHeight;
    DWORD dwMaxStippleHeight;
    DWORD dwMaxTextureRepeat;
    DWORD dwMaxTextureAspectRatio;
    DWORD dwMaxAnisotropy;
    D3DVALUE dvGuardBandLeft;
    D3DVALUE dvGuardBandTop;
    D3DVALUE dvGuardBandRight;
    D3DVALUE dvGuardBandBottom;
    D3DVALUE dvExtentsAdjust;
    DWORD dwStencilCaps;
    DWORD dwFVFCaps;
    DWORD dwTextureOpCaps;
    WORD wMaxTextureBlendStages;
    WORD wMaxSimultaneousTextures;
} D3DDEVICEDESC, *LPD3DDEVICEDESC;

/* Laid out differently from D3DDEVICEDESC from the first field on, and without a dwSize to tell
   them apart: 236 bytes against 252. */
typedef struct _D3DDeviceDesc7 {
    DWORD dwDevCaps;
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    DWORD dwDeviceRenderBitDepth;
    DWORD dwDeviceZBufferBitDepth;
    DWORD dwMinTextureWidth;
    DWORD dwMinTextureHeight;
    DWORD dwMaxTextureWidth;
    DWORD dwMaxTextureHeight;
    DWORD dwMaxTextureRepeat;
    DWORD dwMaxTextureAspectRatio;
    DWORD dwMaxAnisotropy;
    D3DVALUE dvGuardBandLeft;
    D3DVALUE dvGuardBandTop;
    D3DVALUE dvGuardBandRight;
    D3DVALUE dvGuardBandBottom;
    D3DVALUE dvExtentsAdjust;
    DWORD dwStencilCaps;
    DWORD dwFVFCaps;
    DWORD dwTextureOpCaps;
    WORD wMaxTextureBlendStages;
    WORD wMaxSimultaneousTextures;
    DWORD dwMaxActiveLights;
    D3DVALUE dvMaxVertexW;
    /* Takes the place of the older callback's guid argument, as the generation 7 callback has
       none. */
    GUID deviceGUID;
    WORD wMaxUserClipPlanes;
    WORD wMaxVertexBlendMatrices;
    DWORD dwVertexProcessingCaps;
    DWORD dwReserved1;
    DWORD dwReserved2;
    DWORD dwReserved3;
    DWORD dwReserved4;
} D3DDEVICEDESC7, *LPD3DDEVICEDESC7;

/* Called for one device at a time until it returns D3DENUMRET_CANCEL; context is the pointer that
   was given to EnumDevices. */
typedef HRESULT(CALLBACK* LPD3DENUMDEVICESCALLBACK)(GUID* guid, LPSTR description, LPSTR name,
                                                     LPD3DDEVICEDESC hardware, LPD3DDEVICEDESC software,
                                                     LPVOID context);
typedef HRESULT(CALLBACK* LPD3DENUMDEVICESCALLBACK7)(LPSTR description, LPSTR name, LPD3DDEVICEDESC7 desc,
                                                      LPVOID context);

/* ---- interface identifiers ---- */
inline constexpr GUID IID_IDirect3D2 = {0x6AAE1EC1, 0x662A, 0x11D0, {0x88, 0x9D, 0x00, 0xAA, 0x00, 0xBB, 0xB7, 0x6A}};
inline constexpr GUID IID_IDirect3D3 = {0xBB223240, 0xE72B, 0x11D0, {0xA9, 0xB4, 0x00, 0xAA, 0x00, 0xC0, 0x99, 0x3E}};
inline constexpr GUID IID_IDirect3D7 = {0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
/* The first groups of the generation 2 device, viewport and texture ids differ only in their last
   digit, so a slip there asks for a different interface. */
inline constexpr GUID IID_IDirect3DDevice2 = {0x93281501, 0x8CF8, 0x11D0, {0x89, 0xAB, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};
inline constexpr GUID IID_IDirect3DDevice3 = {0xB0AB3B60, 0x33D7, 0x11D1, {0xA9, 0x81, 0x00, 0xC0, 0x4F, 0xD7, 0xB1, 0x74}};
inline constexpr GUID IID_IDirect3DDevice7 = {0xF5049E79, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
inline constexpr GUID IID_IDirect3DViewport2 = {0x93281500, 0x8CF8, 0x11D0, {0x89, 0xAB, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};
inline constexpr GUID IID_IDirect3DViewport3 = {0xB0AB3B61, 0x33D7, 0x11D1, {0xA9, 0x81, 0x00, 0xC0, 0x4F, 0xD7, 0xB1, 0x74}};

/* ---- textures ---- */
/* A generation-5 device names a texture by a handle (render state D3DRENDERSTATE_TEXTUREHANDLE);
   generations 6 and 7 bind the texture interface or the surface with SetTexture. */
typedef DWORD D3DTEXTUREHANDLE, *LPD3DTEXTUREHANDLE;
inline constexpr GUID IID_IDirect3DTexture2 = {0x93281502, 0x8CF8, 0x11D0, {0x89, 0xAB, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};

/* ---- interfaces ---- */
struct IDirect3DTexture2;
typedef IDirect3DTexture2* LPDIRECT3DTEXTURE2;
struct IDirect3D2;
struct IDirect3D3;
struct IDirect3D7;
struct IDirect3DDevice2;
struct IDirect3DDevice3;
struct IDirect3DDevice7;
struct IDirect3DViewport2;
struct IDirect3DViewport3;
typedef IDirect3D2* LPDIRECT3D2;
typedef IDirect3D3* LPDIRECT3D3;
typedef IDirect3D7* LPDIRECT3D7;
typedef IDirect3DDevice2* LPDIRECT3DDEVICE2;
typedef IDirect3DDevice3* LPDIRECT3DDEVICE3;
typedef IDirect3DDevice7* LPDIRECT3DDEVICE7;
typedef IDirect3DViewport2* LPDIRECT3DVIEWPORT2;
typedef IDirect3DViewport3* LPDIRECT3DVIEWPORT3;

struct IDirect3D2 : IUnknown {
    STDMETHOD(EnumDevices)(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) PURE;
    /* The new viewport has no effect until it is added to a device, made current and given its
       rectangle. */
    STDMETHOD(CreateViewport)(LPDIRECT3DVIEWPORT2* viewport, IUnknown* outer) PURE;
    STDMETHOD(CreateDevice)(REFCLSID device, LPDIRECTDRAWSURFACE target, LPDIRECT3DDEVICE2* result) PURE;
};

struct IDirect3D3 : IUnknown {
    STDMETHOD(EnumDevices)(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) PURE;
    STDMETHOD(CreateViewport)(LPDIRECT3DVIEWPORT3* viewport, LPUNKNOWN outer) PURE;
    STDMETHOD(CreateDevice)(REFCLSID device, LPDIRECTDRAWSURFACE4 target, LPDIRECT3DDEVICE3* result,
                            LPUNKNOWN outer) PURE;
    STDMETHOD(EvictManagedTextures)() PURE;
};

struct IDirect3D7 : IUnknown {
    STDMETHOD(EnumDevices)(LPD3DENUMDEVICESCALLBACK7 callback, LPVOID context) PURE;
    STDMETHOD(CreateDevice)(REFCLSID device, LPDIRECTDRAWSURFACE7 target, LPDIRECT3DDEVICE7* result) PURE;
    STDMETHOD(EvictManagedTextures)() PURE;
};

/* A viewport must be added with AddViewport before SetCurrentViewport accepts it, and one must be
   current before drawing. */
struct IDirect3DDevice2 : IUnknown {
    STDMETHOD(AddViewport)(LPDIRECT3DVIEWPORT2 viewport) PURE;
    STDMETHOD(BeginScene)() PURE;
    STDMETHOD(EndScene)() PURE;
    STDMETHOD(SetCurrentViewport)(LPDIRECT3DVIEWPORT2 viewport) PURE;
    STDMETHOD(SetRenderState)(D3DRENDERSTATETYPE state, DWORD value) PURE;
    STDMETHOD(DrawPrimitive)(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertex_type, LPVOID vertices, DWORD count,
                             DWORD flags) PURE;
};

struct IDirect3DDevice3 : IUnknown {
    STDMETHOD(AddViewport)(LPDIRECT3DVIEWPORT3 viewport) PURE;
    STDMETHOD(BeginScene)() PURE;
    STDMETHOD(EndScene)() PURE;
    STDMETHOD(SetCurrentViewport)(LPDIRECT3DVIEWPORT3 viewport) PURE;
    STDMETHOD(SetRenderState)(D3DRENDERSTATETYPE state, DWORD value) PURE;
    /* An enum converts to DWORD silently, so D3DVT_TLVERTEX passed here would compile but arrive
       as 3 instead of 0x1C4. */
    STDMETHOD(DrawPrimitive)(D3DPRIMITIVETYPE type, DWORD vertex_format, LPVOID vertices, DWORD count,
                             DWORD flags) PURE;
    STDMETHOD(SetTexture)(DWORD stage, LPDIRECT3DTEXTURE2 texture) PURE;
};

struct IDirect3DDevice7 : IUnknown {
    STDMETHOD(BeginScene)() PURE;
    STDMETHOD(EndScene)() PURE;
    /* A count of 0 with null rects clears the whole viewport. */
    STDMETHOD(Clear)(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil) PURE;
    STDMETHOD(SetViewport)(LPD3DVIEWPORT7 viewport) PURE;
    STDMETHOD(GetViewport)(LPD3DVIEWPORT7 viewport) PURE;
    STDMETHOD(SetRenderState)(D3DRENDERSTATETYPE state, DWORD value) PURE;
    STDMETHOD(DrawPrimitive)(D3DPRIMITIVETYPE type, DWORD vertex_format, LPVOID vertices, DWORD count,
                             DWORD flags) PURE;
    /* A null texture unbinds the stage; a bound surface is held by a reference until then. */
    STDMETHOD(SetTexture)(DWORD stage, LPDIRECTDRAWSURFACE7 texture) PURE;
};

/* The texture side of a texture surface (generations 5 and 6), sharing the surface's references. */
struct IDirect3DTexture2 : IUnknown {
    STDMETHOD(GetHandle)(LPDIRECT3DDEVICE2 device, LPD3DTEXTUREHANDLE handle) PURE;
};

struct IDirect3DViewport2 : IUnknown {
    /* Takes no colour or depth, unlike IDirect3DDevice7's Clear: the colour comes from the
       viewport's background material. */
    STDMETHOD(Clear)(DWORD count, LPD3DRECT rects, DWORD flags) PURE;
    STDMETHOD(GetViewport2)(LPD3DVIEWPORT2 viewport) PURE;
    STDMETHOD(SetViewport2)(LPD3DVIEWPORT2 viewport) PURE;
};

/* Adds no methods, so its pointer converts to the older interface, but the ids differ and
   QueryInterface has to answer to both. */
struct IDirect3DViewport3 : IDirect3DViewport2 {};

#endif
