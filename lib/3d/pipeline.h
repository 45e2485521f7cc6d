// The polygon pipeline of the 3D drawing calls: transform into view space, clip at the near plane
// when render flag 8 asks for it, project, then hand the buffer points to one 2D routine.
#pragma once

#include "projection.h"
#include "scene.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kt {

// What travels with each vertex through the clip: nothing, a colour triple, or texture coordinates.
enum class VertexAttributes { none, colours, texture };

// The scratch of one polygon call. The 3D engine's work area of 10,240 bytes holds the view
// vertices, the clipped vertices and the buffer points of every polygon it can hold, and the
// internal area of the image buffer the clipped colours or texture coordinates. A polygon too big
// for either gets memory of its own for the call instead of running past their ends.
class PolygonScratch {
public:
    PolygonScratch(size_t count, bool clipping, size_t attribute_bytes);
    explicit operator bool() const { return view != nullptr; }

    double* view = nullptr;              // count vertices
    double* clipped = nullptr;           // 2 * count vertices when clipping
    int32_t* points = nullptr;           // one per vertex in use
    unsigned char* attributes = nullptr;  // 2 * count records when clipping with attributes

private:
    std::unique_ptr<unsigned char[]> own_geometry_;
    std::unique_ptr<unsigned char[]> own_attributes_;
};

// One polygon ready for its 2D routine.
struct ProjectedPolygon {
    const int32_t* points;
    const double* view;      // the view-space vertices in use (clipped or not)
    const void* attributes;  // the colours or texture coordinates in use
    int count;
};

// Runs the pipeline on count vertices with the given matrix and calls draw(polygon) unless
// nothing is left to draw. A count below 2, negative ones included, draws nothing, and so do
// missing arrays, as in the 2D routines.
template <class Draw>
void draw_polygon(const double* matrix, const double* vertices, const void* attributes, VertexAttributes kind,
                  int count, Draw draw) {
    if (count < 2 || !vertices || (kind != VertexAttributes::none && !attributes)) return;
    size_t n = static_cast<size_t>(count);
    const bool clipping = (scene.render_flags & kRenderZClip) != 0;
    const size_t attribute_bytes = kind == VertexAttributes::colours ? 3 : kind == VertexAttributes::texture ? 8 : 0;
    PolygonScratch scratch(n, clipping, attribute_bytes);
    if (!scratch) return;
    transform_points(matrix, vertices, scratch.view, n);
    const double* view = scratch.view;
    if (clipping) {
        switch (kind) {
            case VertexAttributes::none: n = clip_polygon(view, scratch.clipped, n); break;
            case VertexAttributes::colours:
                n = clip_polygon_rgb(view, scratch.clipped, static_cast<const unsigned char*>(attributes),
                                     scratch.attributes, n);
                break;
            case VertexAttributes::texture:
                n = clip_polygon_texture(view, scratch.clipped, attributes, scratch.attributes, n);
                break;
        }
        if (n == 0 || n > INT32_MAX) return;
        view = scratch.clipped;
        if (kind != VertexAttributes::none) attributes = scratch.attributes;
    }
    project_points(view, scratch.points, n);
    draw(ProjectedPolygon{scratch.points, view, attributes, static_cast<int>(n)});
}

}  // namespace kt
