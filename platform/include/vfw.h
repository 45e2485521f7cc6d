/* The AVI file library (AVIFIL32) as this project calls it, for hosts that are not Windows.
   Files, streams and frame decompressors are opaque objects reached through handles; structure
   layouts and constant values are Windows'. Uncompressed DIB video ("DIB ", BI_RGB) is the one
   codec the stand-in reads and writes. */
#ifndef KT_STANDIN_VFW_H
#define KT_STANDIN_VFW_H

#include <unknwn.h>
#include <windows.h>

extern "C" {

/* The three types stay incomplete, so a caller can only hold pointers to them, and the compiler
   rejects a stream handle passed where a file or frame handle is wanted. */
struct IAVIFile;
struct IAVIStream;
struct IGetFrame;
typedef IAVIFile* PAVIFILE;
typedef IAVIStream* PAVISTREAM;
typedef IGetFrame* PGETFRAME;

/* The first character lands in the lowest byte, so a little-endian host stores the code in reading
   order: 'v','i','d','s' gives 0x73646976. The BYTE casts keep a negative char from spreading its
   sign over the other bytes. */
#define mmioFOURCC(c0, c1, c2, c3) \
    ((DWORD)(BYTE)(c0) | ((DWORD)(BYTE)(c1) << 8) | ((DWORD)(BYTE)(c2) << 16) | ((DWORD)(BYTE)(c3) << 24))
#define streamtypeVIDEO mmioFOURCC('v', 'i', 'd', 's')

/* OpenFile modes, as AVIFileOpenA and AVIStreamOpenFromFileA take them. */
#define OF_READ 0x00000000
#define OF_WRITE 0x00000001
#define OF_READWRITE 0x00000002
#define OF_SHARE_EXCLUSIVE 0x00000010
#define OF_SHARE_DENY_WRITE 0x00000020
#define OF_CREATE 0x00001000

#define AVIIF_KEYFRAME 0x00000010

/* The set top bit makes each result negative as an HRESULT, which is what FAILED tests. For 101
   (0x65) the value is 0x80044065. */
#define MAKE_AVIERR(error) ((HRESULT)(0x80040000u | (0x4000u + (error))))
#define AVIERR_OK 0
#define AVIERR_UNSUPPORTED MAKE_AVIERR(101)
#define AVIERR_BADFORMAT MAKE_AVIERR(102)
#define AVIERR_MEMORY MAKE_AVIERR(103)
#define AVIERR_BADPARAM MAKE_AVIERR(106)
#define AVIERR_FILEREAD MAKE_AVIERR(109)
#define AVIERR_FILEWRITE MAKE_AVIERR(110)
#define AVIERR_NODATA MAKE_AVIERR(115)
#define AVIERR_NOCOMPRESSOR MAKE_AVIERR(113)
#define AVIERR_BUFFERTOOSMALL MAKE_AVIERR(116)
#define AVIERR_FILEOPEN MAKE_AVIERR(111)
#define AVIERR_ERROR MAKE_AVIERR(199)

typedef struct _AVISTREAMINFOA {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    /* Rate divided by scale is the number of samples per second, so fractional rates stay exact:
       30000 over 1001 is about 29.97 frames per second. */
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    char szName[64];
} AVISTREAMINFOA, *LPAVISTREAMINFOA;

typedef struct {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwKeyFrameEvery;
    DWORD dwQuality;
    DWORD dwBytesPerSecond;
    DWORD dwFlags;
    /* Pointer members make this structure grow with the host: 44 bytes with 32-bit pointers, 56
       with 64-bit ones, padding included. Use sizeof, not a fixed number. */
    LPVOID lpFormat;
    DWORD cbFormat;
    LPVOID lpParms;
    DWORD cbParms;
    DWORD dwInterleaveEvery;
} AVICOMPRESSOPTIONS, *LPAVICOMPRESSOPTIONS;

/* KT_VFW_TYPES_ONLY: the types and values alone, for comparing them with another vfw.h. */
#ifndef KT_VFW_TYPES_ONLY
void WINAPI AVIFileInit(void);
void WINAPI AVIFileExit(void);
HRESULT WINAPI AVIFileOpenA(PAVIFILE* file, LPCSTR name, UINT mode, CLSID* handler);
ULONG WINAPI AVIFileRelease(PAVIFILE file);
HRESULT WINAPI AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info);
HRESULT WINAPI AVIStreamOpenFromFileA(PAVISTREAM* stream, LPCSTR name, DWORD type, LONG number, UINT mode,
                                      CLSID* handler);
ULONG WINAPI AVIStreamRelease(PAVISTREAM stream);
HRESULT WINAPI AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, LONG size);
HRESULT WINAPI AVIStreamReadFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG* size);
HRESULT WINAPI AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG size);
HRESULT WINAPI AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG size, DWORD flags,
                              LONG* samples_written, LONG* bytes_written);
PGETFRAME WINAPI AVIStreamGetFrameOpen(PAVISTREAM stream, LPBITMAPINFOHEADER wanted);
/* The result points to a packed DIB, header first, in memory that belongs to the frame
   decompressor. Copy what must outlive the next frame request or the close. */
LPVOID WINAPI AVIStreamGetFrame(PGETFRAME frames, LONG position);
HRESULT WINAPI AVIStreamGetFrameClose(PGETFRAME frames);
HRESULT WINAPI AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options,
                                       CLSID* handler);
/* The result is a yes/no answer, not an HRESULT. SUCCEEDED would accept a cancelled dialog too,
   because 0 is not negative. */
INT_PTR WINAPI AVISaveOptions(HWND owner, UINT flags, int count, PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options);
HRESULT WINAPI AVISaveOptionsFree(int count, LPAVICOMPRESSOPTIONS* options);
#endif

}  /* extern "C" */

#endif
