// How Tintfold and Tintpair put a finished image into their output, at the moments a program run
// cannot stop at: a write failing after the image's first bytes, a copy or a reservation failing.
#include "palette_files.h"

#include <KTWIN.H>
#include <gtest/gtest.h>
#include <standin.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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
        fs::create_directories(dir / "tmp");
        const char* tmpdir = std::getenv("TMPDIR");
        if (tmpdir) saved_tmpdir = tmpdir;
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        input_name = (dir / "in.bmp").string();
        make_input(300, 300);  // more than one copying chunk of output
        output_name = (dir / "out.bmp").string();
    }
    void TearDown() override {
        standin::clear_failures();
        if (saved_tmpdir.empty()) ::unsetenv("TMPDIR");
        else ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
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

    // An output with a second name, shorter than any image unless given more.
    void make_output(const std::string& earlier = kEarlier) {
        std::ofstream(output_name, std::ios::trunc) << earlier;
        if (!fs::exists(dir / "second.bmp")) fs::create_hard_link(output_name, dir / "second.bmp");
    }

    // Tintfold's run, from its checks to its end; what it printed.
    std::string fold(const std::string& output = std::string(), bool* written = nullptr) {
        Input input;
        Output out;
        EXPECT_TRUE(check_input(input_name, input));
        EXPECT_TRUE(check_output(output.empty() ? output_name : output, out));
        const int handle = open_buffer(input_name, input);
        EXPECT_TRUE(show_input(input_name, input, 0));
        ::testing::internal::CaptureStdout();
        const bool done = write_output(out, input, kt_getmaxx(), kt_getmaxy());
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
    size_t temporaries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir / "tmp"), {})); }

    fs::path dir;
    std::string input_name, output_name, saved_tmpdir;
};

// The image is written into a file of the user's own in the temporary folder, private before any of
// it is there. Its removal is made to fail here, so that it stays to be looked at.
TEST_F(PaletteOutput, TheImageIsPrivateBeforeAnyOfItIsWritten) {
    make_output();
    standin::fail_call("WriteFile", 2);
    standin::fail_call("DeleteFileA", 1);
    bool written = true;
    EXPECT_EQ(fold(std::string(), &written), "Unable to write output file: " + output_name + "\nAccess is denied.\n");
    EXPECT_FALSE(written);
    standin::clear_failures();
    ASSERT_EQ(temporaries(), 1u);
    const fs::path temp = fs::directory_iterator(dir / "tmp")->path();
    EXPECT_GT(fs::file_size(temp), 0u);
    struct stat st {};
    ::stat(temp.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(contents(output_name) == kEarlier);
}

// The output's space is taken before any of it changes, and a space taken for nothing is given back:
// a failure before the first byte of the image reaches the output leaves it as it was, to its
// length; a failure after that says that it is now incomplete. The image in the temporary folder
// goes either way, and the output's second name always shows what the output holds.
TEST_F(PaletteOutput, ACopyIntoTheOutputThatFailsSaysWhatBecameOfIt) {
    make_output();
    standin::clear_calls();
    bool written = false;
    EXPECT_EQ(fold(std::string(), &written), "");
    ASSERT_TRUE(written);
    const std::string image = contents(output_name);
    EXPECT_TRUE(contents(dir / "second.bmp") == image);
    const int writes = standin::call_count("WriteFile");
    const int chunks = static_cast<int>((image.size() + 65535) / 65536);
    ASSERT_GE(chunks, 2);
    const std::string failed = "Unable to write output file: " + output_name + "\n";
    const std::string denied = failed + "Access is denied.\n";
    const std::string incomplete = denied + "The output file is now incomplete.\n";
    const std::string longer(image.size() + 100, 'x');
    struct Case {
        const char* what;
        std::string earlier;
        const char* call;
        int nth;  // counted from the run's first
        std::string printed;
        bool kept;  // else part of the image is in the output
    };
    const Case cases[] = {
        {"the space cannot be taken", kEarlier, "SetEndOfFile", 1, denied, true},
        {"the first copied chunk", kEarlier, "WriteFile", writes - chunks + 1, denied, true},
        {"the last copied chunk", kEarlier, "WriteFile", writes, incomplete, false},
        {"a longer output cannot be cut", longer, "SetEndOfFile", 1, incomplete, false},
        {"a longer output is cut", longer, "", 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_output(c.earlier);
        if (*c.call) standin::fail_call(c.call, c.nth);
        EXPECT_EQ(fold(), c.printed);
        standin::clear_failures();
        const std::string left = contents(output_name);
        EXPECT_EQ(left == c.earlier, c.kept);
        EXPECT_EQ(left == image, c.printed.empty());
        EXPECT_TRUE(contents(dir / "second.bmp") == left);
        EXPECT_EQ(temporaries(), 0u);
    }
}

// An output the run made is removed again when its image cannot be completed, by the file a link
// led to, and the link stays; nothing is said of an incomplete output the user never had.
TEST_F(PaletteOutput, AnOutputMadeByAFailedRunIsRemoved) {
    fs::create_directories(dir / "sub");
    fs::create_symlink("sub/new.bmp", dir / "link.bmp");
    standin::clear_calls();
    EXPECT_EQ(fold((dir / "plain.bmp").string()), "");
    const int writes = standin::call_count("WriteFile");
    for (const std::string name : {"plain.bmp", "link.bmp"}) {
        SCOPED_TRACE(name);
        const std::string output = (dir / name).string();
        fs::remove(dir / "plain.bmp");
        standin::fail_call("WriteFile", writes);
        EXPECT_EQ(fold(output), "Unable to write output file: " + output + "\nAccess is denied.\n");
        standin::clear_failures();
        EXPECT_FALSE(fs::exists(dir / "plain.bmp"));
        EXPECT_FALSE(fs::exists(dir / "sub" / "new.bmp"));
        EXPECT_TRUE(fs::is_symlink(dir / "link.bmp"));
        EXPECT_EQ(temporaries(), 0u);
    }
}

// A file the output's name was linked to between the look for it and the open that would make it
// was not made by this run: a run that fails keeps it, and its bytes.
TEST_F(PaletteOutput, AFileLinkedInMeanwhileIsNotRemoved) {
    std::ofstream(dir / "victim") << "another file";
    fs::create_symlink("victim", dir / "link.bmp");
    const std::string output = (dir / "link.bmp").string();
    standin::clear_calls();
    EXPECT_EQ(fold(output), "");
    const int opens = standin::call_count("CreateFileA");  // the output's open is the last
    const int chunks = static_cast<int>((contents(output).size() + 65535) / 65536);
    const int first_copied = standin::call_count("WriteFile") - chunks + 1;
    std::ofstream(dir / "victim", std::ios::trunc) << "another file";
    standin::fail_call("CreateFileA", opens, ERROR_FILE_NOT_FOUND);  // as if the link were not yet there
    standin::fail_call("WriteFile", first_copied);
    EXPECT_EQ(fold(output), "Unable to write output file: " + output + "\nAccess is denied.\n");
    standin::clear_failures();
    EXPECT_TRUE(contents(dir / "victim") == "another file");
    EXPECT_TRUE(fs::is_symlink(dir / "link.bmp"));
    EXPECT_EQ(temporaries(), 0u);
}

}  // namespace
