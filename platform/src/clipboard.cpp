// USER: the clipboard. One clipboard for the machine; this program opens it, and another program
// may hold it (hold_clipboard). What is set on it belongs to it until it is emptied.
#include "gdi.h"

#include <cstring>
#include <map>

namespace standin {
namespace {

// Keeps one process-wide clipboard as a map from format to handle and offers it both through the
// Windows calls and through helper functions that read or fill it directly. A program opens it,
// empties it, sets or gets data and closes it; the Windows calls that touch data fail while it is
// closed, whereas the helpers skip that check. Handles in the map are owned by it and freed when
// replaced, emptied or reset.
struct Clipboard {
    bool open = false;
    HWND owner = nullptr;
    bool held_elsewhere = false;
    std::map<UINT, HANDLE> data;
};

Clipboard& clipboard() {
    static Clipboard c;
    return c;
}

// Bitmaps and palettes are GDI objects and other formats are global memory blocks, so this choice
// decides how a handle is checked, freed and read.
bool is_gdi_format(UINT format) { return format == CF_BITMAP || format == CF_PALETTE; }

void release(UINT format, HANDLE data) {
    if (is_gdi_format(format)) DeleteObject(data);
    else GlobalFree(data);
}

void release_all() {
    Clipboard& c = clipboard();
    for (const auto& [format, data] : c.data) release(format, data);
    c.data.clear();
}

void put(UINT format, HANDLE data) {
    auto& held = clipboard().data;
    auto it = held.find(format);
    if (it != held.end()) {
        // Setting the handle already stored under this format must not free it, or the map would
        // keep a dead handle.
        if (it->second != data) release(format, it->second);
        it->second = data;
    } else {
        held.emplace(format, data);
    }
}

}  // namespace

void reset_clipboard() {
    release_all();
    // The handles are released first, because assigning a fresh Clipboard drops the map without
    // freeing what it held.
    clipboard() = Clipboard{};
}

void hold_clipboard(bool held) { clipboard().held_elsewhere = held; }

bool clipboard_open() { return clipboard().open; }

std::vector<UINT> clipboard_formats() {
    std::vector<UINT> formats;
    for (const auto& entry : clipboard().data) formats.push_back(entry.first);
    return formats;
}

std::vector<unsigned char> clipboard_bytes(UINT format) {
    auto& held = clipboard().data;
    auto it = held.find(format);
    // A GDI handle has no global memory to lock, so those formats give an empty result, as an
    // absent one does.
    if (it == held.end() || is_gdi_format(format)) return {};
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(it->second));
    if (!bytes) return {};
    std::vector<unsigned char> copy(bytes, bytes + GlobalSize(it->second));
    GlobalUnlock(it->second);
    return copy;
}

void set_clipboard_bytes(UINT format, const std::vector<unsigned char>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block) return;
    if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    put(format, block);
}

std::vector<PALETTEENTRY> clipboard_palette() {
    auto& held = clipboard().data;
    auto it = held.find(CF_PALETTE);
    Palette* p = it == held.end() ? nullptr : find<Palette>(it->second);
    return p ? p->entries : std::vector<PALETTEENTRY>{};
}

}  // namespace standin

using namespace standin;

extern "C" {

BOOL WINAPI OpenClipboard(HWND owner) {
    if (enter("OpenClipboard")) return FALSE;
    Clipboard& c = clipboard();
    // The same owner may open it again while it is open; a different owner is refused until
    // CloseClipboard.
    if (c.held_elsewhere || (c.open && c.owner != owner)) return FALSE;
    c.open = true;
    c.owner = owner;
    return TRUE;
}

BOOL WINAPI CloseClipboard(void) {
    enter("CloseClipboard");
    Clipboard& c = clipboard();
    if (!c.open) return FALSE;
    c.open = false;
    c.owner = nullptr;
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
    if (enter("EmptyClipboard") || !clipboard().open) return FALSE;
    release_all();
    return TRUE;
}

// The clipboard takes the data over; a refused call leaves it with the caller.
HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
    if (enter("SetClipboardData") || !clipboard().open || !data) return nullptr;
    // A handle is checked by its kind before ownership passes: a GDI handle must name a known
    // object, a memory block must have a size above zero.
    if (is_gdi_format(format) ? !find_object(data) : !GlobalSize(data)) return nullptr;
    put(format, data);
    return data;
}

HANDLE WINAPI GetClipboardData(UINT format) {
    if (enter("GetClipboardData") || !clipboard().open) return nullptr;
    auto& held = clipboard().data;
    auto it = held.find(format);
    // The handle stays owned by the clipboard, so the caller must not free it.
    return it == held.end() ? nullptr : it->second;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) { return clipboard().data.count(format) ? TRUE : FALSE; }

}  // extern "C"
