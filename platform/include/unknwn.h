/* The base of every COM interface, for hosts that are not Windows: interfaces are C++ abstract
   classes whose virtual functions follow the Windows order, IUnknown's three first. */
#ifndef KT_STANDIN_UNKNWN_H
#define KT_STANDIN_UNKNWN_H

#include <windows.h>

#include <string.h>

#ifndef __cplusplus
#error "the COM interfaces of this stand-in are declared for C++ only"
#endif

#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name
#define PURE = 0

typedef GUID CLSID;
typedef const GUID& REFCLSID;

inline constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
    STDMETHOD(QueryInterface)(REFIID riid, void** object) PURE;
    STDMETHOD_(ULONG, AddRef)() PURE;
    STDMETHOD_(ULONG, Release)() PURE;

protected:
    ~IUnknown() = default;  // objects go away through Release only
};
typedef IUnknown* LPUNKNOWN;

#endif
