// KERNEL: system version, last error, global memory (the clock is in tick_clock.cpp).
#include "machine.h"

#include <cstring>
#include <new>

namespace standin {
namespace {

struct GlobalBlock : Object {
    static constexpr Kind kKind = Kind::Global;
    GlobalBlock(size_t n, bool zero) : Object(kKind), size(n), bytes(new (std::nothrow) unsigned char[n ? n : 1]) {
        if (zero && bytes) std::memset(bytes.get(), 0, n ? n : 1);
    }
    size_t size;  // exactly what was asked for, so an overrun is an overrun
    std::unique_ptr<unsigned char[]> bytes;
    int locks = 0;
};

DWORD last_error = 0;

}  // namespace
}  // namespace standin

using namespace standin;

extern "C" {

DWORD WINAPI GetVersion(void) {
    enter("GetVersion");
    // 4.0 build 1381 on NT; 4.10 with bit 31 set on the 95 family.
    return machine().nt ? 0x05650004u : 0xC0000A04u;
}

DWORD WINAPI GetLastError(void) { return last_error; }

void WINAPI SetLastError(DWORD code) { last_error = code; }

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (enter("GlobalAlloc")) return nullptr;
    // A 32-bit Windows process has no block of 2 GiB or more; failure is a null handle, as there.
    if (bytes > 0x7FFFFFFFu) return nullptr;
    auto block = std::make_unique<GlobalBlock>(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!block->bytes) return nullptr;
    return to_handle<HGLOBAL>(add_object(std::move(block)));
}

LPVOID WINAPI GlobalLock(HGLOBAL mem) {
    GlobalBlock* b = find<GlobalBlock>(mem);
    if (!b) return nullptr;
    ++b->locks;
    return b->bytes.get();
}

BOOL WINAPI GlobalUnlock(HGLOBAL mem) {
    GlobalBlock* b = find<GlobalBlock>(mem);
    if (!b || b->locks == 0) return FALSE;
    return --b->locks > 0;
}

SIZE_T WINAPI GlobalSize(HGLOBAL mem) {
    GlobalBlock* b = find<GlobalBlock>(mem);
    return b ? b->size : 0;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL mem) {
    if (!find<GlobalBlock>(mem)) return mem;
    remove_object(mem);
    return nullptr;
}

BOOL WINAPI SetKeyboardState(LPBYTE state) {
    enter("SetKeyboardState");
    if (!state) return FALSE;
    std::memcpy(machine().keyboard, state, 256);
    return TRUE;
}

BOOL WINAPI GetKeyboardState(LPBYTE state) {
    if (!state) return FALSE;
    std::memcpy(state, machine().keyboard, 256);
    return TRUE;
}

}  // extern "C"
