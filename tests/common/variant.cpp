// The variant a test compiled once for both variants is linked with (kt_test in tests/CMakeLists.txt).
#include <core/state.h>

namespace kt {
const bool kDirectX = KT_DIRECTX != 0;
}
