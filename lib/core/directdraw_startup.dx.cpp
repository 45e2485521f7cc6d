// DirectDraw and Direct3D steps of start-up and shut-down.
#include "directdraw.h"
#include "state.h"

namespace kt {
namespace {

HMODULE ddraw_module = nullptr;
int usage = -1;

}  // namespace

int directdraw_startup() {
    usage = -1;
    if (!ddraw_module) ddraw_module = LoadLibraryA("DDRAW.DLL");
    if (!ddraw_module) return -1;
    // The DirectDraw objects come with the DirectDraw stand-in; until then bring-up fails here.
    return usage;
}

void directdraw_shutdown() {
    if (ddraw_module && !graphics.nt) {
        FreeLibrary(ddraw_module);
        ddraw_module = nullptr;
    }
}

}  // namespace kt
