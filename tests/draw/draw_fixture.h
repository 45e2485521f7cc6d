// A buffer of each depth to draw into, read back top-down through the pixel access helpers (not
// through the drawing routines under test), and expected pictures built independently.
#pragma once

#include <core/pixels.h>
#include <machine_fixture.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

struct Depth {
    int bits;
    bool layout555;  // 16 bits only, DirectX variant only
};

inline std::string depth_name(const ::testing::TestParamInfo<Depth>& info) {
    return std::to_string(info.param.bits) + (info.param.layout555 ? "_555" : "");
}

// Every depth the active variant has: 8, 16 (5-6-5, and 5-5-5 in the DirectX variant), 24, 32.
inline std::vector<Depth> all_depths() {
    std::vector<Depth> depths = {{8, false}, {16, false}, {24, false}, {32, false}};
    if (kt::kDirectX) depths.insert(depths.begin() + 2, Depth{16, true});
    return depths;
}

// Pixels row by row from the top, as the depth stores them (24 bits: B | G << 8 | R << 16).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    Picture() = default;
    Picture(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    uint32_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    bool inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    void set(int64_t x, int64_t y, uint32_t v) {
        if (inside(x, y)) at(int(x), int(y)) = v;
    }
    bool operator==(const Picture&) const = default;

    // Positions where this picture differs from the background value.
    std::vector<std::pair<int, int>> changed(uint32_t background) const {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) != background) out.emplace_back(x, y);
        return out;
    }
};

// For failure messages: '.' unchanged from expected, 'X' where actual differs, '#' where both are
// non-zero and equal.
inline std::string describe(const Picture& actual, const Picture& expected) {
    std::ostringstream s;
    s << "\n";
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x)
            s << (actual.at(x, y) != expected.at(x, y) ? 'X' : actual.at(x, y) ? '#' : '.');
        s << "\n";
    }
    return s.str();
}

#define EXPECT_PICTURE(actual, expected) \
    EXPECT_TRUE((actual) == (expected)) << describe((actual), (expected))

// The whole active buffer read or written through the pixel access helpers, row by row from the top.
inline Picture read_active_buffer() {
    Picture p(kt::graphics.width, kt::graphics.height);
    kt::PixelLock lock;
    EXPECT_TRUE(lock);
    if (!lock) return p;
    const int bytes = kt::bytes_per_pixel();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.at(x, y) = kt::read_pixel(kt::row_address(y) + x * bytes, bytes);
    return p;
}

inline void write_active_buffer(const Picture& p) {
    kt::PixelLock lock;
    ASSERT_TRUE(lock);
    const int bytes = kt::bytes_per_pixel();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) kt::write_pixel(kt::row_address(y) + x * bytes, bytes, p.at(x, y));
}

class DrawTest : public MachineTest, public ::testing::WithParamInterface<Depth> {
protected:
    static constexpr int kWidth = 24;
    static constexpr int kHeight = 16;

    void SetUp() override {
        MachineTest::SetUp();
        // DirectDraw makes 16-bit surfaces in the display's own 16-bit layout.
        const Depth& d = GetParam();
        standin::set_display(640, 480, d.layout555 ? 15 : kt::kDirectX && d.bits == 16 ? 16 : 32);
        ASSERT_GE(kt_vbinit(), 0);
        open_buffer(d, kWidth, kHeight);
    }

    void TearDown() override {
        kt_vbclose();
        kt_vbfree(-1);
        MachineTest::TearDown();
    }

    void open_buffer(const Depth& depth, int width, int height) {
        kt_vbdepth(depth.bits);
        int handle = kt_vballoc(width, height);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(kt_vbopen(handle), 0);
        if (depth.bits == 16) {
            ASSERT_EQ(kt::layout_is_555(), depth.layout555);
        }
        clear(0);
    }

    int bytes() const { return (GetParam().bits + 7) / 8; }
    uint32_t mask() const { return bytes() == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes())) - 1; }

    // A colour for each depth whose pixel has every byte different (top byte set at 32 bits).
    uint32_t colour() const {
        switch (bytes()) {
            case 1: return 0xA5;
            case 2: return 0xC3A5;
            case 3: return 0x5AC3A5;
            default: return 0x875AC3A5;
        }
    }

    // The current colour as pixel value v; returns the pixel as stored.
    uint32_t use_colour(uint32_t v) {
        kt_setcolor(static_cast<int>(v));
        return v & mask();
    }

    Picture read() const { return read_active_buffer(); }
    void write(const Picture& p) const { write_active_buffer(p); }

    void clear(uint32_t v) { write(Picture(kt::graphics.width, kt::graphics.height, v & mask())); }

    // A background where every pixel differs, so a write or XOR anywhere shows.
    Picture patterned() const {
        Picture p(kt::graphics.width, kt::graphics.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) p.at(x, y) = (0x9E3779B9u * uint32_t(y * p.width + x + 1)) & mask();
        return p;
    }

    void expect_position(int x, int y) const {
        EXPECT_EQ(kt::graphics.x, x);
        EXPECT_EQ(kt::graphics.y, y);
    }
};

#define DRAW_SUITE(suite) INSTANTIATE_TEST_SUITE_P(Depths, suite, ::testing::ValuesIn(all_depths()), depth_name)
