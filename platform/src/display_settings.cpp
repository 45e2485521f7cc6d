// USER: display settings over the machine's list of display modes (the one DirectDraw's
// SetDisplayMode accepts). A change without CDS_UPDATEREGISTRY is temporary: the mode the display
// had before it is the registry's, restored by a change without a mode.
#include "ddraw_objects.h"

#include <standin.h>

#include <cstddef>
#include <optional>

namespace standin {
namespace {

// The fields of the record Windows NT 4 and 95 know, up to and including the display frequency.
constexpr WORD kSmallestDevmode = offsetof(DEVMODEA, dmDisplayFrequency) + sizeof(DWORD);

struct Mode {
    int width, height, bits;  // bits as the machine keeps them: 15 for a 5-5-5 display
};

struct DisplaySettings {
    std::optional<Mode> registry;  // set while a temporary change is in force
    std::vector<DisplayChange> changes;
};

DisplaySettings& settings() {
    static DisplaySettings s;
    return s;
}

Mode current_mode() { return {machine().width, machine().height, machine().bits}; }

int reported_bits(int bits) { return bits == 15 ? 16 : bits; }

void set_mode(const Mode& m) { set_display(m.width, m.height, m.bits); }

LONG record(DisplayChange change) {
    settings().changes.push_back(change);
    return change.result;
}

void describe(const Mode& m, DEVMODEA* out) {
    out->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
    out->dmBitsPerPel = static_cast<DWORD>(reported_bits(m.bits));
    out->dmPelsWidth = static_cast<DWORD>(m.width);
    out->dmPelsHeight = static_cast<DWORD>(m.height);
    out->dmDisplayFlags = 0;
    out->dmDisplayFrequency = 60;
}

}  // namespace

void reset_display_settings() { settings() = DisplaySettings{}; }

std::vector<DisplayChange> display_changes() { return settings().changes; }

}  // namespace standin

using namespace standin;

extern "C" {

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    long failure = 0;
    bool failed = enter("ChangeDisplaySettingsA", &failure);
    DisplayChange change{mode == nullptr, 0, 0, 0, flags, DISP_CHANGE_SUCCESSFUL};
    if (failed) {
        change.result = static_cast<LONG>(failure);
        return record(change);
    }
    DisplaySettings& s = settings();
    if (!mode) {
        if (s.registry) set_mode(*s.registry);
        s.registry.reset();
        return record(change);
    }
    if (mode->dmSize < kSmallestDevmode) {
        change.result = DISP_CHANGE_BADPARAM;
        return record(change);
    }
    // Fields the record leaves out keep their present values.
    Mode now = current_mode();
    change.width = (mode->dmFields & DM_PELSWIDTH) ? static_cast<int>(mode->dmPelsWidth) : now.width;
    change.height = (mode->dmFields & DM_PELSHEIGHT) ? static_cast<int>(mode->dmPelsHeight) : now.height;
    change.bits = (mode->dmFields & DM_BITSPERPEL) ? static_cast<int>(mode->dmBitsPerPel) : reported_bits(now.bits);
    const DisplayMode* found = nullptr;
    for (const DisplayMode& m : dx_settings().modes)
        if (m.width == change.width && m.height == change.height && m.bits == change.bits) {
            found = &m;
            break;
        }
    if (!found) {
        change.result = DISP_CHANGE_BADMODE;
        return record(change);
    }
    if (flags & CDS_TEST) return record(change);
    if (flags & CDS_UPDATEREGISTRY) s.registry.reset();
    else if (!s.registry) s.registry = now;
    set_mode({found->width, found->height, found->bits == 16 && found->rgb555 ? 15 : found->bits});
    return record(change);
}

// Only the one display (device NULL). The record must be at least the size NT 4 and 95 know;
// nothing past its fields of that size is written.
BOOL WINAPI EnumDisplaySettingsA(LPCSTR device, DWORD index, DEVMODEA* mode) {
    if (enter("EnumDisplaySettingsA") || device || !mode || mode->dmSize < kSmallestDevmode) return FALSE;
    const auto& modes = dx_settings().modes;
    if (index == ENUM_CURRENT_SETTINGS) {
        describe(current_mode(), mode);
    } else if (index == ENUM_REGISTRY_SETTINGS) {
        describe(settings().registry.value_or(current_mode()), mode);
    } else if (index < modes.size()) {
        const DisplayMode& m = modes[index];
        describe({m.width, m.height, m.bits}, mode);
    } else {
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
