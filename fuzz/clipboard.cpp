#include "entries.h"
#include "still_images.h"

#include <KTWIN.H>
#include <standin.h>

namespace fuzzing {

void clipboard(const uint8_t* data, size_t size) {
    Machine machine;
    const Bytes dib(data, data + size);
    constexpr int w = kBufferWidth, h = kBufferHeight;
    for (const Depth& depth : all_depths()) {
        if (!machine.open_buffer(depth, w, h)) continue;
        // Another program's DIB, in a block of exactly its size.
        standin::set_clipboard_bytes(CF_DIB, dib);
        kt_clip2vb(0, w - 1, 0, h - 1, 2);      // the whole buffer; the clipboard keeps the DIB
        kt_clip2vb(5, 20, 3, 12, 3);            // a region inside; the palette stays too
        kt_clip2vb(-4, w + 3, -2, h + 5, 0);    // past every edge; the clipboard is emptied
        kt_clip2vb(0, w - 1, 0, h - 1, 0);      // nothing left on it
    }
}

}  // namespace fuzzing
