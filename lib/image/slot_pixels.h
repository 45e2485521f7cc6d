// Pixels of buffers named by handle, for the copies between buffers. These take the buffers'
// memory directly, outside the active buffer's lock bracket and its nesting count: the DirectX
// variant locks the surfaces itself (slot_pixels.dx.cpp), the native variant addresses the DIB
// section's pixels (native/slot_pixels.cpp).
#pragma once

#include "core/state.h"

#include <ddraw.h>

#include <cstddef>
#include <cstdint>

namespace kt {

// A buffer's rows addressed top-down (y = 0 is the top row) whatever order they are stored in.
struct SlotRows {
    unsigned char* row0 = nullptr;
    ptrdiff_t step = 0;  // bytes from one row to the row below it
    unsigned char* row(int64_t y) const { return row0 + static_cast<ptrdiff_t>(y) * step; }
};

// Holds the pixels of a source and a destination buffer (one hold when both are the same buffer)
// for the lifetime of the object. When either cannot be held, neither is and the object is false.
class SlotHold {
public:
    SlotHold(int source, int dest);
    ~SlotHold();
    SlotHold(const SlotHold&) = delete;
    SlotHold& operator=(const SlotHold&) = delete;
    explicit operator bool() const { return held_; }
    const SlotRows& source() const { return source_; }
    const SlotRows& dest() const { return dest_; }

private:
    int source_handle_, dest_handle_;
    SlotRows source_, dest_;
    bool held_ = false;
};

// DirectX variant: true when buffer copies go through DirectDraw's blits (kt_ddsetblt).
bool blitting_on();

// DirectX variant: blits between buffers whose handles name surfaces. The destination rectangle
// starts at (x, y) and is the source rectangle's size; keyed blits skip the source's colour key.
// The result is DirectDraw's, which callers need not examine.
HRESULT blit_between(int source, int dest, DWORD x, DWORD y, RECT* source_rect, bool keyed);

// DirectX variant: the source colour key of a buffer's surface (DDCKEY_SRCBLT); no value removes it.
HRESULT set_source_key(int handle, const DDCOLORKEY* key);

}  // namespace kt
