// The virtual buffer table: allocation, opening, closing, freeing, clip rectangles, header sizes,
// row addressing and the lock bracket, in every depth.
#include "buffer_fixture.h"

#include <core/buffers.h>
#include <core/pixels.h>

using namespace kt;

namespace {

// Drives the buffer table through the kt_vb* calls and checks the results in return codes,
// kt::graphics, kt::active and the table itself. Most tests start the library on a chosen display,
// set a depth, then allocate and open; a buffer has to stop being the active one before it can be
// freed. Loops over the depths start the library again on each pass, which empties the table, so
// handles count from 0 again. Whatever a test leaves open or allocated is released by
// BufferTest::TearDown.
constexpr int kDepths[] = {8, 16, 24, 32};

class Buffers : public BufferTest {};

TEST_F(Buffers, FillsTheTableInOrderAndReusesTheLowestFreeSlot) {
    START_LIBRARY(32);
    for (int i = 0; i < kBufferSlots; ++i) ASSERT_EQ(kt_vballoc(1, 1), i);
    EXPECT_EQ(kt_vballoc(1, 1), -1);
    // With two gaps, the next allocations must take 7 before 9, and the one after them finds the
    // table full and gets -1.
    kt_vbfree(7);
    kt_vbfree(9);
    EXPECT_EQ(kt_vbaddr(7), 0);
    EXPECT_EQ(kt_vballoc(1, 1), 7);
    EXPECT_EQ(kt_vballoc(1, 1), 9);
    EXPECT_EQ(kt_vballoc(1, 1), -1);
}

TEST_F(Buffers, RoundsTheWidthUpToAMultipleOfFour) {
    const struct {
        int asked, made;
    } cases[] = {{1, 4}, {3, 4}, {4, 4}, {5, 8}, {638, 640}};
    for (int depth : kDepths) {
        START_LIBRARY(display_for(depth));
        for (const auto& c : cases) {
            int handle = open_buffer(depth, c.asked, 3);
            ASSERT_GE(handle, 0);
            EXPECT_EQ(graphics.width, c.made) << depth << "-bit, width " << c.asked;
            EXPECT_EQ(graphics.maxy, 2);
            EXPECT_EQ(active.pitch, buffers[handle].pitch);
            // Only a lower bound, since a row may carry padding: 5 pixels at 24 bits become 8, so
            // the pitch is at least 24 bytes.
            EXPECT_GE(active.pitch, c.made * depth / 8);
            const ClipRect whole{0, c.made - 1, 0, 2};
            EXPECT_EQ(graphics.clip.maxx, whole.maxx);
            EXPECT_EQ(graphics.clip.maxy, whole.maxy);
            kt_vbclose();
            kt_vbfree(handle);
        }
    }
}

TEST_F(Buffers, RefusesSizesThatCannotBeMadeAndKeepsNothing) {
    START_LIBRARY(32);
    // Counted after start-up, so that objects the library itself holds are on both sides of the
    // comparison.
    const int live = standin::live_objects();
    // Beside zero and negative sides, these are sizes whose arithmetic leaves 32 bits. Rounding
    // 0x7FFFFFFD up to a multiple of four gives 0x80000000, and 65536 x 65536 at four bytes a
    // pixel is 2^34 bytes, which would wrap to 0.
    const struct {
        int depth, width, height;
    } cases[] = {{8, 0, 10}, {8, 10, 0}, {32, -4, 10}, {24, 10, -1}, {32, 0x7FFFFFFF, 1},
                 {32, 65536, 65536}, {8, 0x7FFFFFFD, 1}, {16, 46341, 46341}};
    for (const auto& c : cases) {
        kt_vbdepth(c.depth);
        EXPECT_EQ(kt_vballoc(c.width, c.height), -2) << c.depth << " " << c.width << "x" << c.height;
    }
    EXPECT_EQ(standin::live_objects(), live);
    kt_vbdepth(8);
    EXPECT_EQ(kt_vballoc(4, 4), 0);  // no slot was taken
}

TEST_F(Buffers, OpenCloseAndFreeAnswerWithTheirCodes) {
    START_LIBRARY(32);
    kt_vbdepth(24);
    int a = kt_vballoc(8, 8), b = kt_vballoc(8, 8);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    EXPECT_EQ(kt_vbhandle(), -1);
    EXPECT_EQ(kt_vbopen(a), 0);
    EXPECT_EQ(kt_vbhandle(), a);

    // Bad handles leave the active buffer as it was.
    for (int bad : {-1, 256, 1000, INT32_MIN}) EXPECT_EQ(kt_vbopen(bad), -1) << bad;
    // A handle in range whose slot is empty answers -2, while one outside the table answers -1.
    EXPECT_EQ(kt_vbopen(5), -2);
    EXPECT_EQ(kt_vbhandle(), a);
    EXPECT_EQ(kt_vbaddr(-1), 0);
    EXPECT_EQ(kt_vbaddr(256), 0);
    EXPECT_EQ(kt_vbaddr(5), 0);
    EXPECT_NE(kt_vbaddr(a), 0);

    // The active buffer cannot be freed, nor everything while one is active.
    kt_vbfree(a);
    // -1 asks for every buffer to be freed, which is refused as long as one is active; b alone can
    // still go, as it is not the active one.
    kt_vbfree(-1);
    kt_vbfree(300);
    EXPECT_NE(kt_vbaddr(a), 0);
    EXPECT_NE(kt_vbaddr(b), 0);
    kt_vbfree(b);
    EXPECT_EQ(kt_vbaddr(b), 0);

    // Opening another buffer replaces the active one without closing it.
    b = kt_vballoc(8, 8);
    EXPECT_EQ(kt_vbopen(b), 0);
    EXPECT_EQ(kt_vbhandle(), b);
    // This free works where the earlier one did not, because b is now the active buffer.
    kt_vbfree(a);
    EXPECT_EQ(kt_vbaddr(a), 0);

    EXPECT_EQ(kt_vbclose(), 0);
    EXPECT_EQ(kt_vbhandle(), -1);
    EXPECT_EQ(kt_vbfree(-1), 0);
    EXPECT_EQ(kt_vbaddr(b), 0);
}

TEST_F(Buffers, FreeingReleasesEverythingABufferHeld) {
    for (int depth : kDepths) {
        START_LIBRARY(display_for(depth));
        const int live = standin::live_objects();
        kt_vbdepth(depth);
        EXPECT_EQ(kt_vballoc(10, 10), 0);
        EXPECT_EQ(kt_vballoc(10, 10), 1);
        EXPECT_GT(standin::live_objects(), live);
        // The third buffer is opened, closed and freed by its handle, while the first two are
        // never opened and go with kt_vbfree(-1). Both ways must bring the count back.
        int handle = open_buffer(depth, 4, 4);
        kt_vbclose();
        kt_vbfree(handle);
        kt_vbfree(-1);
        EXPECT_EQ(standin::live_objects(), live) << depth;
    }
}

TEST_F(Buffers, ClipRectangleSurvivesReopeningAndStaysInsideTheBuffer) {
    START_LIBRARY(32);
    int a = open_buffer(32, 100, 60);
    int b = open_buffer(32, 20, 20);
    kt_vbopen(a);
    kt_setclip(10, 20, 30, 40);
    kt_vbopen(b);
    EXPECT_EQ(graphics.clip.maxx, 19);
    kt_vbopen(a);
    EXPECT_EQ(graphics.clip.minx, 10);
    EXPECT_EQ(graphics.clip.maxx, 20);
    EXPECT_EQ(graphics.clip.miny, 30);
    EXPECT_EQ(graphics.clip.maxy, 40);

    // A minimum is held between 0 and the size, a maximum between -1 and the size less one. A
    // rectangle wholly outside therefore ends with its minimum one above its maximum: on a width
    // of 100, 150..200 becomes 100..99.
    const struct {
        ClipRect given, kept;
    } cases[] = {
        {{-5, 500, -7, 900}, {0, 99, 0, 59}},
        {{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}, {0, 99, 0, 59}},
        {{-30, -10, 5, 6}, {0, -1, 5, 6}},     // left of the buffer: empty
        {{150, 200, 70, 80}, {100, 99, 60, 59}},  // beyond it: empty
    };
    for (const auto& c : cases) {
        kt_setclip(c.given.minx, c.given.maxx, c.given.miny, c.given.maxy);
        // The clip is kept twice, in the current state and in the buffer's table entry; the entry
        // is what reopening restores.
        for (const ClipRect& r : {graphics.clip, buffers[a].clip}) {
            EXPECT_EQ(r.minx, c.kept.minx);
            EXPECT_EQ(r.maxx, c.kept.maxx);
            EXPECT_EQ(r.miny, c.kept.miny);
            EXPECT_EQ(r.maxy, c.kept.maxy);
        }
    }
}

TEST_F(Buffers, HeaderSizesFollowTheDepthAndTheDisplay) {
    // The info size is the header plus any colour table: 256 entries of four bytes give 40 + 1024
    // = 1064, and 256 two-byte palette indices give 40 + 512 = 552. Depth 0x108 gets the sizes of
    // its low byte, 8, though new_depth keeps the whole value.
    const struct {
        int display, depth, header, info, indices;
    } cases[] = {
        {8, 8, 40, 552, 1},   {8, 16, 108, 108, 0}, {8, 24, 40, 40, 0},   {8, 32, 108, 108, 0},
        {16, 8, 40, 1064, 0}, {15, 8, 40, 1064, 0}, {32, 8, 40, 1064, 0}, {32, 24, 40, 40, 0},
        {8, 0x108, 40, 552, 1},
    };
    for (const auto& c : cases) {
        // The display has to be set first, because kt_vbdepth works out the sizes from the display
        // current at the call. No start of the library is needed for this.
        standin::set_display(640, 480, c.display);
        kt_vbdepth(c.depth);
        EXPECT_EQ(active.new_depth, c.depth);
        EXPECT_EQ(active.dib_header_size, c.header) << c.display << "/" << c.depth;
        EXPECT_EQ(active.bitmapinfo_size, c.info) << c.display << "/" << c.depth;
        EXPECT_EQ(active.palette_indices, c.indices) << c.display << "/" << c.depth;
    }
    // kt_vbsize: padded rows and the BITMAPINFO a new buffer gets.
    standin::set_display(640, 480, 32);
    // Rows are padded to four bytes: 10 pixels at 24 bits take 30, padded to 32, so ten rows and a
    // 40-byte header make 360. In the last case the row size wraps to -4, times 0x7FFFFFFF wraps
    // to 4, and with the header of 108 gives 112.
    const struct {
        int depth, width, height, bytes;
    } sizes[] = {{24, 10, 10, 32 * 10 + 40}, {8, 10, 10, 12 * 10 + 1064}, {16, 3, 2, 8 * 2 + 108}, {32, 5, 1, 20 + 108},
                 {32, 0x7FFFFFFF, 0x7FFFFFFF, 112}};  // a 32-bit count: too large a size wraps
    for (const auto& s : sizes) {
        kt_vbdepth(s.depth);
        EXPECT_EQ(kt_vbsize(s.width, s.height), s.bytes) << s.depth;
    }
}

// On a palette display: the DirectX variant makes its direct-colour surfaces first, on a display
// that has their format.
TEST_F(Buffers, OpeningSetsTheHeaderSizesOfTheBuffersDepth) {
    START_LIBRARY(kDirectX ? 32 : 8);
    int b24 = open_buffer(24, 4, 4);
    int b32 = open_buffer(32, 4, 4);
    standin::set_display(640, 480, 8);
    kt_vbopen(b24);
    EXPECT_EQ(active.bitmapinfo_size, 40);
    EXPECT_EQ(active.palette_indices, 0);
    int b8 = open_buffer(8, 4, 4);
    // Making b8 has already set the 8-bit sizes through kt_vbdepth, so b24 is opened in between;
    // the values checked next can then only come from opening b8.
    kt_vbopen(b24);
    kt_vbopen(b8);
    EXPECT_EQ(active.palette_indices, 1);  // as kt_vbdepth(8) on this display
    EXPECT_EQ(active.bitmapinfo_size, 552);
    EXPECT_EQ(active.dib_header_size, 40);
    kt_vbopen(b32);
    EXPECT_EQ(active.bitmapinfo_size, 108);
    EXPECT_EQ(active.dib_header_size, 108);
}

// Row y of the picture lies where row_address says, one row_step from the row above, and
// kt_getline agrees: top-down in the DirectX variant, bottom-up in the native one.
TEST_F(Buffers, RowsAreAddressedFromTheTopInBothVariants) {
    for (int depth : kDepths) {
        START_LIBRARY(display_for(depth));
        int handle = open_buffer(depth, 6, 5);
        ASSERT_GE(handle, 0);
        // The lock lives for one pass, so it is released before the next START_LIBRARY closes and
        // frees the buffer.
        PixelLock lock;
        ASSERT_TRUE(lock);
        unsigned char* start = kDirectX ? active.row0 : reinterpret_cast<unsigned char*>(kt_vbaddr(handle));
        const ptrdiff_t pitch = active.pitch;
        for (int y = 0; y < 5; ++y) {
            // In the native variant the lowest address holds the bottom row. At 32 bits the width
            // 6 becomes 8, and with a pitch of 32 row 0 starts at byte 128 and row 4 at byte 0.
            unsigned char* expected = start + (kDirectX ? y : 4 - y) * pitch;
            EXPECT_EQ(row_address(y), expected) << depth << "-bit row " << y;
            EXPECT_EQ(kt_getline(y), reinterpret_cast<intptr_t>(expected));
            if (y > 0) {
                // The step is signed: positive in the DirectX variant, negative in the native one.
                EXPECT_EQ(row_address(y) - row_address(y - 1), row_step());
            }
        }
        EXPECT_EQ(bytes_per_pixel(), depth / 8);
    }
}

TEST_F(Buffers, NoPixelsAreAddressableWithoutAnActiveBuffer) {
    START_LIBRARY(32);
    EXPECT_FALSE(lockactivevb());
    EXPECT_EQ(kt_getline(0), 0);
    int handle = open_buffer(8, 4, 4);
    {
        // Locks may nest. The inner block releases both before the buffer is closed.
        PixelLock outer;
        PixelLock inner;
        EXPECT_TRUE(outer);
        EXPECT_TRUE(inner);
    }
    kt_vbclose();
    EXPECT_FALSE(lockactivevb());
    EXPECT_EQ(kt_getline(0), 0);
    EXPECT_EQ(active.row0, nullptr);
    kt_vbfree(handle);
}

TEST_F(Buffers, HiddenPageIsStoredAsGiven) {
    START_LIBRARY(32);
    EXPECT_EQ(active.hidden_page, -1);
    // No buffer has been allocated here, yet 12 is accepted, so the handle is not checked against
    // the table.
    EXPECT_EQ(kt_sethpage(12), 0);
    EXPECT_EQ(active.hidden_page, 12);
}

}  // namespace
