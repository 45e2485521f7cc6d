#include "entries.h"
#include "harness.h"

#include <KTWIN.H>
#include <standin.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The two programs' own main functions, built under these names beside the entry.
int tintfold_main(int argc, char** argv);
int tintpair_main(int argc, char** argv);

namespace fuzzing {
namespace {

// The utilities draw and write the whole picture a header declares, whatever the file holds: that
// work is theirs by design and grows with the declared size. Every picture is read and checked, but
// the machine here holds no bitmap larger than this, so that a larger one takes the utilities'
// path for a buffer they cannot have and the input stays within its time.
constexpr int64_t kMostPixels = 1024 * 1024;

bool small_picture(const std::string& name) {
    unsigned char header[128];
    int width = 0, height = 0;
    if (kt_bmphead(name.c_str(), header) == 0)
        kt_bmpsize(header, &width, &height);
    else if (kt_pcxhead(name.c_str(), header) == 0)
        kt_pcxsize(header, &width, &height);
    return std::llabs(int64_t{width} * height) <= kMostPixels;
}

}  // namespace

void palette(const uint8_t* data, size_t size) {
    standin::reset();
    // The programs tell BMP from PCX by the header, never by the name.
    std::string input = write_scratch("input.img", data, size);
    if (!small_picture(input)) standin::fail_always("CreateDIBSection");
    std::string output = scratch_dir() + "/output.img";
    std::string fold = "Tintfold", pair = "Tintpair";
    char* fold_args[] = {fold.data(), input.data(), output.data(), nullptr};
    tintfold_main(3, fold_args);
    std::remove(output.c_str());
    char* pair_args[] = {pair.data(), input.data(), input.data(), output.data(), nullptr};
    tintpair_main(4, pair_args);
    std::remove(output.c_str());
    // What the programs hold when they end is the system's to free, as at any program's end.
    standin::reset();
}

}  // namespace fuzzing
