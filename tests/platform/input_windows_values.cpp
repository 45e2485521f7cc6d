// The values and layouts of the keyboard, mouse and display-settings declarations. Compiled twice:
// into the stand-in's tests against its <windows.h>, and by the 32-bit Windows cross-compiler
// against its own headers (syntax only), so both must agree with these numbers.
#include <windows.h>

#include <cstddef>

static_assert(MAPVK_VSC_TO_VK == 1 && MAPVK_VSC_TO_VK_EX == 3);
static_assert(VK_LBUTTON == 0x01 && VK_RBUTTON == 0x02 && VK_CANCEL == 0x03 && VK_MBUTTON == 0x04);
static_assert(VK_SHIFT == 0x10 && VK_CONTROL == 0x11 && VK_MENU == 0x12 && VK_ESCAPE == 0x1B);
static_assert(VK_LEFT == 0x25 && VK_UP == 0x26 && VK_RIGHT == 0x27 && VK_DOWN == 0x28 && VK_F1 == 0x70);
static_assert(VK_LSHIFT == 0xA0 && VK_RSHIFT == 0xA1 && VK_LCONTROL == 0xA2 && VK_RCONTROL == 0xA3);
static_assert(VK_LMENU == 0xA4 && VK_RMENU == 0xA5 && VK_OEM_102 == 0xE2 && VK_OEM_MINUS == 0xBD);
static_assert(SM_CXSCREEN == 0 && SM_CYSCREEN == 1 && SM_CXCURSOR == 13 && SM_CYCURSOR == 14);
static_assert(SM_MOUSEPRESENT == 19);
static_assert(GWLP_HINSTANCE == -6);

static_assert(DM_BITSPERPEL == 0x00040000L && DM_PELSWIDTH == 0x00080000L && DM_PELSHEIGHT == 0x00100000L);
static_assert(DM_DISPLAYFLAGS == 0x00200000L && DM_DISPLAYFREQUENCY == 0x00400000L);
static_assert(CDS_UPDATEREGISTRY == 1 && CDS_TEST == 2 && CDS_FULLSCREEN == 4);
static_assert(DISP_CHANGE_SUCCESSFUL == 0 && DISP_CHANGE_RESTART == 1 && DISP_CHANGE_FAILED == -1);
static_assert(DISP_CHANGE_BADMODE == -2 && DISP_CHANGE_NOTUPDATED == -3 && DISP_CHANGE_BADFLAGS == -4);
static_assert(DISP_CHANGE_BADPARAM == -5);
static_assert(ENUM_CURRENT_SETTINGS == 0xFFFFFFFFu && ENUM_REGISTRY_SETTINGS == 0xFFFFFFFEu);

// The display-mode record is the same on every Windows (no pointers in it); 124 bytes reach the
// display frequency.
static_assert(sizeof(DEVMODEA) == 156);
static_assert(offsetof(DEVMODEA, dmSpecVersion) == 32 && offsetof(DEVMODEA, dmSize) == 36);
static_assert(offsetof(DEVMODEA, dmDriverExtra) == 38 && offsetof(DEVMODEA, dmFields) == 40);
static_assert(offsetof(DEVMODEA, dmPosition) == 44 && offsetof(DEVMODEA, dmColor) == 60);
static_assert(offsetof(DEVMODEA, dmFormName) == 70 && offsetof(DEVMODEA, dmLogPixels) == 102);
static_assert(offsetof(DEVMODEA, dmBitsPerPel) == 104 && offsetof(DEVMODEA, dmPelsWidth) == 108);
static_assert(offsetof(DEVMODEA, dmPelsHeight) == 112 && offsetof(DEVMODEA, dmDisplayFlags) == 116);
static_assert(offsetof(DEVMODEA, dmDisplayFrequency) == 120 && offsetof(DEVMODEA, dmICMMethod) == 124);
static_assert(offsetof(DEVMODEA, dmPanningHeight) == 152);
static_assert(sizeof(POINTL) == 8);
