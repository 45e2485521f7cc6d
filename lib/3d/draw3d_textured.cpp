// Texture-mapped 3D polygons: the polygon pipeline with the texture coordinates carried through
// the clip, handed to the mapper the perspective and z-buffer flags choose.
#include "pipeline.h"

using namespace kt;

namespace {

void texture_map(const double* matrix, const double* vertices, const void* coordinates, int count) {
    draw_polygon(matrix, vertices, coordinates, VertexAttributes::texture, count, [](const ProjectedPolygon& p) {
        const int32_t flags = scene.render_flags;
        const bool perspective = (flags & kRenderPerspective) != 0, zbuffered = (flags & kRenderZBuffer) != 0;
        if (perspective && zbuffered) kt_texmappz(p.points, p.attributes, p.view, p.count);
        else if (perspective) kt_texmapp(p.points, p.attributes, p.view, p.count);
        else if (zbuffered) kt_texmapz(p.points, p.attributes, p.view, p.count);
        else kt_texmap(p.points, p.attributes, p.count);
    });
}

}  // namespace

extern "C" {

int KT_API kt_3Dtexturemap(const double* vertices, const void* texcoords, int count) {
    texture_map(scene.viewer.matrix, vertices, texcoords, count);
    return 0;
}

int KT_API kt_3Dtexturemapobject(const double* vertices, const void* texcoords, int count) {
    texture_map(scene.combined, vertices, texcoords, count);
    return 0;
}

}  // extern "C"
