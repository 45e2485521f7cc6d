// Printing: starting and ending documents on the default printer or the application's DC, and
// regions of the buffer stretched onto the page in each unit, read back from the printed pages.
#include "print_fixture.h"

#include <core/dib_fields.h>
#include <core/state.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

standin::PrinterSettings page_printer(int width, int height, int width_mm, int height_mm) {
    standin::PrinterSettings p;
    p.width = width, p.height = height, p.width_mm = width_mm, p.height_mm = height_mm;
    return p;
}

class PrinterCommands : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        standin::set_default_printer(page_printer(40, 30, 20, 15));
        ASSERT_GE(kt_vbinit(), 0);
    }
    void TearDown() override {
        kt_printer(2);
        MachineTest::TearDown();
    }
};

TEST_F(PrinterCommands, StartOpensTheDefaultPrinterAndEndPrintsTheDocument) {
    EXPECT_EQ(kt::graphics.printer_dc, nullptr);
    standin::clear_calls();
    ASSERT_EQ(kt_printer(10), 0);
    EXPECT_NE(kt::graphics.printer_dc, nullptr);
    EXPECT_EQ(standin::call_count("StartDocA"), 1);
    EXPECT_EQ(standin::call_count("StartPage"), 1);
    EXPECT_EQ(kt_printer(1), 0);
    EXPECT_EQ(kt_printer(5), 0);  // no such command: nothing
    EXPECT_EQ(kt_printer(11), 0);
    EXPECT_EQ(kt::graphics.printer_dc, nullptr);
    EXPECT_EQ(standin::live_objects("dc"), 2) << "the window's and the memory DC only";
    const auto documents = standin::printed_documents();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].pages.size(), 1u);
}

TEST_F(PrinterCommands, EndingBeforeAnyStartTouchesNoPrinter) {
    standin::clear_calls();
    EXPECT_EQ(kt_printer(1), 0);
    EXPECT_EQ(kt_printer(2), 0);
    EXPECT_EQ(standin::call_count("EndPage") + standin::call_count("EndDoc") + standin::call_count("DeleteDC"), 0);
    EXPECT_TRUE(standin::printed_documents().empty());
}

// Each failure of command 10, and whether the DC made before it stays until command 2.
TEST_F(PrinterCommands, StartFailuresAreReportedAndTheDcMadeStays) {
    struct Case {
        const char* what;
        int expected;
        bool dc_stays;
    };
    const Case cases[] = {{"no default printer", -1, false},
                          {"a name longer than the printer record holds", -1, false},
                          {"CreateDCA", -4, false},
                          {"cannot stretch DIBs", -3, true},
                          {"StartDocA", -2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        auto printer = page_printer(40, 30, 20, 15);
        if (what == "a name longer than the printer record holds") printer.name = std::string(60, 'N');
        if (what == "cannot stretch DIBs") printer.stretch_dib = false;
        standin::set_default_printer(printer);
        if (what == "no default printer") standin::remove_default_printer();
        if (what == "CreateDCA" || what == "StartDocA") standin::fail_call(what);
        EXPECT_EQ(kt_printer(10), c.expected);
        EXPECT_EQ(kt::graphics.printer_dc != nullptr, c.dc_stays);
        EXPECT_EQ(kt_printer(2), 0);
        EXPECT_EQ(kt::graphics.printer_dc, nullptr);
        EXPECT_EQ(standin::live_objects("dc"), 2);
        standin::clear_failures();
    }
    EXPECT_TRUE(standin::printed_documents().empty());
}

TEST_F(PrinterCommands, ApplicationsDcIsUsedStretchesColourOnColourAndIsDeletedAtTheEnd) {
    HDC dc = CreateDCA(nullptr, "Stand-in Printer", nullptr, nullptr);
    EXPECT_EQ(kt_printdc(dc), 0);
    EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
    standin::clear_calls();
    ASSERT_EQ(kt_printer(10), 0);
    EXPECT_EQ(standin::call_count("EnumPrintersA") + standin::call_count("CreateDCA"), 0);
    EXPECT_EQ(kt::graphics.printer_dc, dc);
    kt_printer(2);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0) << "deleted";
    EXPECT_EQ(standin::printed_documents().size(), 1u);
}

// A printer of 40 x 30 pixels on a page of 20 x 15 millimetres.
class PrintRegions : public PrimariesTest {
protected:
    void SetUp() override {
        PrimariesTest::SetUp();
        if (HasFatalFailure()) return;
        standin::set_default_printer(page_printer(40, 30, 20, 15));
        fill_primaries();
    }
    void TearDown() override {
        kt_printer(2);
        PrimariesTest::TearDown();
    }

    // Prints with the calls given, then returns the first page of the document.
    template <class Print>
    standin::PrintedPage print(Print calls) {
        EXPECT_EQ(kt_printer(10), 0);
        calls();
        kt_printer(2);
        const auto documents = standin::printed_documents();
        if (documents.empty() || documents.back().pages.empty()) return {};
        return documents.back().pages[0];
    }
};

// Region (2..9, 3..8) doubled onto page pixels (10..25, 5..16); a region hanging off the buffer's
// left edge prints only its part inside, where the whole would have put it. Both header forms of
// the 16- and 32-bit DIB (95 and NT families) print the same.
TEST_P(PrintRegions, RegionIsStretchedOntoThePageRectangle) {
    // A surface's rows lie farther apart than their pixels (the stand-in pads them): what goes to
    // the printer is copied row by row at the surface's pitch.
    if (kt::kDirectX) {
        EXPECT_GT(kt::active.pitch, kWidth * bytes());
    }
    for (int nt : {1, 0}) {
        SCOPED_TRACE(nt ? "NT family" : "95 family");
        kt::graphics.nt = static_cast<uint8_t>(nt);
        const standin::PrintedPage page = print([] {
            EXPECT_EQ(kt_vbprint(2, 9, 3, 8, 10, 25, 5, 16, 0), 0);
            EXPECT_EQ(kt_vbprint(-4, 3, 10, 10, 0, 15, 20, 21, 0), 0);
        });
        ASSERT_EQ(page.width, 40);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                uint32_t expected = 0xFFFFFF;
                if (x >= 10 && x <= 25 && y >= 5 && y <= 16)
                    expected = kPrimaries[colour_at(2 + (x - 10) / 2, 3 + (y - 5) / 2)];
                if (x >= 8 && x <= 15 && y >= 20 && y <= 21) expected = kPrimaries[colour_at((x - 8) / 2, 10)];
                ASSERT_EQ(page.at(x, y), expected) << x << "," << y;
            }
        // The rows go to the printer bottom-up in both variants, so where the source rectangle is
        // counted from does not depend on how the system treats top-down DIBs.
        const auto total = static_cast<size_t>(kt::dib_header_shape(GetParam().bits).total);
        BITMAPINFOHEADER header;
        std::memcpy(&header, std::end(kt::palette.dib_header) - total, sizeof header);
        EXPECT_EQ(header.biHeight, kHeight);
        EXPECT_EQ(header.biWidth, kWidth);
    }
}

// A memory DC as the printer: the region goes into the DIB section selected into it, as onto a page,
// in the section's format. Ending the document lets the DC go; the bitmap stays.
TEST_P(PrintRegions, MemoryDcTakesThePrintIntoItsBitmap) {
    for (int section_bits : {32, 24}) {
        SCOPED_TRACE(testing::Message() << "section of " << section_bits << " bits");
        HDC memory = CreateCompatibleDC(window_dc);
        BITMAPINFO info{};
        info.bmiHeader = {40, 40, -30, 1, static_cast<WORD>(section_bits), BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        const size_t pitch = static_cast<size_t>(40 * section_bits / 8);
        std::memset(bits, 0xFF, pitch * 30);
        SelectObject(memory, bitmap);
        EXPECT_EQ(kt_printdc(memory), 0);
        EXPECT_EQ(kt_vbprint(2, 9, 3, 8, 10, 25, 5, 16, 0), 0);
        EXPECT_EQ(kt_printer(2), 0);
        EXPECT_EQ(kt::graphics.printer_dc, nullptr);
        EXPECT_EQ(standin::live_objects("dc"), 2) << "the printer DC is gone";
        const auto* p = static_cast<const unsigned char*>(bits);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const unsigned char* q = p + static_cast<size_t>(y) * pitch + static_cast<size_t>(x * section_bits / 8);
                uint32_t expected = 0xFFFFFF;
                if (x >= 10 && x <= 25 && y >= 5 && y <= 16)
                    expected = kPrimaries[colour_at(2 + (x - 10) / 2, 3 + (y - 5) / 2)];
                ASSERT_EQ(static_cast<uint32_t>(q[0] | q[1] << 8 | q[2] << 16), expected) << x << "," << y;
            }
        DeleteObject(bitmap);
    }
}

// A 16-bit buffer prints each 5- and 6-bit channel widened with its high bits repeated below it, as
// the system reads 16-bit pixels: every value of the buffer's layout.
TEST_P(PrintRegions, SixteenBitChannelsPrintWithTheirHighBitsRepeated) {
    if (GetParam().bits != 16) GTEST_SKIP() << "16-bit buffers only";
    const bool five_five_five = GetParam().layout555;
    const int green_bits = five_five_five ? 5 : 6;
    auto widen = [](uint32_t v, int bits) { return v << (8 - bits) | v >> (2 * bits - 8); };
    Picture buffer(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t i = static_cast<uint32_t>(y * kWidth + x);
            buffer.at(x, y) = (i % 32) << (5 + green_bits) | (i % (1u << green_bits)) << 5 | (31 - i % 32);
        }
    write(buffer);
    const standin::PrintedPage page =
        print([] { kt_vbprint(0, kWidth - 1, 0, kHeight - 1, 3, 3 + kWidth - 1, 2, 2 + kHeight - 1, 0); });
    ASSERT_EQ(page.width, 40);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t v = buffer.at(x, y);
            const uint32_t want = widen(v >> (5 + green_bits) & 31, 5) << 16 |
                                  widen(v >> 5 & ((1u << green_bits) - 1), green_bits) << 8 | widen(v & 31, 5);
            ASSERT_EQ(page.at(3 + x, 2 + y), want) << x << "," << y;
        }
}

TEST_P(PrintRegions, NothingWithoutABufferOrAPrinter) {
    EXPECT_EQ(kt_vbprint(0, 3, 0, 3, 0, 3, 0, 3, 0), 0);  // no printer DC
    kt_vbclose();
    const standin::PrintedPage page = print([] { EXPECT_EQ(kt_vbprint(0, 3, 0, 3, 0, 3, 0, 3, 0), 0); });
    EXPECT_EQ(page.pixels, std::vector<uint32_t>(40 * 30, 0xFFFFFF));
}

DRAW_SUITE(PrintRegions);

// Page coordinates in each unit, on a printer of 12 pixels to the millimetre (2400 pixels over
// 200 mm): the columns of page row 0 that a one-pixel region fills.
class PrintUnits : public PrintRegions {};

TEST_P(PrintUnits, PageCoordinatesAreConvertedByTheUnits) {
    standin::set_default_printer(page_printer(2400, 4, 200, 1));
    struct Case {
        int units, from, to;
        int64_t first, last;
    };
    const Case cases[] = {
        {0, 7, 19, 7, 19},           // printer pixels
        {9, 3, 5, 3, 5},             // any other unit: printer pixels
        {1, 10, 50, 240, 1200},      // hundredths of the width
        {2, 50, 100, 152, 304},      // hundredths of an inch: 152.4 and 304.8
        {3, 500, 1000, 152, 304},    // thousandths of an inch
        {4, 0, 100, 0, 1200},        // millimetres: 1201 pixels wide
        {5, 100, 1000, 120, 1200},   // tenths of a millimetre
        {6, 1000, 10000, 120, 1200}, // hundredths of a millimetre
        // 20,000 thousandths of an inch is 6,096 pixels, past the page: it must not wrap around
        // (20000 * 127 * 2400 exceeds 32 bits).
        {3, 1000, 20000, 304, 2399},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "units " << c.units << ": " << c.from << " to " << c.to);
        const standin::PrintedPage page = print([&] { kt_vbprint(1, 1, 0, 0, c.from, c.to, 0, 0, c.units); });
        ASSERT_EQ(page.width, 2400);
        const uint32_t colour = kPrimaries[colour_at(1, 0)];
        std::vector<int> columns;
        for (int x = 0; x < page.width; ++x)
            if (page.at(x, 0) == colour) columns.push_back(x);
        ASSERT_FALSE(columns.empty());
        EXPECT_EQ(columns.front(), c.first);
        EXPECT_EQ(columns.back(), c.last);
        EXPECT_EQ(static_cast<int64_t>(columns.size()), c.last - c.first + 1);
    }
}

// A printer that reports no page size divides nothing by zero: sized units print nothing, printer
// pixels and hundredths of the page still go to it.
TEST_P(PrintUnits, DcWithoutPageSizePrintsNothingInSizedUnits) {
    standin::set_default_printer(page_printer(40, 30, 0, 0));
    ASSERT_EQ(kt_printer(10), 0);
    standin::clear_calls();
    for (int units = 0; units <= 6; ++units) EXPECT_EQ(kt_vbprint(0, 3, 0, 3, 0, 10, 0, 10, units), 0);
    EXPECT_EQ(standin::call_count("StretchDIBits"), 2) << "units 0 and 1 need no page size";
    kt_printer(2);
}

INSTANTIATE_TEST_SUITE_P(Depths, PrintUnits, ::testing::Values(Depth{8, false}, Depth{32, false}), depth_name);

}  // namespace
