// The four texture mappers: a convex polygon filled from the selected texture, each vertex with
// its texture coordinate. kt_texmap maps affinely, kt_texmapp perspective-correct; kt_texmapz and
// kt_texmappz do the same against the z-buffer and draw both vertex orders. On the back buffer
// with a Direct3D device the device draws the polygon instead (DirectX variant).
#include "texmap_direct3d.h"
#include "texmap_software.h"

#include "../draw/directx_paths.h"

using namespace kt;
using namespace kt::texmap;

namespace {

// Nothing is drawn without a selected texture the software path can read, or, for the
// depth-testing forms, without a z-buffer for the active buffer.
int map_polygon(Kind kind, const int* points, const void* coordinates, const double* depths, int count) {
    const bool needs_depths = kind.perspective || kind.depth;
    if (!points || !coordinates || (needs_depths && !depths)) return 0;
    const Vertices vertices{points, static_cast<const unsigned char*>(coordinates), textures.float_coordinates != 0,
                            depths};
    if constexpr (kDirectX) {
        if (direct3d_path()) {
            direct3d_map(kind, vertices, count);
            return 0;
        }
    }
    PixelLock lock;
    if (!lock || count < 2) return 0;
    Texels texels{};
    if (!selected_texels(&texels)) return 0;
    uint32_t* words = nullptr;
    if (kind.depth && !(words = zbuffer_words())) return 0;
    if (kind.perspective)
        perspective_map(vertices, count, kind.depth, texels, words);
    else
        affine_map(vertices, count, kind.depth, texels, words);
    return 0;
}

}  // namespace

extern "C" {

int KT_API kt_texmap(const int* points, const void* texcoords, int count) {
    return map_polygon({false, false}, points, texcoords, nullptr, count);
}

int KT_API kt_texmapp(const int* points, const void* texcoords, const double* depths, int count) {
    return map_polygon({true, false}, points, texcoords, depths, count);
}

int KT_API kt_texmapz(const int* points, const void* texcoords, const double* depths, int count) {
    return map_polygon({false, true}, points, texcoords, depths, count);
}

int KT_API kt_texmappz(const int* points, const void* texcoords, const double* depths, int count) {
    return map_polygon({true, true}, points, texcoords, depths, count);
}

}  // extern "C"
