// Clipping at the near plane before projection. Nothing is ever cut at the far distance: it only
// rejects what lies wholly beyond it.
#include "projection.h"
#include "texture_state.h"

#include <cstring>

using namespace kt;

namespace {

// What travels with a vertex through the clip.
struct NoAttributes {
    void copy(size_t, size_t) {}
    void cut(size_t, size_t, double, size_t) {}
};

// Colour triples: a cut vertex gets previous + round(t * (current - previous)), kept as a byte.
struct ColourAttributes {
    const unsigned char* in;
    unsigned char* out;
    void copy(size_t from, size_t to) { std::memcpy(out + 3 * to, in + 3 * from, 3); }
    void cut(size_t previous, size_t current, double t, size_t to) {
        for (int k = 0; k < 3; ++k) {
            const int p = in[3 * previous + k], c = in[3 * current + k];
            out[3 * to + k] = static_cast<unsigned char>(static_cast<uint32_t>(p) +
                                                         static_cast<uint32_t>(round_to_int32(t * (c - p))));
        }
    }
};

// Texture coordinates (u, v), 8 bytes a vertex: floats, or 32-bit integers rounded after the
// interpolation. Read and written byte-wise since the caller's array has no declared type.
struct TextureAttributes {
    const unsigned char* in;
    unsigned char* out;
    bool floats;
    void copy(size_t from, size_t to) { std::memcpy(out + 8 * to, in + 8 * from, 8); }
    void cut(size_t previous, size_t current, double t, size_t to) {
        for (int k = 0; k < 2; ++k) {
            const size_t offset = 4 * static_cast<size_t>(k);
            if (floats) {
                float p, c;
                std::memcpy(&p, in + 8 * previous + offset, 4);
                std::memcpy(&c, in + 8 * current + offset, 4);
                const float r = static_cast<float>(p + t * (static_cast<double>(c) - p));
                std::memcpy(out + 8 * to + offset, &r, 4);
            } else {
                int32_t p, c;
                std::memcpy(&p, in + 8 * previous + offset, 4);
                std::memcpy(&c, in + 8 * current + offset, 4);
                const int32_t r = round_to_int32(p + t * (static_cast<double>(c) - p));
                std::memcpy(out + 8 * to + offset, &r, 4);
            }
        }
    }
};

// Walks the edges (last, 0), (0, 1), ... (count - 2, count - 1); a vertex is inside when its z
// lies strictly beyond the near distance, and a cut point lies exactly on the near plane.
template <class Attributes>
size_t clip(const double* in, double* out, size_t count, Attributes attributes) {
    if (count < 2) return 0;
    const double near_z = scene.near_distance, far_z = scene.far_distance;
    bool any_within_far = false;
    for (size_t i = 0; i < count && !any_within_far; ++i) any_within_far = !(in[3 * i + 2] > far_z);
    if (!any_within_far) return 0;

    size_t written = 0;
    auto put = [&](size_t i) {
        std::memcpy(out + 3 * written, in + 3 * i, 3 * sizeof(double));
        attributes.copy(i, written++);
    };
    auto cut = [&](size_t p, size_t c) {
        const double* a = in + 3 * p;
        const double* b = in + 3 * c;
        const double t = (near_z - a[2]) / (b[2] - a[2]);
        double* o = out + 3 * written;
        o[0] = a[0] + t * (b[0] - a[0]);
        o[1] = a[1] + t * (b[1] - a[1]);
        o[2] = near_z;
        attributes.cut(p, c, t, written++);
    };
    size_t previous = count - 1;
    bool previous_inside = in[3 * previous + 2] > near_z;
    for (size_t current = 0; current < count; previous = current++) {
        const bool inside = in[3 * current + 2] > near_z;
        if (previous_inside && inside) {
            put(current);
        } else if (previous_inside) {
            cut(previous, current);
        } else if (inside) {
            cut(previous, current);
            put(current);
        }
        previous_inside = inside;
    }
    return written;
}

size_t count_of(int count) { return count > 0 ? static_cast<size_t>(count) : 0; }

}  // namespace

namespace kt {

size_t clip_polygon(const double* in, double* out, size_t count) { return clip(in, out, count, NoAttributes{}); }

size_t clip_polygon_rgb(const double* in, double* out, const unsigned char* colours_in, unsigned char* colours_out,
                        size_t count) {
    return clip(in, out, count, ColourAttributes{colours_in, colours_out});
}

size_t clip_polygon_texture(const double* in, double* out, const void* texture_in, void* texture_out, size_t count) {
    return clip(in, out, count,
                TextureAttributes{static_cast<const unsigned char*>(texture_in), static_cast<unsigned char*>(texture_out),
                                  textures.float_coordinates != 0});
}

// A line with one end beyond far is kept whole; only both ends beyond far reject it.
int clip_line(const double* in, double* out) {
    const double near_z = scene.near_distance, far_z = scene.far_distance;
    const double *a = in, *b = in + 3;
    if (a[2] > far_z && b[2] > far_z) return 0;
    const bool a_front = a[2] > near_z, b_front = b[2] > near_z;
    if (!a_front && !b_front) return 0;
    std::memcpy(out, in, 6 * sizeof(double));
    if (a_front && b_front) return 2;
    const double t = (near_z - a[2]) / (b[2] - a[2]);
    double* o = a_front ? out + 3 : out;
    o[0] = a[0] + t * (b[0] - a[0]);
    o[1] = a[1] + t * (b[1] - a[1]);
    o[2] = near_z;
    return 2;
}

}  // namespace kt

extern "C" {

// The output arrays hold up to 2 * count vertices; a count below 2 (negative included) gives 0.
int KT_API kt_3Dzclip(const double* input, double* output, int count) {
    return static_cast<int>(clip_polygon(input, output, count_of(count)));
}

int KT_API kt_3Dzcliprgb(const double* input, double* output, const unsigned char* colorsin, unsigned char* colorsout,
                         int count) {
    return static_cast<int>(clip_polygon_rgb(input, output, colorsin, colorsout, count_of(count)));
}

int KT_API kt_3Dzcliptm(const double* input, double* output, const void* texin, void* texout, int count) {
    return static_cast<int>(clip_polygon_texture(input, output, texin, texout, count_of(count)));
}

}  // extern "C"
