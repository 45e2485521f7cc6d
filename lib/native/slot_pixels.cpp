// Buffers' pixels in the native variant: a DIB section's bits, stored bottom-up, need no lock.
#include "image/slot_pixels.h"

namespace kt {

SlotHold::SlotHold(int source, int dest) : source_handle_(source), dest_handle_(dest) {
    auto rows_of = [](int handle) {
        const BufferSlot& slot = buffers[handle];
        auto* bits = reinterpret_cast<unsigned char*>(slot.surface);
        const ptrdiff_t pitch = slot.pitch;
        return SlotRows{bits + (static_cast<ptrdiff_t>(slot.height) - 1) * pitch, -pitch};
    };
    source_ = rows_of(source);
    dest_ = rows_of(dest);
    held_ = true;
}

SlotHold::~SlotHold() = default;

}  // namespace kt
