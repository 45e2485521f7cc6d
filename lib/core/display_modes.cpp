// Changing and testing display modes. The system is given a moment before each request: the
// library waits 200 milliseconds on the tick count first (after the request, when the registry's
// mode is restored).
#include "state.h"
#include "timing.h"

#include <cstring>

namespace {

constexpr uint64_t kSettleMilliseconds = 200;
// The mode record as Windows NT 4 and 95 know it: the fields up to the display frequency.
constexpr WORD kModeRecordSize = 124;

DEVMODEA mode_record;

void prepare_record() {
    std::memset(&mode_record, 0, sizeof mode_record);
    mode_record.dmSize = kModeRecordSize;
    mode_record.dmDriverExtra = 0;
}

}  // namespace

extern "C" {

// bpp 0 restores the registry's mode. Otherwise a change the system refuses is tried once more,
// recorded in the registry; the result is the last attempt's.
int KT_API kt_modeset(int width, int height, int bpp, int flag) {
    if (bpp == 0) {
        LONG result = ChangeDisplaySettingsA(nullptr, 0);
        kt::busy_wait(kSettleMilliseconds);
        return result;
    }
    prepare_record();
    mode_record.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode_record.dmBitsPerPel = static_cast<DWORD>(bpp);
    mode_record.dmPelsWidth = static_cast<DWORD>(width);
    mode_record.dmPelsHeight = static_cast<DWORD>(height);
    kt::busy_wait(kSettleMilliseconds);
    DWORD flags = flag ? CDS_FULLSCREEN : 0;
    LONG result = ChangeDisplaySettingsA(&mode_record, flags);
    if (result != DISP_CHANGE_SUCCESSFUL) result = ChangeDisplaySettingsA(&mode_record, flags | CDS_UPDATEREGISTRY);
    return result;
}

// The system's test of the first listed mode with exactly this size and depth; -1 when none is listed.
int KT_API kt_modetest(int width, int height, int bpp) {
    kt::busy_wait(kSettleMilliseconds);
    prepare_record();
    for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode_record); ++i) {
        if (mode_record.dmPelsWidth == static_cast<DWORD>(width) &&
            mode_record.dmPelsHeight == static_cast<DWORD>(height) && mode_record.dmBitsPerPel == static_cast<DWORD>(bpp))
            return ChangeDisplaySettingsA(&mode_record, CDS_TEST);
    }
    return -1;
}

}  // extern "C"
