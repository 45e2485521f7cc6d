// A libFuzzer target: every input goes through the entry the build names (FUZZ_ENTRY).
#include "entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FUZZ_ENTRY(data, size);
    return 0;
}
