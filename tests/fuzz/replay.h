// Replays every committed fuzz finding of a reader (fuzz/regressions/<reader>/) through the entry
// its fuzz target runs, so that what a fuzzer once found stays mended. A finding that breaks the
// reader again is caught by the sanitizers here as it was by the fuzzer.
//
// fuzz/known/<reader>/ holds findings in readers being reworked elsewhere; they are not replayed
// until they are mended and moved to fuzz/regressions/.
#pragma once

#include <entries.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzz_replay {

struct Reader {
    std::string name;
    void (*entry)(const uint8_t*, size_t);
};

inline std::string reader_name(const ::testing::TestParamInfo<Reader>& info) { return info.param.name; }

inline std::vector<std::filesystem::path> findings_of(const std::string& reader) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(FUZZ_REGRESSIONS) / reader, error))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

class Replay : public ::testing::TestWithParam<Reader> {};

TEST_P(Replay, CommittedFindingsRunThrough) {
    const std::vector<std::filesystem::path> files = findings_of(GetParam().name);
    if (files.empty()) GTEST_SKIP() << "no findings of " << GetParam().name;
    for (const auto& file : files) {
        // Named before it runs: a finding that is back ends the process in the sanitizer's report.
        std::fprintf(stderr, "replaying %s\n", file.c_str());
        std::ifstream in(file, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        GetParam().entry(bytes.data(), bytes.size());
    }
}

}  // namespace fuzz_replay
