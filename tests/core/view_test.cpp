// Client and view coordinates: the scalings between buffer, focus window and view rectangle, their
// truncation toward zero, and what they give when a divisor is zero or a quotient leaves 32 bits.
#include <machine_fixture.h>

#include <climits>

using namespace kt;

namespace {

class ClientCoordinates : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        standin::set_display(640, 480, 32);
        ASSERT_GE(kt_vbinit(), 0);
        kt_vbdepth(32);
        handle = kt_vballoc(160, 120);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(kt_vbopen(handle), 0);
    }

    void TearDown() override {
        kt_vbclose();
        kt_vbfree(handle);
        for (HWND w : extra) DestroyWindow(w);
        MachineTest::TearDown();
    }

    // A further top-level window with the given client size; it takes the focus.
    HWND focus_window(int width, int height) {
        HWND w = CreateWindowExA(0, "KtTestWindow", "other", WS_OVERLAPPEDWINDOW, 10, 10, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
        extra.push_back(w);
        return w;
    }

    int handle = -1;
    std::vector<HWND> extra;
};

TEST_F(ClientCoordinates, ScaleBetweenBufferAndFocusClientTruncatingTowardZero) {
    focus_window(300, 200);  // buffer 160 x 120
    struct Case {
        int (*convert)(int);
        int in, out;
        const char* what;
    } cases[] = {
        {kt_xclient, 7, 13, "7 * 300 / 160 = 13.1"},   {kt_xclient, -7, -13, "-13.1 toward zero"},
        {kt_yclient, 7, 11, "7 * 200 / 120 = 11.7"},   {kt_yclient, -7, -11, "-11.7 toward zero"},
        {kt_xvb, 299, 159, "299 * 160 / 300 = 159.47"}, {kt_xvb, -1, 0, "-0.53 toward zero"},
        {kt_yvb, 199, 119, "199 * 120 / 200 = 119.4"}, {kt_yvb, -2, -1, "-1.2 toward zero"},
        {kt_xclient, 160, 300, "the buffer's right edge"}, {kt_yvb, 200, 120, "the client's bottom edge"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.what;
}

TEST_F(ClientCoordinates, FollowTheFocusAtEachCall) {
    HWND small = focus_window(80, 60);
    focus_window(640, 480);
    EXPECT_EQ(kt_xclient(10), 40);
    EXPECT_EQ(kt_yvb(40), 10);
    SetFocus(small);
    EXPECT_EQ(kt_xclient(10), 5);
    EXPECT_EQ(kt_yvb(40), 80);
}

TEST_F(ClientCoordinates, ZeroDivisorsGiveZero) {
    focus_window(0, 0);  // an empty client area
    EXPECT_EQ(kt_xvb(50), 0);
    EXPECT_EQ(kt_yvb(-50), 0);
    EXPECT_EQ(kt_xclient(50), 0);

    SetFocus(nullptr);  // no focus window at all: an empty client area too
    EXPECT_EQ(kt_xvb(50), 0);
    EXPECT_EQ(kt_yclient(50), 0);

    SetFocus(window);
    graphics.width = graphics.height = 0;  // as before any buffer was opened
    EXPECT_EQ(kt_xclient(50), 0);
    EXPECT_EQ(kt_yclient(50), 0);
}

TEST_F(ClientCoordinates, QuotientsBeyond32BitsStopAtTheEnds) {
    graphics.width = graphics.height = 1;  // client 320 x 240
    EXPECT_EQ(kt_xclient(INT_MAX), INT_MAX);
    EXPECT_EQ(kt_yclient(INT_MIN), INT_MIN);
    EXPECT_EQ(kt_xclient(INT_MAX / 320), INT_MAX / 320 * 320);  // just inside: exact
}

class ViewCoordinates : public MachineTest {};

TEST_F(ViewCoordinates, SetviewStoresTheRectanglesAndGetviewReturnsThem) {
    EXPECT_EQ(kt_setview(1, 2, 3, 4, 5, 6, 7, 8), 0);
    int v[8] = {};
    EXPECT_EQ(kt_getview(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], i + 1);
    EXPECT_EQ(graphics.view.vwidth, 2);
    EXPECT_EQ(graphics.view.bheight, 2);
}

TEST_F(ViewCoordinates, MapViewPointsOntoTheBufferRegion) {
    kt_setview(0, 99, 0, 99, 0, 199, 0, 199);
    EXPECT_EQ(kt_xview(50), 100);
    EXPECT_EQ(kt_yview(50), 100);

    // x: view 0..2 onto buffer 5..14 (10 / 3 per unit); y: view 10..13 onto buffer 9..0 (reversed).
    kt_setview(0, 2, 10, 13, 5, 14, 9, 0);
    struct Case {
        int (*convert)(int);
        int in, out;
        const char* what;
    } cases[] = {
        {kt_xview, 0, 5, "view minimum to buffer minimum"},
        {kt_xview, 1, 8, "10 / 3 = 3.3, plus 5"},
        {kt_xview, 2, 11, "20 / 3 = 6.7, plus 5"},
        {kt_xview, -1, 2, "-3.3 toward zero, plus 5"},
        {kt_yview, 10, 9, "view minimum to buffer minimum"},
        {kt_yview, 11, 7, "1 * -8 / 4 = -2, plus 9"},
        {kt_yview, 13, 3, "3 * -8 / 4 = -6, plus 9"},
        {kt_yview, 9, 11, "-1 * -8 / 4 = 2, plus 9"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.what;
}

TEST_F(ViewCoordinates, PersistAcrossStartUpExceptTheMinima) {
    kt_setview(10, 19, 20, 29, 100, 109, 200, 209);
    ASSERT_GE(kt_vbinit(), 0);
    int v[8] = {};
    kt_getview(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    const int expected[8] = {0, 19, 0, 29, 0, 109, 0, 209};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], expected[i]) << i;
    EXPECT_EQ(kt_xview(5), 5);  // widths stay 10: 5 * 10 / 10
}

TEST_F(ViewCoordinates, ZeroViewExtentsGiveTheBufferMinimum) {
    EXPECT_EQ(kt_xview(7), 0);  // before any kt_setview
    EXPECT_EQ(kt_yview(7), 0);
    kt_setview(5, 4, 3, 2, 30, 40, 50, 60);  // widths maximum - minimum + 1 = 0
    EXPECT_EQ(kt_xview(7), 30);
    EXPECT_EQ(kt_yview(-7), 50);
    kt_setview(INT_MIN, INT_MAX, 0, 9, 30, 40, 50, 60);  // 2^32 wraps to 0 in 32 bits
    EXPECT_EQ(kt_xview(7), 30);
}

TEST_F(ViewCoordinates, QuotientsBeyond32BitsStopAtTheEnds) {
    kt_setview(0, 0, INT_MAX, INT_MAX, 0, INT_MAX - 1, 0, INT_MAX - 1);  // one view unit to 2^31 - 1 pixels
    EXPECT_EQ(kt_xview(INT_MAX), INT_MAX);
    EXPECT_EQ(kt_xview(-1), -INT_MAX);  // just inside
    EXPECT_EQ(kt_xview(-2), INT_MIN);
    EXPECT_EQ(kt_yview(INT_MIN), INT_MIN);  // INT_MIN - INT_MAX needs 33 bits before the product
    EXPECT_EQ(kt_yview(INT_MAX), 0);
}

}  // namespace
