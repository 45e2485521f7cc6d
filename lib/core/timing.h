// Busy waiting on the system tick count, shared by the timing functions and the display-mode changes.
#pragma once

#include <cstdint>

namespace kt {

// Polls the tick count until the given milliseconds have passed, adding up the time across the
// count's 49.7-day wrap; never yields the processor.
void busy_wait(uint64_t milliseconds);

}  // namespace kt
