// How Tintfold and Tintpair put a finished image in place of an existing output, at the moments a
// program run cannot stop at: a write failing after the image's first bytes, a copy failing part way.
#include "palette_files.h"

#include <KTWIN.H>
#include <gtest/gtest.h>
#include <standin.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace palette_tool;

const char kEarlier[] = "earlier contents";

class PaletteOutput : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        dir = fs::path(::testing::TempDir()) / ("kt_palette_output_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        input_name = (dir / "in.bmp").string();
        make_input(300, 300);  // more than one copying chunk of output
        output_name = (dir / "out.bmp").string();
    }
    void TearDown() override {
        standin::clear_failures();
        fs::remove_all(dir);
    }

    // A 256-colour BMP drawn and written by the library.
    void make_input(int width, int height) {
        kt_vbinit();
        const int handle = kt_vballoc(width, height);
        kt_vbopen(handle);
        unsigned char palette[768];
        for (int i = 0; i < 768; ++i) palette[i] = static_cast<unsigned char>(i * 7);
        kt_setdacs(0, 256, palette);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                kt_setcolor((x * 3 + y * 5) & 0xFF);
                kt_putpixel(x, y);
            }
        ASSERT_EQ(kt_makebmp(0, width - 1, 0, height - 1, 8, input_name.c_str()), 0);
        kt_vbclose();
        kt_vbfree(handle);
        kt_vbfin();
    }

    void make_output(mode_t mode, bool second_name) {
        std::ofstream(output_name) << kEarlier;
        ::chmod(output_name.c_str(), mode);
        if (second_name) fs::create_hard_link(output_name, dir / "second.bmp");
    }

    // Tintfold's run, from its checks to its end; what it printed.
    std::string fold(bool* written = nullptr) {
        Input input;
        Output output;
        EXPECT_TRUE(check_input(input_name, input));
        EXPECT_TRUE(check_output(output_name, output));
        const int handle = open_buffer(input_name, input);
        EXPECT_TRUE(show_input(input_name, input, 0));
        ::testing::internal::CaptureStdout();
        const bool done = write_output(output, input, kt_getmaxx(), kt_getmaxy());
        std::fflush(stdout);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        close_buffer(handle);
        if (written) *written = done;
        return printed;
    }

    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static mode_t mode_of(const fs::path& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 0777;
    }

    fs::path dir;
    std::string input_name, output_name;
};

// The file the image is written into beside the output takes the output's permissions before any of
// the image goes in, whether it will take the output's name or be copied into it. Its removal is
// made to fail here, so that it stays to be looked at.
TEST_F(PaletteOutput, TheImageIsPrivateBeforeAnyOfItIsWritten) {
    for (bool second_name : {false, true}) {
        SCOPED_TRACE(second_name ? "copied in" : "moved");
        fs::remove_all(dir / "~tint0.tmp");
        fs::remove_all(dir / "second.bmp");
        make_output(0600, second_name);
        standin::fail_call("WriteFile", 2);
        standin::fail_call("DeleteFileA", 1);
        bool written = true;
        EXPECT_EQ(fold(&written), "Unable to write output file: " + output_name + "\n");
        EXPECT_FALSE(written);
        standin::clear_failures();
        const fs::path temp = dir / "~tint0.tmp";
        ASSERT_TRUE(fs::exists(temp));
        EXPECT_GT(fs::file_size(temp), 0u);
        EXPECT_EQ(mode_of(temp), 0600u);
        EXPECT_EQ(contents(output_name), kEarlier);
    }
}

// An output with a second name is written into. A failure before the first byte reaches it keeps it
// as it was; a failure after that says that it is now incomplete. Either way the complete image
// beside it goes.
TEST_F(PaletteOutput, ACopyIntoTheOutputThatFailsSaysWhatBecameOfIt) {
    make_output(0644, true);
    standin::clear_calls();
    bool written = false;
    EXPECT_EQ(fold(&written), "");
    ASSERT_TRUE(written);
    const std::string image = contents(output_name);
    EXPECT_EQ(contents(dir / "second.bmp"), image);
    const int writes = standin::call_count("WriteFile");
    const int chunks = static_cast<int>((image.size() + 65535) / 65536);
    ASSERT_GE(chunks, 2);
    const std::string failed = "Unable to write output file: " + output_name + "\n" +
                               "Access is denied.\n";
    struct Case {
        const char* what;
        int failing_write;  // counted from the run's first
        std::string printed, left;  // left empty: part of the image
    };
    const Case cases[] = {
        {"the first copied chunk", writes - chunks + 1, failed, kEarlier},
        {"the last copied chunk", writes, failed + "The output file is now incomplete.\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(output_name, std::ios::trunc) << kEarlier;
        standin::fail_call("WriteFile", c.failing_write);
        EXPECT_EQ(fold(), c.printed);
        standin::clear_failures();
        const std::string left = contents(output_name);
        if (c.left.empty()) {
            EXPECT_NE(left, image);
        } else {
            EXPECT_EQ(left, c.left);
        }
        EXPECT_EQ(contents(dir / "second.bmp"), left);
        EXPECT_FALSE(fs::exists(dir / "~tint0.tmp"));
    }
}

}  // namespace
