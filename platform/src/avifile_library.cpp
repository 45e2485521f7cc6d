// The stand-in AVI file library as a module: "AVIFIL32.DLL" with its entries, the uses that
// AVIFileInit starts, releasing files and streams, and the compression options dialog, whose
// answer tests script.
#include "avifile.h"

#include <standin_avi.h>

using namespace standin;
using namespace standin::avi;

namespace {

struct Settings {
    int uses = 0;
    int dialogs = 0;  // answered, not yet freed
    bool answer_ok = false;
    DWORD codec = 0;
    DWORD quality = 0;
};

Settings& settings() {
    static Settings s;
    return s;
}

template <class F>
FARPROC exported(F* function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));  // as GetProcAddress hands it out
}

std::vector<Export> avifile_exports() {
    return {
        {"AVIFileCreateStreamA", exported(&AVIFileCreateStreamA)},
        {"AVIFileExit", exported(&AVIFileExit)},
        {"AVIFileInit", exported(&AVIFileInit)},
        {"AVIFileOpenA", exported(&AVIFileOpenA)},
        {"AVIFileRelease", exported(&AVIFileRelease)},
        {"AVIMakeCompressedStream", exported(&AVIMakeCompressedStream)},
        {"AVISaveOptions", exported(&AVISaveOptions)},
        {"AVISaveOptionsFree", exported(&AVISaveOptionsFree)},
        {"AVIStreamGetFrame", exported(&AVIStreamGetFrame)},
        {"AVIStreamGetFrameClose", exported(&AVIStreamGetFrameClose)},
        {"AVIStreamGetFrameOpen", exported(&AVIStreamGetFrameOpen)},
        {"AVIStreamInfoA", exported(&AVIStreamInfoA)},
        {"AVIStreamOpenFromFileA", exported(&AVIStreamOpenFromFileA)},
        {"AVIStreamReadFormat", exported(&AVIStreamReadFormat)},
        {"AVIStreamRelease", exported(&AVIStreamRelease)},
        {"AVIStreamSetFormat", exported(&AVIStreamSetFormat)},
        {"AVIStreamWrite", exported(&AVIStreamWrite)},
    };
}

const bool avifile_registered = register_builtin_module("AVIFIL32.DLL", avifile_exports);

}  // namespace

namespace standin {

namespace avi {
bool library_in_use() { return settings().uses > 0; }
}  // namespace avi

void reset_avifile() { settings() = Settings{}; }

void set_save_options_answer(bool ok, DWORD codec, DWORD quality) {
    Settings& s = settings();
    s.answer_ok = ok;
    s.codec = codec;
    s.quality = quality;
}

int avi_library_uses() { return settings().uses; }

int save_options_outstanding() { return settings().dialogs; }

}  // namespace standin

extern "C" {

void WINAPI AVIFileInit(void) {
    enter("AVIFileInit");
    ++settings().uses;
}

void WINAPI AVIFileExit(void) {
    enter("AVIFileExit");
    if (settings().uses > 0) --settings().uses;
}

// Handles are not shared, so each release is the last one of its handle. A file is completed once
// its streams are released too.
ULONG WINAPI AVIFileRelease(PAVIFILE file) {
    enter("AVIFileRelease");
    if (!find<FileObject>(file)) return 0;
    remove_object(file);
    return 0;
}

ULONG WINAPI AVIStreamRelease(PAVISTREAM stream) {
    enter("AVIStreamRelease");
    if (!find<StreamObject>(stream)) return 0;
    remove_object(stream);
    return 0;
}

// No user: the scripted answer is given, OK or Cancel. Either way the dialog leaves allocations for
// AVISaveOptionsFree.
INT_PTR WINAPI AVISaveOptions(HWND owner, UINT flags, int count, PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options) {
    if (enter("AVISaveOptions")) return FALSE;
    (void)owner;
    (void)flags;
    if (count <= 0 || !streams || !options) return FALSE;
    for (int i = 0; i < count; ++i)
        if (!find<StreamObject>(streams[i]) || !options[i]) return FALSE;
    Settings& s = settings();
    ++s.dialogs;
    if (!s.answer_ok) return FALSE;
    for (int i = 0; i < count; ++i) {
        options[i]->fccType = streamtypeVIDEO;
        options[i]->fccHandler = s.codec;
        options[i]->dwQuality = s.quality;
    }
    return TRUE;
}

HRESULT WINAPI AVISaveOptionsFree(int count, LPAVICOMPRESSOPTIONS* options) {
    long code = 0;
    if (enter("AVISaveOptionsFree", &code)) return static_cast<HRESULT>(code);
    if (count <= 0 || !options) return AVIERR_BADPARAM;
    if (settings().dialogs > 0) --settings().dialogs;
    return AVIERR_OK;
}

}  // extern "C"
