/* The Windows API as this project calls it, for hosts that are not Windows.
   Types, structure layouts and constant values are those programs and files rely on; only what the
   project uses is declared. Handles are small non-zero values issued by the stand-in's tables. */
#ifndef KT_STANDIN_WINDOWS_H
#define KT_STANDIN_WINDOWS_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
#define FAR
#define NEAR
#define CONST const

/* ---- base types ---- */
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
/* Windows builds this on unsigned long, which has 64 bits on many other hosts. The fixed-width
   type keeps structures and file headers at their Windows size; LONG and ULONG below follow the
   same rule. */
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef short SHORT;
typedef char CHAR;
typedef float FLOAT;
typedef size_t SIZE_T;
typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef int* LPINT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
/* Message parameters are as wide as a pointer because some messages carry addresses in them.
   Storing one in a DWORD or int would cut the address on a 64-bit host. */
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
/* Signed on purpose: SUCCEEDED and FAILED look only at the sign, so an unsigned type here would
   make every code a success. */
typedef LONG HRESULT;
typedef DWORD COLORREF;
typedef WORD ATOM;

#define TRUE 1
#define FALSE 0
#ifndef NULL
#define NULL 0
#endif

/* Each use makes a structure type of its own and a pointer to it, so mixing up an HWND and an HDC
   is a compile error. The structure is never meant to be read through the handle. */
#define DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HKEY);
/* As void pointers, HANDLE and HGDIOBJ accept every typed handle without a cast, but C++ needs a
   cast on the way back, for example from SelectObject to HFONT. */
typedef void* HANDLE;
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
/* A placeholder signature: cast the result of GetProcAddress to the function's real type before
   calling it. */
typedef INT_PTR (WINAPI* FARPROC)(void);

/* The low byte comes first: MAKEWORD(2, 1) is 0x0102. Bits above the eighth of either argument are
   dropped. */
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | (((WORD)((BYTE)(hi))) << 8)))
/* The pointer-sized cast lets these two take a WPARAM, an LPARAM or a pointer. For 0x00030005
   LOWORD gives 5 and HIWORD gives 3; bits above 31 are ignored. */
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD_PTR)(l) >> 16) & 0xFFFF))
/* Red sits in the lowest byte, so RGB(255, 128, 0) is 0x000080FF. This is the reverse of the byte
   order in RGBQUAD, so a COLORREF cannot be copied straight into a DIB colour table. */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
/* The WORD cast removes blue before the shift: 0x000080FF becomes 0x80FF and then 0x80, which is
   128. */
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
/* A high byte of 1 marks the value as an index into the DC's palette instead of a colour, so
   PALETTEINDEX(5) is 0x01000005. GetRValue and its companions mean nothing on it. */
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))

/* S_FALSE is 1 and therefore counts as success. Compare with S_OK where the two must be told
   apart. */
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)

/* ---- COM basics ---- */
typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;
typedef GUID IID;
typedef GUID* LPGUID;
#ifdef __cplusplus
/* C++ callers pass the GUID itself, C callers its address. The type differs between the two
   languages, so code shared by both cannot call such functions in one way. */
typedef const GUID& REFGUID;
typedef const IID& REFIID;
/* A bytewise comparison is valid because GUID has no padding: 4 + 2 + 2 + 8 bytes make 16. Both
   arguments need an address, and the using file needs <string.h> for memcmp, as unknwn.h includes
   it. */
#define IsEqualGUID(a, b) (memcmp(&(a), &(b), sizeof(GUID)) == 0)
#else
typedef const GUID* REFGUID;
typedef const IID* REFIID;
#endif

/* ---- geometry ---- */
typedef struct tagPOINT { LONG x; LONG y; } POINT, *LPPOINT;
typedef struct tagSIZE { LONG cx; LONG cy; } SIZE, *LPSIZE;
/* Right and bottom lie just outside the rectangle, so the width is right - left with no 1 added:
   10 to 30 covers 20 pixels, 10 through 29. */
typedef struct tagRECT { LONG left; LONG top; LONG right; LONG bottom; } RECT, *LPRECT;
typedef const RECT* LPCRECT;

/* ---- KERNEL ---- */
DWORD WINAPI GetVersion(void);
DWORD WINAPI GetTickCount(void);
void WINAPI Sleep(DWORD milliseconds);
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD code);

HMODULE WINAPI LoadLibraryA(LPCSTR name);
BOOL WINAPI FreeLibrary(HMODULE module);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
/* Moveable memory is reached through GlobalLock, since its handle is not the address; with GPTR
   the returned handle is the pointer itself. Both fill the block with zeros. */
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID WINAPI GlobalLock(HGLOBAL mem);
BOOL WINAPI GlobalUnlock(HGLOBAL mem);
SIZE_T WINAPI GlobalSize(HGLOBAL mem);
HGLOBAL WINAPI GlobalFree(HGLOBAL mem);

/* ---- KERNEL: files ---- */
typedef struct _SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;  /* only NULL is passed */
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;                            /* only NULL is passed */
/* CreateFileA reports failure with this value, not with null, so a plain null test would take a
   failed open for a good handle. */
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
/* This can also be the true low half of a large file's size. When the high half is asked for,
   GetLastError has to decide whether the call failed; INVALID_SET_FILE_POINTER has the same double
   meaning. */
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD attributes, HANDLE template_file);
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD written, LPOVERLAPPED overlapped);
/* The distance is signed, so without distance_high one call reaches at most 2 GiB either way. With
   it, the two halves form one signed 64-bit distance, and the high half of the new position comes
   back there. */
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, LPLONG distance_high, DWORD method);
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD size_high);
BOOL WINAPI CloseHandle(HANDLE object);

#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003
DWORD WINAPI GetFileType(HANDLE file);

/* ---- KERNEL: deleting files (AVI recording removes a file it could not complete; the palette
   utilities remove their temporary file, and an output they made but could not complete, by its
   handle, so that a file made through a symbolic link goes rather than the link) ---- */
BOOL WINAPI DeleteFileA(LPCSTR name);
/* An access right for CreateFileA. A handle opened without it cannot be used to mark its file for
   deletion through SetFileInformationByHandle. */
#define DELETE 0x00010000u
typedef BYTE BOOLEAN;
/* The value is written out because the classes that come before it in Windows' enumeration are not
   declared here; without the 4 it would become 0 and select another class. */
typedef enum _FILE_INFO_BY_HANDLE_CLASS { FileDispositionInfo = 4 } FILE_INFO_BY_HANDLE_CLASS;
typedef struct _FILE_DISPOSITION_INFO {
    /* BOOLEAN is one byte, unlike the four-byte BOOL, so the whole structure is one byte long.
       Pass its sizeof as the size argument. */
    BOOLEAN DeleteFile;
} FILE_DISPOSITION_INFO;
BOOL WINAPI SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS information_class, LPVOID information,
                                       DWORD size);

/* ---- KERNEL: a file's length (the palette utilities take an output's space before writing into
   it, and cut it at the image's end), its attributes, and temporary files ---- */
BOOL WINAPI SetEndOfFile(HANDLE file);
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
DWORD WINAPI GetTempPathA(DWORD size, LPSTR path);
UINT WINAPI GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR name);
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_INVALID_NAME 123L
#define ERROR_FILE_TOO_LARGE 223L
#define ERROR_CANT_RESOLVE_FILENAME 1921L

/* ---- KERNEL: the system's text for an error code (the palette utilities say why a file failed) ---- */
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
/* Combine it with FORMAT_MESSAGE_IGNORE_INSERTS: system texts may hold markers such as %1, and
   expanding them would read arguments that the caller does not have. */
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L
DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID source, DWORD message, DWORD language, LPSTR buffer, DWORD size,
                            va_list* arguments);

/* ---- USER: keyboard ---- */
BOOL WINAPI SetKeyboardState(LPBYTE state);
/* Both calls work on an array of 256 bytes, one for each virtual key code. A shorter buffer would
   be overrun. */
BOOL WINAPI GetKeyboardState(LPBYTE state);

#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2
#define MAPVK_VSC_TO_VK_EX 3
UINT WINAPI MapVirtualKeyA(UINT code, UINT type);
/* The top bit says that the key is down now. Since the result is signed, "less than 0" tests
   exactly that bit, while "not 0" would also react to the low bit. */
SHORT WINAPI GetAsyncKeyState(int vkey);

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
/* The other digits of the keypad follow in order, so digit n is VK_NUMPAD0 + n: 7 is 0x67. */
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
/* Function keys are consecutive, so F5 is VK_F1 + 4, or 0x74. VK_F9, defined further down with the
   companion's names, fits the same row: 0x70 + 8 is 0x78. */
#define VK_F1 0x70
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2

/* ---- USER: mouse cursor and system metrics ---- */
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_MOUSEPRESENT 19
int WINAPI GetSystemMetrics(int index);

HCURSOR WINAPI SetCursor(HCURSOR cursor);
BOOL WINAPI GetCursorPos(LPPOINT point);
BOOL WINAPI SetCursorPos(int x, int y);
BOOL WINAPI ClipCursor(const RECT* rect);
BOOL WINAPI GetClipCursor(LPRECT rect);
/* Windows keeps a counter, not a switch: the cursor shows while the count is 0 or more. Each
   hiding call therefore needs its own showing call. */
int WINAPI ShowCursor(BOOL show);
/* Both planes hold one bit per pixel, with rows padded to 16 bits. An AND bit of 1 with an XOR bit
   of 0 leaves the screen as it is; 0 and 0 gives black, 0 and 1 white. */
HCURSOR WINAPI CreateCursor(HINSTANCE instance, int hotx, int hoty, int width, int height, const VOID* and_plane,
                            const VOID* xor_plane);
BOOL WINAPI DestroyCursor(HCURSOR cursor);

/* ---- USER: display settings ---- */
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
typedef struct _POINTL { LONG x; LONG y; } POINTL, *PPOINTL;
typedef struct _devicemodeA {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    /* Set this to sizeof(DEVMODEA), which is 156, before handing the structure over; Windows uses
       it to tell which version of the layout it has. */
    WORD dmSize;
    WORD dmDriverExtra;
    /* Says which of the other members count, through the DM_ bits. A member that is filled in
       without its bit is ignored when the mode is set. */
    DWORD dmFields;
    /* Printer and display settings share these 16 bytes: eight shorts on one side, a point and two
       DWORDs on the other. Both sides must stay the same size, or every later member moves. */
    union {
        struct {
            short dmOrientation;
            short dmPaperSize;
            short dmPaperLength;
            short dmPaperWidth;
            short dmScale;
            short dmCopies;
            short dmDefaultSource;
            short dmPrintQuality;
        };
        struct {
            POINTL dmPosition;
            DWORD dmDisplayOrientation;
            DWORD dmDisplayFixedOutput;
        };
    };
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    union {
        DWORD dmDisplayFlags;
        DWORD dmNup;
    };
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
} DEVMODEA, *PDEVMODEA, *LPDEVMODEA;

/* A request for width, height and depth joins three bits: 0x00040000 + 0x00080000 + 0x00100000 is
   0x001C0000. */
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define DM_DISPLAYFLAGS 0x00200000L
#define DM_DISPLAYFREQUENCY 0x00400000L

#define CDS_UPDATEREGISTRY 0x00000001
#define CDS_TEST 0x00000002
#define CDS_FULLSCREEN 0x00000004

#define DISP_CHANGE_SUCCESSFUL 0
/* Positive but not a completed change: the mode takes effect only after a restart. Test for
   DISP_CHANGE_SUCCESSFUL itself instead of for a result that is not negative. */
#define DISP_CHANGE_RESTART 1
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)
#define DISP_CHANGE_NOTUPDATED (-3)
#define DISP_CHANGE_BADFLAGS (-4)
#define DISP_CHANGE_BADPARAM (-5)

/* Ordinary mode numbers count up from 0 until EnumDisplaySettingsA returns FALSE. These two values
   at the far end of the range ask for the current and the stored mode instead. */
#define ENUM_CURRENT_SETTINGS ((DWORD)-1)
#define ENUM_REGISTRY_SETTINGS ((DWORD)-2)

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
BOOL WINAPI EnumDisplaySettingsA(LPCSTR device, DWORD index, DEVMODEA* mode);

/* ---- USER: windows ---- */
typedef LRESULT (CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, *LPWNDCLASSA;

typedef struct tagCREATESTRUCTA {
    /* The last argument of CreateWindowExA arrives here. WM_NCCREATE and WM_CREATE pass the
       address of this structure in lParam, which lets a window procedure pick up its own data
       before other messages need it. */
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    /* Height precedes width and y precedes x, the reverse of CreateWindowExA's parameters.
       Positional initialisation in the usual order would swap them. */
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_OWNDC 0x0020

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
/* Made of two bits, WS_BORDER and WS_DLGFRAME (0x00800000 + 0x00400000). To test for a title bar,
   mask with WS_CAPTION and compare with WS_CAPTION, because a plain border sets one of them. */
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
/* This bit and the next are also WS_GROUP and WS_TABSTOP. On a top-level window they mean the
   boxes, on a control in a dialog the keyboard order. */
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define CW_USEDEFAULT ((int)0x80000000)

#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_ACTIVATEAPP 0x001C
#define WM_NCCREATE 0x0081
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_PALETTECHANGED 0x0311
#define WM_QUERYNEWPALETTE 0x030F
#define WM_USER 0x0400

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc);
BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE instance);
HWND WINAPI CreateWindowExA(DWORD exstyle, LPCSTR classname, LPCSTR title, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
#define CreateWindowA(c, t, s, x, y, w, h, p, m, i, a) CreateWindowExA(0, c, t, s, x, y, w, h, p, m, i, a)
BOOL WINAPI DestroyWindow(HWND hwnd);
BOOL WINAPI IsWindow(HWND hwnd);
LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
void WINAPI PostQuitMessage(int code);
/* Despite the BOOL, there are three outcomes: 0 for WM_QUIT, -1 for an error and another value for
   a message. A loop that tests only for non-zero would go on after an error. */
BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last);
BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
BOOL WINAPI ShowWindow(HWND hwnd, int cmd);
BOOL WINAPI UpdateWindow(HWND hwnd);
BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect);
BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect);
BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point);
BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point);
HWND WINAPI GetFocus(void);
HWND WINAPI SetFocus(HWND hwnd);
HWND WINAPI GetActiveWindow(void);
HWND WINAPI WindowFromDC(HDC dc);
#define GWLP_HINSTANCE (-6)
LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

/* ---- GDI: device contexts and objects ---- */
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
/* This and NUMRESERVED are meaningful only when RASTERCAPS includes RC_PALETTE; check that bit
   first. */
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define RC_BITBLT 0x0001
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200

#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

HDC WINAPI GetDC(HWND hwnd);
/* Pairs with GetDC, whereas a DC from CreateCompatibleDC or CreateDCA goes to DeleteDC. */
int WINAPI ReleaseDC(HWND hwnd, HDC dc);
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
int WINAPI GetDeviceCaps(HDC dc, int index);
HGDIOBJ WINAPI GetStockObject(int index);
/* Returns the object that was selected before. Keep it and select it again before deleting the new
   object or the DC, since an object still selected must not be deleted. */
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
int WINAPI SetStretchBltMode(HDC dc, int mode);
int WINAPI GetStretchBltMode(HDC dc);

#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
int WINAPI GetClipBox(HDC dc, LPRECT rect);

typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *LPTEXTMETRICA;
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);

#define TRANSPARENT 1
#define OPAQUE 2
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
/* Alignments are not independent bits: TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE (24)
   contains TA_BOTTOM (8). Mask with the larger value and compare, as in (align & TA_CENTER) ==
   TA_RIGHT. */
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
int WINAPI SetBkMode(HDC dc, int mode);
UINT WINAPI SetTextAlign(HDC dc, UINT align);
COLORREF WINAPI GetTextColor(HDC dc);
int WINAPI GetBkMode(HDC dc);
UINT WINAPI GetTextAlign(HDC dc);
BOOL WINAPI GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count);

/* ---- GDI: colours, palettes and device-independent bitmaps ---- */
typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    /* Only the first of palNumEntries entries is declared; the rest follow it in memory the caller
       allocates. For 256 entries that is 4 + 256 * 4 = 1028 bytes, not sizeof(LOGPALETTE), which
       is 8. */
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE;

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT WINAPI RealizePalette(HDC dc);
/* Changes only entries that were created with PC_RESERVED in peFlags; the others keep their
   colours. */
BOOL WINAPI AnimatePalette(HPALETTE palette, UINT first, UINT count, const PALETTEENTRY* entries);
UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT first, UINT count, LPPALETTEENTRY entries);
UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT first, UINT count, const PALETTEENTRY* entries);
UINT WINAPI GetSystemPaletteEntries(HDC dc, UINT first, UINT count, LPPALETTEENTRY entries);

typedef struct tagRGBQUAD {
    /* Blue comes first here but red comes first in PALETTEENTRY. Both take four bytes, so a block
       copy between them compiles and swaps red with blue; convert member by member. */
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    /* A positive height means that the bottom row is stored first, a negative one the top row.
       Rows are padded to four bytes: 10 pixels of 24 bits need 30 bytes and take 32. */
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    /* Zero stands for the full table of the bit depth, so an 8-bit image then has 256 colours.
       Work out the table's size with that in mind before locating the pixels behind it. */
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    /* The first entry of a table of variable length. An 8-bit image with all its colours needs 40
       + 256 * 4 = 1064 bytes for header and table, while sizeof(BITMAPINFO) is only 44. */
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
/* With this usage the colour table holds 16-bit indices into the DC's logical palette instead of
   RGBQUADs, so it takes half the space. */
#define DIB_PAL_COLORS 1

/* The address stored through bits belongs to the bitmap and is gone after DeleteObject. When
   section is null, Windows allocates the memory itself and ignores offset. */
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

#define SRCCOPY 0x00CC0020
int WINAPI SetDIBitsToDevice(HDC dc, int xdest, int ydest, DWORD width, DWORD height, int xsrc, int ysrc,
                             UINT start_scan, UINT scan_lines, const VOID* bits, const BITMAPINFO* info, UINT usage);
int WINAPI StretchDIBits(HDC dc, int xdest, int ydest, int dest_width, int dest_height, int xsrc, int ysrc,
                         int src_width, int src_height, const VOID* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xsrc, int ysrc, DWORD rop);
/* GDI may hold back drawing calls. Call this before touching the pixels of a DIB section directly,
   or earlier drawing may land on top of them. */
BOOL WINAPI GdiFlush(void);

/* ---- GDI: printing ---- */
#define HORZSIZE 4
#define VERTSIZE 6
#define RC_STRETCHDIB 0x2000
#define SP_ERROR (-1)
typedef struct _DOCINFOA {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;
    LPCSTR lpszDatatype;
    DWORD fwType;
} DOCINFOA, *LPDOCINFOA;
HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* mode);
int WINAPI StartDocA(HDC dc, const DOCINFOA* info);
int WINAPI StartPage(HDC dc);
int WINAPI EndPage(HDC dc);
int WINAPI EndDoc(HDC dc);

/* ---- the spooler ---- */
#define ERROR_INSUFFICIENT_BUFFER 122
#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
typedef struct _PRINTER_INFO_5A {
    /* The strings lie in the same buffer as the structures that EnumPrintersA fills, so these
       pointers die with that buffer. Copy a name that is needed longer. */
    LPSTR pPrinterName;
    LPSTR pPortName;
    DWORD Attributes;
    DWORD DeviceNotSelectedTimeout;
    DWORD TransmissionRetryTimeout;
} PRINTER_INFO_5A, *PPRINTER_INFO_5A, *LPPRINTER_INFO_5A;
/* Usually called twice: first with too small a buffer, which fails with ERROR_INSUFFICIENT_BUFFER
   and sets needed, then with that many bytes. Returned counts structures, not bytes. */
BOOL WINAPI EnumPrintersA(DWORD flags, LPSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                          LPDWORD returned);

/* ---- USER: the clipboard ---- */
#define CF_BITMAP 2
#define CF_DIB 8
#define CF_PALETTE 9
BOOL WINAPI OpenClipboard(HWND owner);
BOOL WINAPI CloseClipboard(void);
BOOL WINAPI EmptyClipboard(void);
/* On success the system owns the memory, and the caller must not free or change it; on failure it
   still belongs to the caller. A handle from GetClipboardData stays the clipboard's. */
HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
HANDLE WINAPI GetClipboardData(UINT format);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);

/* ---- the companion: text on the clipboard, F9, the registry and ShellExecute ---- */
#define CF_TEXT 1
#define VK_F9 0x78
/* The inner LONG cast makes the number negative, so widening fills the upper half with ones: a
   64-bit host gets 0xFFFFFFFF80000000, as 64-bit Windows does. Dropping that cast would change the
   root's value there. */
#define HKEY_CLASSES_ROOT ((HKEY)(LONG_PTR)(LONG)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)(LONG_PTR)(LONG)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(LONG_PTR)(LONG)0x80000002)
#define HKEY_USERS ((HKEY)(LONG_PTR)(LONG)0x80000003)
/* Registry calls return their error code directly, and 0 is the good result. Treating the result
   as a BOOL would turn the meaning round. */
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
typedef DWORD REGSAM;
typedef HKEY* PHKEY;
LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subkey, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                            LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD options, REGSAM access, PHKEY result);
/* Size is read and written: the buffer's capacity goes in, the data's length comes out. Stored
   strings may lack their final zero, so the caller has to make sure of one. */
LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG WINAPI RegCloseKey(HKEY key);

#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31
/* The handle is really a number: above 32 means started, anything else is an error such as
   SE_ERR_NOASSOC (31). Convert it to INT_PTR to compare; a null test would take those errors for
   success. */
HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);


/* ---- the setup program and the uninstaller: classes, cursors, dialogs, message boxes, directories ---- */
#define MAX_PATH 260
/* Puts a 16-bit number where a name's address is expected. No such low address holds a string,
   which is how the loading functions tell the two apart; the result must not be read as text. */
#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)(WORD)(i))
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define WHITE_BRUSH 0
typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA;
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);  /* the system's cursors (instance NULL) */
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);

#define WS_EX_TOPMOST 0x00000008L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
/* These flags switch things off: a set bit makes SetWindowPos ignore the matching arguments.
   Moving a window without resizing it therefore takes SWP_NOSIZE. */
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
/* Moves or sizes a window; a new size is told to it with WM_SIZE. */
BOOL WINAPI SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags);

#define MM_TEXT 1
int WINAPI SetMapMode(HDC dc, int mode);
#define LF_FACESIZE 32
#define DEFAULT_PITCH 0
#define FF_SWISS 0x20
#define NONANTIALIASED_QUALITY 3
typedef struct tagLOGFONTA {
    /* Negative asks for a character height, positive for a cell height that includes internal
       leading. For a point size use -(points * dpi / 72): 12 points at 96 dpi is -16. */
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    /* The 32 bytes include the final zero, so a face name has at most 31 characters. */
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA;
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
/* The DC's pen (black) frames the rectangle, its brush (white) fills it; right and bottom excluded. */
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);

/* Dialogs from in-memory templates: a DLGTEMPLATE (DS_SETFONT: point size and face follow the
   title), then DWORD-aligned DLGITEMTEMPLATEs, strings as 16-bit characters, predefined classes as
   0xFFFF and the atom (0x0080 button, 0x0081 edit, 0x0082 static). */
#pragma pack(push, 2)
typedef struct {
    /* The packing of 2 keeps this structure, and the one for items, at 18 bytes; normal alignment
       would round them up to 20 and shift what follows in the template. */
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
} DLGTEMPLATE;
typedef struct {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
} DLGITEMTEMPLATE;
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
#define DS_SETFONT 0x40L
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define BS_PUSHBUTTON 0x00000000L
/* Button kinds are numbers in the low bits, not flags to be joined: 1 | 2 would name a third kind.
   Mask and compare to recognise one. */
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_RADIOBUTTON 0x00000004L
#define ES_AUTOHSCROLL 0x00000080L
#define WM_INITDIALOG 0x0110
#define BN_CLICKED 0
/* Arrives in the high word of WM_COMMAND's wParam with the control's number in the low word, so a
   change in control 100 gives 0x03000064. */
#define EN_CHANGE 0x0300
#define EM_LIMITTEXT 0x00C5
/* The DWORD cast stops sign extension: with a high word of 0x8000 MAKELONG is negative, and
   widening it directly would set the upper 32 bits on a 64-bit host. */
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7
#define BST_UNCHECKED 0
#define BST_CHECKED 1
INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND owner, DLGPROC proc,
                                       LPARAM param);
/* Ends the modal loop once the dialog procedure returns; result becomes the return value of
   DialogBoxIndirectParamA. Choose results other than -1, which that call uses for failure. */
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
/* Checks one button and clears the others numbered first to last, so a group needs consecutive
   numbers with no foreign button between them. */
BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check);
BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wparam, LPARAM lparam);

#define MB_OK 0x00000000L
#define MB_YESNO 0x00000004L
#define MB_ICONERROR 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONINFORMATION 0x00000040L
#define MB_TASKMODAL 0x00002000L
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL WINAPI MessageBeep(UINT type);

/* Paths in Windows form ("X:\dir\name") reach the host through the drive table of the test control;
   Z: is the host's root. */
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
/* Compare with this value before testing a bit: all its bits are set, so a missing path would
   otherwise pass for a directory. */
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define ERROR_ENVVAR_NOT_FOUND 203L
BOOL WINAPI CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
DWORD WINAPI GetFileAttributesA(LPCSTR path);
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size);
/* The current directory is the host's, rooted without a drive; a relative path is taken from it. */
DWORD WINAPI GetFullPathNameA(LPCSTR path, DWORD size, LPSTR full, LPSTR* file_part);
UINT WINAPI GetSystemDirectoryA(LPSTR path, UINT size);
/* Returns the length without the final zero when the value fits, but the size needed, zero
   included, when it does not. A result of size or more therefore means that the buffer holds no
   usable value. */
DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR value, DWORD size);
LONG WINAPI RegOpenKeyA(HKEY key, LPCSTR subkey, PHKEY result);
/* Deletes a key that has no subkeys, with its values. */
LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR subkey);

#ifdef __cplusplus
}
#endif

#endif
