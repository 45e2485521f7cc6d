// A started library on a display of the test's choosing, with every buffer freed afterwards.
#pragma once

#include <machine_fixture.h>

// Starts the library on a display of `bits`; skips the test where the variant cannot start (the
// DirectX variant without DirectDraw).
#define START_LIBRARY(bits)                                              \
    do {                                                                 \
        if (!start(bits)) GTEST_SKIP() << "the library did not start"; \
    } while (0)

class BufferTest : public MachineTest {
protected:
    void TearDown() override {
        kt_vbclose();
        kt_vbfree(-1);
        MachineTest::TearDown();
    }

    bool start(int bits) {
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
        standin::set_display(640, 480, bits);
        return kt_vbinit() >= 0;
    }

    // A display on which buffers of this depth can be made: DirectDraw surfaces of 16 bits take
    // the display's 16-bit masks.
    static int display_for(int depth) { return kt::kDirectX && depth == 16 ? 16 : 32; }

    // Makes and opens a buffer of the given depth.
    int open_buffer(int depth, int width, int height) {
        kt_vbdepth(depth);
        int handle = kt_vballoc(width, height);
        EXPECT_GE(handle, 0) << "depth " << depth;
        EXPECT_EQ(kt_vbopen(handle), 0);
        return handle;
    }
};
