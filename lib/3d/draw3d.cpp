// 3D lines, filled, z-buffered, wireframe and shaded polygons. The engine never touches pixels:
// it hands projected points to the 2D routines, whose clipping, lock bracket and Direct3D paths
// then apply.
#include "pipeline.h"

#include <cstddef>
#include <cstdint>

using namespace kt;

namespace {

int32_t offset_x(const ProjectedPolygon& p, int i) {
    return static_cast<int32_t>(static_cast<uint32_t>(p.points[2 * static_cast<size_t>(i)]) +
                                static_cast<uint32_t>(graphics.polygon_xoff));
}
int32_t offset_y(const ProjectedPolygon& p, int i) {
    return static_cast<int32_t>(static_cast<uint32_t>(p.points[2 * static_cast<size_t>(i) + 1]) +
                                static_cast<uint32_t>(graphics.polygon_yoff));
}
double depth(const ProjectedPolygon& p, int i) { return p.view[3 * static_cast<size_t>(i) + 2]; }

// The z-buffered wireframe: each edge once with the depths of its two ends, the closing edge last,
// so the graphics position ends on the first vertex (moved by the polygon offset).
void depth_outline(const ProjectedPolygon& p) {
    kt_move(offset_x(p, 0), offset_y(p, 0));
    for (int i = 1; i < p.count; ++i) kt_drawz(offset_x(p, i), offset_y(p, i), depth(p, i - 1), depth(p, i));
    kt_drawz(offset_x(p, 0), offset_y(p, 0), depth(p, p.count - 1), depth(p, 0));
}

// Flat fill keeps only the faces whose projection runs clockwise on the screen; the z-buffered
// fill draws both windings and lets depth decide.
void polygon(const double* matrix, const double* vertices, int count) {
    draw_polygon(matrix, vertices, nullptr, VertexAttributes::none, count, [](const ProjectedPolygon& p) {
        const int32_t flags = scene.render_flags;
        const bool wireframe = (flags & kRenderWireframe) != 0, zbuffered = (flags & kRenderZBuffer) != 0;
        if (!wireframe && !zbuffered) kt_polyfill(p.points, 0, -p.count);
        else if (!wireframe) kt_polyfilz(p.points, p.view, p.count);
        else if (!zbuffered) kt_polyline(p.points, p.count);
        else depth_outline(p);
    });
}

void shade(const double* matrix, const double* vertices, const unsigned char* colours, int count) {
    draw_polygon(matrix, vertices, colours, VertexAttributes::colours, count, [](const ProjectedPolygon& p) {
        const auto* rgb = static_cast<const unsigned char*>(p.attributes);
        if (scene.render_flags & kRenderZBuffer) kt_gouraudz(p.points, rgb, p.view, p.count);
        else kt_gouraud(p.points, rgb, p.count);
    });
}

}  // namespace

extern "C" {

// The graphics position is set to the first end only once something is left to draw.
int KT_API kt_3Dline(double x1, double y1, double z1, double x2, double y2, double z2) {
    const double world[6] = {x1, y1, z1, x2, y2, z2};
    double view[6], clipped[6];
    transform_points(scene.viewer.matrix, world, view, 2);
    const double* ends = view;
    if (scene.render_flags & kRenderZClip) {
        if (clip_line(view, clipped) == 0) return 0;
        ends = clipped;
    }
    int32_t points[4];
    project_points(ends, points, 2);
    kt_move(points[0], points[1]);
    if (scene.render_flags & kRenderZBuffer) kt_drawz(points[2], points[3], ends[2], ends[5]);
    else kt_draw(points[2], points[3]);
    return 0;
}

int KT_API kt_3Dpolygon(const double* vertices, int count) {
    polygon(scene.viewer.matrix, vertices, count);
    return 0;
}

int KT_API kt_3Dpolygonobject(const double* vertices, int count) {
    polygon(scene.combined, vertices, count);
    return 0;
}

int KT_API kt_3Dshade(const double* vertices, const unsigned char* colors, int count) {
    shade(scene.viewer.matrix, vertices, colors, count);
    return 0;
}

int KT_API kt_3Dshadeobject(const double* vertices, const unsigned char* colors, int count) {
    shade(scene.combined, vertices, colors, count);
    return 0;
}

// All bits are kept; those without a meaning change nothing.
int KT_API kt_3Drenderstate(int flags) {
    scene.render_flags = flags;
    return 0;
}

}  // extern "C"
