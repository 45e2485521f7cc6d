// DirectX variant: the primary surface can be lost (another application took the display). The
// operations on it that notice restore it and try again, a bounded number of times.
#pragma once

#include "directdraw_state.h"

namespace kt {

constexpr int kLostRetries = 3;

// Runs an operation on the primary surface; while it reports DDERR_SURFACELOST and retries are
// left, restores the primary surface and runs it again. Returns the last result.
template <class Operation>
HRESULT retry_lost(Operation operation) {
    HRESULT result = operation();
    for (int i = 0; i < kLostRetries && result == DDERR_SURFACELOST; ++i) {
        with_generation([](auto g) { as<typename decltype(g)::Surface>(dd.primary)->Restore(); });
        result = operation();
    }
    return result;
}

}  // namespace kt
