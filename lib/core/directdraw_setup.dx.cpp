// DirectDraw set-up and queries: the settings that steer the bring-up, objects the application
// hands over or reads back, and adopting objects the application made itself (kt_ddapply).
#include "directdraw_state.h"

using namespace kt;

extern "C" {

int KT_API kt_ddsetup(int width, int height, int depth, int flags) {
    dd.fullscreen_width = width;
    dd.fullscreen_height = height;
    dd.fullscreen_depth = depth;
    dd.flags = flags & 31;
    dd.caps3d = (dd.flags & (kSoftware3D | kHardware3D)) ? DDSCAPS_3DDEVICE : 0;
    return 0;
}

int KT_API kt_ddsetversion(int lowest, int highest) {
    dd.lowest = lowest;
    dd.highest = highest;
    return 0;
}

int KT_API kt_ddmemory(int flag) {
    dd.memory_caps = flag ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    return 0;
}

int KT_API kt_ddsetblt(int flag) {
    dd.blit = flag;
    return 0;
}

int KT_API kt_ddsetobj(intptr_t object, int index) {
    IUnknown* given = reinterpret_cast<IUnknown*>(object);
    switch (index) {
        case 0:
            dd.ddraw = given;
            dd.partial = false;  // handed-over objects are taken as they are
            break;
        case 1:
            dd.primary = given;
            dd.partial = false;
            break;
        case 2: dd.clipper = reinterpret_cast<IDirectDrawClipper*>(object); break;
        case 3: dd.palette = reinterpret_cast<IDirectDrawPalette*>(object); break;
        case 4: dd.direct3d = given; break;
        case 5:
        case 6:
            dd.device = given;
            // Without a device no drawing path may take the Direct3D route.
            if (given) dd.usage = index == 5 ? 2 : 1;
            else if (dd.usage > 0) dd.usage = 0;
            break;
        case 7: dd.viewport = given; break;
        case 8: dd.zbuffer = given; break;
        default: break;
    }
    return 0;
}

intptr_t KT_API kt_ddgetobj(int index) {
    IUnknown* object = nullptr;
    switch (index) {
        case 0: object = dd.ddraw; break;
        case 1: object = dd.primary; break;
        case 2: object = dd.clipper; break;
        case 3: object = dd.palette; break;
        case 4: object = dd.direct3d; break;
        case 5:
        case 6: object = dd.device; break;
        case 7: object = dd.viewport; break;
        case 8: object = dd.zbuffer; break;
        default: break;
    }
    return reinterpret_cast<intptr_t>(object);
}

int KT_API kt_ddapply(int generation) {
    use_generation(generation);
    bind_window();
    const int depth = dd.fullscreen_depth ? dd.fullscreen_depth : kt_colors();
    if (!read_display_masks(depth)) return 0;  // no primary surface given, or its format unreadable
    if (dd.flags & kPageFlipping) back_buffer_to_slot0();
    return 0;
}

int KT_API kt_ddstatus(void) { return static_cast<int>(dd.status); }

int KT_API kt_ddusage(void) { return dd.usage; }

int KT_API kt_ddgetversion(void) { return dd.generation; }

}  // extern "C"
