// The library's version: 6.03.
#include "state.h"

extern "C" {

int KT_API kt_version(int* major, int* minor) {
    if (major) *major = 6;
    if (minor) *minor = 3;
    return 0;
}

}  // extern "C"
