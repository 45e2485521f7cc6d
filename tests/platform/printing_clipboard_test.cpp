// The stand-in's default printer, printer DCs with their pages, StretchDIBits onto a page, and the
// clipboard with the ownership of what is set on it.
#include <gtest/gtest.h>
#include <standin.h>

#include <cstring>
#include <vector>

namespace {

// Resetting on both sides keeps a printer set in one test, or a document left unfinished, from
// reaching the next test.
class Printing : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
    void TearDown() override { standin::reset(); }

    // The four measures all differ, so a mixed-up GetDeviceCaps index or swapped axes would show.
    // 40 pixels over 20 mm and 30 over 15 both come to 2 pixels per mm.
    static standin::PrinterSettings small_printer() {
        standin::PrinterSettings p;
        p.name = "Plotter";
        p.width = 40, p.height = 30, p.width_mm = 20, p.height_mm = 15;
        return p;
    }
};

TEST_F(Printing, DefaultPrinterIsEnumeratedIntoTheCallersBuffer) {
    // Aligned for the pointers in PRINTER_INFO_5A. The structure and the strings it points to
    // share these 80 bytes, so the strings are readable only while the buffer lives.
    alignas(8) unsigned char buffer[80];
    DWORD needed = 0, returned = 0;
    ASSERT_TRUE(EnumPrintersA(PRINTER_ENUM_DEFAULT, nullptr, 5, buffer, sizeof buffer, &needed, &returned));
    ASSERT_EQ(returned, 1u);
    PRINTER_INFO_5A info;
    std::memcpy(&info, buffer, sizeof info);
    EXPECT_STREQ(info.pPrinterName, "Stand-in Printer");
    EXPECT_STREQ(info.pPortName, "LPT1:");
    EXPECT_GE(info.pPrinterName, reinterpret_cast<char*>(buffer + sizeof info));
    // 6 is "LPT1:" with its terminator; the string may end exactly at the end of the buffer.
    EXPECT_LE(info.pPortName + 6, reinterpret_cast<char*>(buffer + sizeof buffer));

    // A name that does not fit: refused with the size needed.
    standin::PrinterSettings long_name;
    long_name.name = std::string(60, 'P');
    standin::set_default_printer(long_name);
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_DEFAULT, nullptr, 5, buffer, sizeof buffer, &needed, &returned));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // 61 is the 60 letters and their terminator, 6 the port name with its own. These 67 bytes
    // leave only 13 of the 80 for the structure, too few for its two pointers and three DWORDs.
    EXPECT_EQ(needed, sizeof info + 61 + 6);

    // None at all: the enumeration succeeds with nothing.
    standin::remove_default_printer();
    // Preset to a wrong value, so the zero expected below must have been written by the call.
    returned = 7;
    EXPECT_TRUE(EnumPrintersA(PRINTER_ENUM_DEFAULT, nullptr, 5, buffer, sizeof buffer, &needed, &returned));
    EXPECT_EQ(returned, 0u);
}

TEST_F(Printing, PrinterDcReportsThePage) {
    standin::set_default_printer(small_printer());
    EXPECT_EQ(CreateDCA(nullptr, "Someone else's printer", nullptr, nullptr), nullptr);
    HDC dc = CreateDCA(nullptr, "Plotter", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 40);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 30);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 20);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 15);
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB, 0);
    EXPECT_TRUE(DeleteDC(dc));

    // The capability is read from a new DC, made after the changed settings became the default
    // printer.
    auto no_stretch = small_printer();
    no_stretch.stretch_dib = false;
    standin::set_default_printer(no_stretch);
    dc = CreateDCA(nullptr, "Plotter", nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB, 0);
    DeleteDC(dc);
    EXPECT_EQ(standin::live_objects("dc"), 0);
}

// A 3x2 DIB, rows from the top: red green blue / white black yellow.
constexpr uint32_t kPicture[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0x000000, 0xFFFF00}};

// Fills `header` and returns the matching pixel bytes. A row is 3 pixels of 3 bytes, 9 in all,
// padded to 12 because DIB rows end on a 4-byte boundary. A negative height marks the rows as
// stored from the top.
std::vector<unsigned char> picture_dib(bool top_down, BITMAPINFOHEADER* header) {
    *header = BITMAPINFOHEADER{};
    header->biSize = 40;
    header->biWidth = 3;
    header->biHeight = top_down ? -2 : 2;
    header->biPlanes = 1;
    header->biBitCount = 24;
    std::vector<unsigned char> bits(2 * 12, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Stored bottom-up, picture row 0 goes to offset 12 and row 1 to offset 0; top-down,
            // the two are the other way round.
            unsigned char* p = &bits[static_cast<size_t>((top_down ? y : 1 - y) * 12 + 3 * x)];
            // DIB pixels are stored blue, green, red, so red 0xFF0000 becomes 0, 0, 255.
            p[0] = kPicture[y][x] & 255, p[1] = kPicture[y][x] >> 8 & 255, p[2] = kPicture[y][x] >> 16;
        }
    return bits;
}

TEST_F(Printing, PagesCollectWhatIsStretchedOntoThemAndEndDocPrints) {
    standin::set_default_printer(small_printer());
    HDC dc = CreateDCA(nullptr, "Plotter", nullptr, nullptr);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    BITMAPINFOHEADER header;
    // Both rounds draw on the same DC, which shows that it can start another document after
    // EndDoc. The printed documents add up: one after the first round, two after the second.
    for (bool top_down : {false, true}) {
        SCOPED_TRACE(top_down ? "top-down" : "bottom-up");
        const std::vector<unsigned char> bits = picture_dib(top_down, &header);
        // The header alone can stand for a BITMAPINFO, as a 24-bit DIB with biClrUsed 0 has no
        // colour table to read.
        const auto* bmi = reinterpret_cast<const BITMAPINFO*>(&header);
        EXPECT_EQ(StretchDIBits(dc, 0, 0, 3, 2, 0, 0, 3, 2, bits.data(), bmi, DIB_RGB_COLORS, SRCCOPY), 0);  // no page
        ASSERT_GT(StartDocA(dc, &doc), 0);
        ASSERT_GT(StartPage(dc), 0);
        // The whole picture doubled at (5, 4); then its top row alone (origin row 1 from the bottom,
        // whichever way the rows are stored), tripled in width, at (30, 20), cut off by the page edge.
        EXPECT_GT(StretchDIBits(dc, 5, 4, 6, 4, 0, 0, 3, 2, bits.data(), bmi, DIB_RGB_COLORS, SRCCOPY), 0);
        // Two source pixels, green and blue, spread over 12 columns, 6 each: green at 30 to 35,
        // blue from 36. Only columns up to 39 exist on the page.
        EXPECT_GT(StretchDIBits(dc, 30, 20, 12, 1, 1, 1, 2, 1, bits.data(), bmi, DIB_RGB_COLORS, SRCCOPY), 0);
        EXPECT_GT(EndPage(dc), 0);
        ASSERT_GT(StartPage(dc), 0);  // a second page, left blank and ended by EndDoc
        EXPECT_GT(EndDoc(dc), 0);

        const auto documents = standin::printed_documents();
        ASSERT_EQ(documents.size(), top_down ? 2u : 1u);
        const auto& pages = documents.back().pages;
        EXPECT_EQ(documents.back().printer, "Plotter");
        ASSERT_EQ(pages.size(), 2u);
        ASSERT_EQ(pages[0].width, 40);
        ASSERT_EQ(pages[0].height, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                uint32_t expected = 0xFFFFFF;
                // Each source pixel covers a 2x2 square: page point (7, 6) gives row 1, column 1,
                // which is black.
                if (x >= 5 && x < 11 && y >= 4 && y < 8) expected = kPicture[(y - 4) / 2][(x - 5) / 2];
                // Column 35 gives index 1, green; column 36 gives index 2, blue.
                if (x >= 30 && y == 20) expected = kPicture[0][1 + (x - 30) / 6];
                ASSERT_EQ(pages[0].at(x, y), expected) << x << "," << y;
            }
        EXPECT_EQ(pages[1].pixels, std::vector<uint32_t>(40 * 30, 0xFFFFFF));
    }
    DeleteDC(dc);
}

TEST_F(Printing, DocumentOfADeletedDcNeverPrints) {
    HDC dc = CreateDCA(nullptr, "Stand-in Printer", nullptr, nullptr);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    ASSERT_GT(StartDocA(dc, &doc), 0);
    // The refused second start leaves the first document open, so the page below still belongs to
    // it.
    EXPECT_EQ(StartDocA(dc, &doc), SP_ERROR);  // one document at a time
    StartPage(dc);
    DeleteDC(dc);
    EXPECT_TRUE(standin::printed_documents().empty());
    // The handle is stale on purpose: calls on a deleted DC must answer SP_ERROR.
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
}

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
    void TearDown() override { standin::reset(); }

    // Returns an unlocked block owned by the caller, until SetClipboardData accepts it. A moveable
    // block has to be locked to get an address to copy to. Pass at least one byte.
    static HGLOBAL block_of(const std::vector<unsigned char>& bytes) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        return block;
    }
};

TEST_F(Clipboard, DataSetOnItIsItsUntilEmptied) {
    // The baseline for the last check, which then proves that each block made here was freed, by
    // the test or by the clipboard.
    const int globals = standin::live_objects("global");
    HGLOBAL refused = block_of({1});
    EXPECT_EQ(SetClipboardData(CF_DIB, refused), nullptr) << "not open";
    EXPECT_EQ(GlobalSize(refused), 1u) << "a refused block stays the caller's";
    GlobalFree(refused);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(standin::clipboard_open());
    HGLOBAL first = block_of({1, 2, 3});
    EXPECT_EQ(SetClipboardData(CF_DIB, first), first);
    EXPECT_EQ(GetClipboardData(CF_DIB), first);
    EXPECT_EQ(GetClipboardData(CF_PALETTE), nullptr);
    HGLOBAL second = block_of({4, 5});
    SetClipboardData(CF_DIB, second);  // replaces and frees the first
    // A size of 0 is how the freed handle is recognised.
    EXPECT_EQ(GlobalSize(first), 0u);
    PALETTEENTRY entries[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    // A LOGPALETTE laid out by hand: a 2-byte version, a 2-byte count, then 4 bytes per entry, 12
    // in all. Low bytes come first, so the 3 at index 1 makes version 0x300 and the 2 at index 2
    // the count.
    std::vector<unsigned char> lp(4 + sizeof entries);
    lp[1] = 3, lp[2] = 2;
    std::memcpy(&lp[4], entries, sizeof entries);
    // No handle is kept, since the clipboard owns the palette from here on; emptying it must
    // delete the palette.
    SetClipboardData(CF_PALETTE, CreatePalette(reinterpret_cast<LOGPALETTE*>(lp.data())));
    EXPECT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(standin::clipboard_bytes(CF_DIB), (std::vector<unsigned char>{4, 5}));
    EXPECT_EQ(standin::clipboard_formats(), (std::vector<UINT>{CF_DIB, CF_PALETTE}));
    ASSERT_EQ(standin::clipboard_palette().size(), 2u);
    EXPECT_EQ(standin::clipboard_palette()[1].peBlue, 6);
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr) << "closed";
    EXPECT_FALSE(EmptyClipboard()) << "closed";

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    CloseClipboard();
    EXPECT_TRUE(standin::clipboard_formats().empty());
    EXPECT_EQ(standin::live_objects("palette"), 0);
    EXPECT_EQ(standin::live_objects("global"), globals);
}

TEST_F(Clipboard, AnotherProgramCanHoldItOrFillIt) {
    const int globals = standin::live_objects("global");
    standin::hold_clipboard(true);
    EXPECT_FALSE(OpenClipboard(nullptr));
    standin::hold_clipboard(false);
    // Puts data there without the test opening the clipboard, as if another program had copied it.
    standin::set_clipboard_bytes(CF_DIB, {9, 8, 7});
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE block = GetClipboardData(CF_DIB);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 3u);
    EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(block))[2], 7);
    // The block is only unlocked, not freed: it still belongs to the clipboard, and the reset
    // below must release it.
    GlobalUnlock(block);
    CloseClipboard();
    standin::reset();
    EXPECT_EQ(standin::live_objects("global"), globals) << "the reset machine's clipboard holds nothing";
}

}  // namespace
