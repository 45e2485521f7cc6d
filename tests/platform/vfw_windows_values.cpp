// Compiled by the 32-bit Windows cross-compiler only (never built for this host): the stand-in's
// AVI file library declarations must carry the constant values and, on 32-bit Windows, the
// structure layouts of the compiler's own headers. The compiler's values are kept first; the
// stand-in's header then defines the same names again, its types inside a namespace.
#include <windows.h>
#include <unknwn.h>

#include <cstddef>

#include <vfw.h>

#define KT_VFW_CONSTANTS(X) \
    X(streamtypeVIDEO) \
    X(OF_READ) \
    X(OF_WRITE) \
    X(OF_READWRITE) \
    X(OF_SHARE_EXCLUSIVE) \
    X(OF_SHARE_DENY_WRITE) \
    X(OF_CREATE) \
    X(AVIIF_KEYFRAME) \
    X(AVIERR_OK) \
    X(AVIERR_UNSUPPORTED) \
    X(AVIERR_BADFORMAT) \
    X(AVIERR_MEMORY) \
    X(AVIERR_BADPARAM) \
    X(AVIERR_FILEREAD) \
    X(AVIERR_FILEWRITE) \
    X(AVIERR_NODATA) \
    X(AVIERR_NOCOMPRESSOR) \
    X(AVIERR_BUFFERTOOSMALL) \
    X(AVIERR_FILEOPEN) \
    X(AVIERR_ERROR)

#define KT_KEEP(name) constexpr unsigned long windows_##name = static_cast<unsigned long>(name);
KT_VFW_CONSTANTS(KT_KEEP)
#undef mmioFOURCC
#undef MAKE_AVIERR
#undef streamtypeVIDEO
#undef OF_READ
#undef OF_WRITE
#undef OF_READWRITE
#undef OF_SHARE_EXCLUSIVE
#undef OF_SHARE_DENY_WRITE
#undef OF_CREATE
#undef AVIIF_KEYFRAME
#undef AVIERR_OK
#undef AVIERR_UNSUPPORTED
#undef AVIERR_BADFORMAT
#undef AVIERR_MEMORY
#undef AVIERR_BADPARAM
#undef AVIERR_FILEREAD
#undef AVIERR_FILEWRITE
#undef AVIERR_NODATA
#undef AVIERR_NOCOMPRESSOR
#undef AVIERR_BUFFERTOOSMALL
#undef AVIERR_FILEOPEN
#undef AVIERR_ERROR

#define KT_VFW_TYPES_ONLY
namespace mine {
#include STANDIN_VFW_H
}

#define KT_CHECK(name) static_assert(windows_##name == static_cast<unsigned long>(name), #name);
KT_VFW_CONSTANTS(KT_CHECK)

#define KT_SAME_SIZE(type) static_assert(sizeof(mine::type) == sizeof(::type), #type);
#define KT_SAME_OFFSET(type, field) \
    static_assert(offsetof(mine::type, field) == offsetof(::type, field), #type "." #field);

KT_SAME_SIZE(AVISTREAMINFOA)
KT_SAME_SIZE(AVICOMPRESSOPTIONS)
static_assert(sizeof(mine::AVISTREAMINFOA) == 140 && sizeof(mine::AVICOMPRESSOPTIONS) == 44);
KT_SAME_OFFSET(AVISTREAMINFOA, dwScale)
KT_SAME_OFFSET(AVISTREAMINFOA, dwRate)
KT_SAME_OFFSET(AVISTREAMINFOA, dwStart)
KT_SAME_OFFSET(AVISTREAMINFOA, dwLength)
KT_SAME_OFFSET(AVISTREAMINFOA, dwSuggestedBufferSize)
KT_SAME_OFFSET(AVISTREAMINFOA, rcFrame)
KT_SAME_OFFSET(AVISTREAMINFOA, szName)
KT_SAME_OFFSET(AVICOMPRESSOPTIONS, fccHandler)
KT_SAME_OFFSET(AVICOMPRESSOPTIONS, dwQuality)
KT_SAME_OFFSET(AVICOMPRESSOPTIONS, lpFormat)
KT_SAME_OFFSET(AVICOMPRESSOPTIONS, dwInterleaveEvery)
