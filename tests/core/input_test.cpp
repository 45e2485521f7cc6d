// Keys by scan code, and the mouse cursor driven in buffer coordinates.
#include <machine_fixture.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

using namespace kt;

namespace {

class Keyboard : public MachineTest {};

TEST_F(Keyboard, ScanCodesTestTheirKeys) {
    standin::press_key('A');
    standin::press_key(VK_LSHIFT);
    standin::press_key(VK_UP);
    standin::set_scan_code(0x70, VK_F1, 0);  // no extended mapping: the plain one is used
    standin::press_key(VK_F1);
    struct Case {
        int scancode, down;
    };
    for (Case c : {Case{0x1E, 1}, Case{0x1F, 0}, Case{0x2A, 1}, Case{0x36, 0}, Case{0x48, 1}, Case{0xE048, 1},
                   Case{0x70, 1}, Case{0x7F, 0}, Case{-1, 0}})
        EXPECT_EQ(kt_kbtest(c.scancode), c.down) << std::hex << c.scancode;
    standin::press_key('A', false);
    EXPECT_EQ(kt_kbtest(0x1E), 0);
}

TEST_F(Keyboard, ScanCodeZeroAsksForAnyKeyButTheMouseButtons) {
    EXPECT_EQ(kt_kbtest(0), 0);
    for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_CANCEL}) standin::press_key(vk);
    EXPECT_EQ(kt_kbtest(0), 0);
    standin::press_key(VK_MBUTTON);  // virtual key 4 is the first that counts
    EXPECT_EQ(kt_kbtest(0), 1);
    standin::press_key(VK_MBUTTON, false);
    BYTE state[256] = {};
    state[255] = 0x80;  // the thread's state, as the application set it
    SetKeyboardState(state);
    EXPECT_EQ(kt_kbtest(0), 1);
    state[255] = 0x01;  // only a toggle
    SetKeyboardState(state);
    EXPECT_EQ(kt_kbtest(0), 0);
}

// A 160x120 buffer shown stretched over the fixture's 320x240 client area at (40, 30).
class Mouse : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        graphics.width = 160;
        graphics.height = 120;
    }

    static POINT cursor() {
        POINT p{};
        GetCursorPos(&p);
        return p;
    }

    static std::pair<int, int> position() {
        int x = 7, y = 7;
        EXPECT_EQ(kt_mousepos(&x, &y), 0);
        return {x, y};
    }
};

TEST_F(Mouse, StartsFromTheSystemsMouseAndFocusWindow) {
    auto instance = reinterpret_cast<HINSTANCE>(0x400000);
    HWND other = CreateWindowExA(0, "KtTestWindow", "", 0, 0, 0, 50, 50, nullptr, nullptr, instance, nullptr);
    standin::set_mouse(true, 48, 40);
    EXPECT_EQ(kt_mouseini(), 1);
    const MouseRecord& m = graphics.mouse;
    EXPECT_EQ(m.instance, instance);
    EXPECT_EQ(m.cursor_width, 48);
    EXPECT_EQ(m.cursor_height, 40);
    EXPECT_EQ(m.pointer_size, 16);
    EXPECT_EQ(m.present, 1);
    EXPECT_EQ(m.shown, 1);
    DestroyWindow(other);
    SetFocus(window);

    kt_vbinit();  // start-up leaves the mouse alone
    EXPECT_EQ(graphics.mouse.cursor_width, 48);
    EXPECT_EQ(graphics.mouse.present, 1);
}

TEST_F(Mouse, WithoutAMouseNothingReachesTheSystem) {
    standin::set_mouse(false);
    EXPECT_EQ(kt_mouseini(), -1);
    EXPECT_EQ(graphics.mouse.present, 0);
    standin::clear_calls();
    std::vector<unsigned char> masks(64, 0);
    EXPECT_EQ(kt_mousecur(nullptr), 0);
    EXPECT_EQ(kt_mouselim(0, 10, 0, 10), 0);
    EXPECT_EQ(kt_mousemov(5, 5), 0);
    EXPECT_EQ(kt_mousevis(0), 0);
    EXPECT_EQ(kt_mouseptr(masks.data(), 0, 0), nullptr);
    EXPECT_EQ(position(), std::make_pair(-1, -1));
    for (const char* call : {"SetCursor", "ClipCursor", "SetCursorPos", "ShowCursor", "CreateCursor", "GetCursorPos"})
        EXPECT_EQ(standin::call_count(call), 0) << call;
    EXPECT_EQ(kt_mousesiz(32), 0);  // the one that works regardless
    EXPECT_EQ(graphics.mouse.pointer_size, 32);
}

TEST_F(Mouse, MovesReadsAndConfinesInBufferCoordinates) {
    ASSERT_EQ(kt_mouseini(), 1);
    kt_mousemov(10, 20);
    EXPECT_EQ(cursor().x, 40 + 20);
    EXPECT_EQ(cursor().y, 30 + 40);
    EXPECT_EQ(position(), std::make_pair(10, 20));

    // Screen points against what the buffer shows there: its last column and row end at client
    // 319 and 239; one pixel beyond either is off the buffer.
    struct Case {
        int screen_x, screen_y, x, y;
    };
    for (Case c : {Case{40 + 319, 30 + 239, 159, 119}, Case{40 + 320, 30 + 100, -1, -1},
                   Case{40 + 100, 30 + 240, -1, -1}, Case{40 + 0, 30 + 0, 0, 0}, Case{40 - 2, 30, -1, -1},
                   Case{5, 5, -1, -1}}) {
        SetCursorPos(c.screen_x, c.screen_y);
        EXPECT_EQ(position(), std::make_pair(c.x, c.y)) << c.screen_x << "," << c.screen_y;
    }

    kt_mouselim(0, 159, 0, 119);
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_EQ(clip.left, 40);
    EXPECT_EQ(clip.top, 30);
    EXPECT_EQ(clip.right, 40 + 318);
    EXPECT_EQ(clip.bottom, 30 + 238);
    kt_mousemov(-50, 500);
    EXPECT_EQ(cursor().x, 40);
    EXPECT_EQ(cursor().y, 30 + 237);

    for (auto [minx, maxx, miny, maxy] : {std::array{10, 9, 0, 119}, std::array{0, 159, 5, 4}}) {
        kt_mouselim(0, 10, 0, 10);
        kt_mouselim(minx, maxx, miny, maxy);  // frees the cursor
        GetClipCursor(&clip);
        EXPECT_EQ(clip.left, 0);
        EXPECT_EQ(clip.right, 640);
        EXPECT_EQ(clip.bottom, 480);
    }
}

// Scaling a client point to the buffer truncates toward zero, so a point one or two pixels left of
// or above the client area would scale to column or row 0; it is off the buffer all the same.
TEST_F(Mouse, PointsJustLeftOfOrAboveTheClientAreaAreOffTheBuffer) {
    ASSERT_EQ(kt_mouseini(), 1);
    struct Case {
        int width, height;  // the buffer shown over the 320x240 client area
        int client_x, client_y;
    };
    for (Case c : {Case{100, 60, -1, 5}, Case{100, 60, 5, -2}, Case{100, 60, -3, -3}, Case{160, 120, -1, 100},
                   Case{160, 120, 100, -1}, Case{640, 480, -1, 0}, Case{640, 480, 0, -1}}) {
        graphics.width = c.width;
        graphics.height = c.height;
        SetCursorPos(40 + c.client_x, 30 + c.client_y);
        EXPECT_EQ(position(), std::make_pair(-1, -1))
            << "buffer " << c.width << "x" << c.height << ", client " << c.client_x << "," << c.client_y;
    }
    // The first column and row are still on it.
    graphics.width = 100;
    graphics.height = 60;
    SetCursorPos(40, 30);
    EXPECT_EQ(position(), std::make_pair(0, 0));
}

// Either coordinate may be asked for alone; a null pointer is not written through.
TEST_F(Mouse, PositionFillsOnlyThePointersGiven) {
    ASSERT_EQ(kt_mouseini(), 1);
    kt_mousemov(10, 20);
    int x = 7, y = 7;
    EXPECT_EQ(kt_mousepos(&x, nullptr), 0);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(kt_mousepos(nullptr, &y), 0);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(kt_mousepos(nullptr, nullptr), 0);
}

TEST_F(Mouse, VisibilityMovesTheDisplayCountOneStepAtMost) {
    ASSERT_EQ(kt_mouseini(), 1);
    struct Step {
        int flag, count;
    };
    for (Step s :
         {Step{1, 0}, Step{0, -1}, Step{0, -1}, Step{2, -1}, Step{3, 0}, Step{1, 0}, Step{-1, 0}, Step{-2, -1}})
    {
        kt_mousevis(s.flag);
        EXPECT_EQ(standin::cursor_display_count(), s.count) << s.flag;
    }
    EXPECT_EQ(graphics.mouse.shown, 0);
}

TEST_F(Mouse, PointerSizeIs16Or32) {
    ASSERT_EQ(kt_mouseini(), 1);
    for (auto [size, kept] : {std::pair{24, 16}, std::pair{32, 32}, std::pair{0, 32}, std::pair{16, 16}}) {
        EXPECT_EQ(kt_mousesiz(size), 0);
        EXPECT_EQ(graphics.mouse.pointer_size, kept) << size;
    }
}

// The caller's masks, exactly as long as the pointer size needs: AND rows, then XOR rows.
std::vector<unsigned char> pointer_masks(int size) {
    std::vector<unsigned char> masks(static_cast<size_t>(size) * size / 4);
    for (int r = 0; r < size; ++r) {
        uint32_t a = 0x80000001u ^ (static_cast<uint32_t>(r) * 0x01020304u), x = ~a ^ 0x00FF00FFu;
        if (size == 16) {
            uint16_t a16 = static_cast<uint16_t>(a), x16 = static_cast<uint16_t>(x);
            std::memcpy(&masks[static_cast<size_t>(r) * 2], &a16, 2);
            std::memcpy(&masks[static_cast<size_t>(size + r) * 2], &x16, 2);
        } else {
            std::memcpy(&masks[static_cast<size_t>(r) * 4], &a, 4);
            std::memcpy(&masks[static_cast<size_t>(size + r) * 4], &x, 4);
        }
    }
    return masks;
}

// Byte j (0 = leftmost) of pointer row r as the masks hold it.
unsigned char pointer_byte(const std::vector<unsigned char>& masks, int size, bool xor_mask, int r, int j) {
    size_t row = static_cast<size_t>(xor_mask ? size + r : r) * (size / 8);
    uint32_t v = 0;
    std::memcpy(&v, &masks[row], static_cast<size_t>(size / 8));
    return static_cast<unsigned char>(v >> (8 * (size / 8 - 1 - j)));
}

TEST_F(Mouse, PointersSitAtTheTopLeftOfATransparentCursor) {
    struct Case {
        int size, cursor_width, cursor_height;
    };
    // A pointer larger than the system cursor is cut to it rather than written past the planes.
    for (Case c : {Case{16, 32, 32}, Case{32, 32, 32}, Case{32, 16, 16}, Case{16, 64, 48}, Case{32, 48, 24}}) {
        SCOPED_TRACE(testing::Message() << "pointer " << c.size << " cursor " << c.cursor_width << "x"
                                        << c.cursor_height);
        standin::set_mouse(true, c.cursor_width, c.cursor_height);
        ASSERT_EQ(kt_mouseini(), 1);
        kt_mousesiz(c.size);
        std::vector<unsigned char> masks = pointer_masks(c.size);
        auto cursor = reinterpret_cast<HCURSOR>(kt_mouseptr(masks.data(), 5, 6));
        ASSERT_NE(cursor, nullptr);
        standin::CursorImage image{};
        ASSERT_TRUE(standin::cursor_image(cursor, &image));
        EXPECT_EQ(image.hotx, 5);
        EXPECT_EQ(image.hoty, 6);
        EXPECT_EQ(image.width, c.cursor_width);
        EXPECT_EQ(image.height, c.cursor_height);
        int stride = c.cursor_width / 8;
        ASSERT_EQ(image.and_plane.size(), static_cast<size_t>(stride * c.cursor_height));
        int mismatches = 0;
        for (int r = 0; r < c.cursor_height; ++r)
            for (int j = 0; j < stride; ++j) {
                bool pointer = r < c.size && j < c.size / 8;
                unsigned char want_and = pointer ? pointer_byte(masks, c.size, false, r, j) : 0xFF;
                unsigned char want_xor = pointer ? pointer_byte(masks, c.size, true, r, j) : 0x00;
                size_t i = static_cast<size_t>(r * stride + j);
                mismatches += image.and_plane[i] != want_and || image.xor_plane[i] != want_xor;
            }
        EXPECT_EQ(mismatches, 0);

        kt_mousecur(cursor);
        EXPECT_EQ(standin::current_cursor(), cursor);
        kt_mousecur(nullptr);
        DestroyCursor(cursor);
    }
    EXPECT_EQ(kt_mouseptr(nullptr, 0, 0), nullptr);
}

}  // namespace
