// The native variant's buffers: DIB sections with a BITMAPINFO of their own, selected into the
// memory DC while open. Built into the native variant's test only.
#include "buffer_fixture.h"

#if !KT_DIRECTX

#include <core/buffers.h>
#include <native/dib_header.h>

#include <cstring>
#include <vector>

using namespace kt;

namespace {

class DibBuffers : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        // A palette whose mirror is easy to recognise: entry i = (i, 255 - i, i / 2).
        for (int i = 0; i < 256; ++i) {
            palette.entries[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), PC_RESERVED};
            palette.mirror[i] = {static_cast<BYTE>(i / 2), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
        }
    }

    static std::vector<unsigned char> block_of(int handle) {
        const BufferSlot& slot = buffers[handle];
        const auto* p = reinterpret_cast<const unsigned char*>(slot.bitmapinfo);
        return std::vector<unsigned char>(p, p + GlobalSize(slot.memory));
    }

    static uint32_t get32(const std::vector<unsigned char>& b, size_t at) {
        uint32_t v;
        std::memcpy(&v, &b[at], 4);
        return v;
    }
};

// The BITMAPINFO's fields, by offset, for each depth, display depth and system family.
TEST_F(DibBuffers, BitmapInfoBytesByDepthDisplayAndSystem) {
    struct Field {
        size_t offset, size;
        uint32_t value;
    };
    for (bool nt : {false, true}) {
        for (int display : {8, 16, 32}) {
            standin::set_nt(nt);
            START_LIBRARY(display);
            for (int depth : {8, 16, 24, 32}) {
                kt_vbdepth(depth);
                const int handle = kt_vballoc(7, 3);
                ASSERT_GE(handle, 0);
                const std::vector<unsigned char> b = block_of(handle);
                const bool indices = depth == 8 && display == 8;
                const size_t expected_size = depth == 8 ? (indices ? 552 : 1064) : depth == 24 ? 40 : 108;
                SCOPED_TRACE(testing::Message() << depth << "-bit buffer, " << display << "-bit display, nt " << nt);
                ASSERT_EQ(b.size(), expected_size);

                std::vector<Field> fields = {{0, 4, depth == 16 || depth == 32 ? (nt ? 40u : 108u) : 40u},
                                             {4, 4, 8},  // 7 rounded up
                                             {8, 4, 3},
                                             {12, 2, 1},
                                             {14, 2, static_cast<uint32_t>(depth)},
                                             {16, 4, depth == 16 || depth == 32 ? 3u : 0u},
                                             {20, 4, 0}, {24, 4, 0}, {28, 4, 0}, {32, 4, 0}, {36, 4, 0}};
                if (depth == 16) fields.insert(fields.end(), {{40, 4, 0xF800}, {44, 4, 0x07E0}, {48, 4, 0x001F}, {52, 4, 0}});
                if (depth == 32)
                    fields.insert(fields.end(), {{40, 4, 0xFF0000}, {44, 4, 0xFF00}, {48, 4, 0xFF}, {52, 4, 0xFF000000}});
                for (const Field& f : fields) {
                    uint32_t v = 0;
                    std::memcpy(&v, &b[f.offset], f.size);
                    EXPECT_EQ(v, f.value) << "offset " << f.offset;
                }
                if (depth == 8) {
                    for (int i = 0; i < 256; ++i) {
                        if (indices) {
                            EXPECT_EQ(b[40 + 2 * i] | b[41 + 2 * i] << 8, i);
                        } else {
                            EXPECT_EQ(get32(b, 40 + 4 * static_cast<size_t>(i)),
                                      static_cast<uint32_t>(i / 2 | (255 - i) << 8 | i << 16));
                        }
                    }
                } else {
                    for (size_t at = depth == 24 ? 40 : 56; at < b.size(); ++at) EXPECT_EQ(b[at], 0) << at;
                }
                EXPECT_EQ(buffers[handle].pitch, 8 * depth / 8);
            }
        }
    }
}

// After opening a 24-bit buffer (BITMAPINFO size 40), an 8-bit buffer still gets a block that holds
// its colour table.
TEST_F(DibBuffers, BitmapInfoIsSizedForTheDepthItDescribes) {
    START_LIBRARY(32);
    kt_vbdepth(24);
    int b24 = kt_vballoc(4, 4);
    kt_vbdepth(8);
    kt_vbopen(b24);
    EXPECT_EQ(active.bitmapinfo_size, 40);
    EXPECT_EQ(kt_vbsize(4, 4), 4 * 4 + 1064);  // what the next buffer takes
    int b8 = kt_vballoc(4, 4);
    ASSERT_GE(b8, 0);
    EXPECT_EQ(GlobalSize(buffers[b8].memory), 1064u);
    EXPECT_EQ(block_of(b8)[40 + 4 * 255 + 2], 255);  // red of the last colour
}

// An 8-bit buffer made on a palette display keeps its 552-byte table of indices when the display
// deepens, and one made with colours keeps its colours on a palette display.
TEST_F(DibBuffers, EightBitBuffersKeepTheColourTableTheyWereMadeWith) {
    START_LIBRARY(8);
    kt_vbdepth(8);
    const int indexed = kt_vballoc(4, 4);
    standin::set_display(640, 480, 32);
    kt_vbdepth(8);
    const int coloured = kt_vballoc(4, 4);
    standin::set_display(640, 480, 8);
    kt_vbdepth(8);

    standin::set_display(640, 480, 32);
    kt_vbdepth(8);
    ASSERT_EQ(kt_vbopen(indexed), 0);
    EXPECT_EQ(active.palette_indices, 0);  // the flag follows the display
    EXPECT_EQ(active.bitmapinfo_size, 552);
    EXPECT_EQ(active_color_usage(), DIB_PAL_COLORS);
    const unsigned char rgb[3] = {1, 2, 3};
    kt_setdacs(0, 1, rgb);
    kt_vbcolors();
    std::vector<unsigned char> b = block_of(indexed);
    ASSERT_EQ(b.size(), 552u);
    EXPECT_EQ(b[40 + 2 * 200], 200);

    standin::set_display(640, 480, 8);
    kt_vbdepth(8);
    ASSERT_EQ(kt_vbopen(coloured), 0);
    EXPECT_EQ(active.palette_indices, 1);
    EXPECT_EQ(active.bitmapinfo_size, 1064);
    EXPECT_EQ(active_color_usage(), DIB_RGB_COLORS);
    b = block_of(coloured);
    EXPECT_EQ(get32(b, 40), 0x00010203u);  // the palette as set, copied in at opening
    const unsigned char red[3] = {255, 0, 0};
    kt_setdacs(9, 1, red);
    EXPECT_EQ(get32(block_of(coloured), 40 + 4 * 9), 0x00FF0000u);
    kt_setrgb(10, 0, 0, 255);
    EXPECT_EQ(get32(block_of(coloured), 40 + 4 * 10), 0x000000FFu);

    // The next 8-bit buffer on this palette display is made with indices, as after kt_vbdepth(8).
    const int next = kt_vballoc(4, 4);
    ASSERT_GE(next, 0);
    EXPECT_EQ(buffers[next].palette_indices, 1);
    EXPECT_EQ(GlobalSize(buffers[next].memory), 552u);
}

TEST_F(DibBuffers, OpenBufferIsSelectedIntoTheMemoryDc) {
    START_LIBRARY(32);
    int a = open_buffer(32, 4, 4);
    int b = open_buffer(16, 4, 4);
    HDC dc = active.memory_dc;
    HGDIOBJ first = active.first_bitmap;
    ASSERT_NE(first, nullptr);
    // What the DC holds shows in what selecting something else gives back.
    auto held = [&] {
        HGDIOBJ previous = SelectObject(dc, first);
        SelectObject(dc, previous);
        return previous;
    };
    EXPECT_EQ(held(), buffers[b].bitmap);
    kt_vbopen(a);
    EXPECT_EQ(held(), buffers[a].bitmap);
    EXPECT_EQ(active.first_bitmap, first);
    kt_vbclose();
    EXPECT_EQ(held(), first);
    EXPECT_EQ(active.first_bitmap, nullptr);
}

TEST_F(DibBuffers, FailedAllocationKeepsNothing) {
    START_LIBRARY(32);
    const int live = standin::live_objects();
    for (const char* step : {"GlobalAlloc", "CreateDIBSection"}) {
        standin::fail_call(step);
        kt_vbdepth(8);
        EXPECT_EQ(kt_vballoc(4, 4), -2) << step;
        EXPECT_EQ(standin::live_objects(), live) << step;
        EXPECT_EQ(kt_vbaddr(0), 0);
    }
    kt_vbdepth(12);  // no DIB of this depth
    EXPECT_EQ(kt_vballoc(4, 4), -2);
}

}  // namespace

#endif
