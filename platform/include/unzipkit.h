/* The zip extraction kit the setup program links: extracts the members of an archive that match a
   file specification into a directory, overwriting silently, with no user interface, and, when a
   rename procedure is given, writes each member to the path that procedure supplies.

   Per process: UnzipProcessStartup before anything else, UnzipProcessShutdown last; per thread:
   UnzipThreadStartup and UnzipThreadShutdown around the extractions. */
#ifndef KT_UNZIPKIT_H
#define KT_UNZIPKIT_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define UNZIP_EXTRACT 8          /* Function: extract the matching members */
#define UNZIP_NAME_BUFFER 260    /* bytes of the output-name buffer handed to the rename procedure */

/* Called once per member being written, with the kit's output-name buffer (UNZIP_NAME_BUFFER bytes,
   holding the path the kit would use) and the command's user data; the member goes to the path the
   buffer holds afterwards. Returns 0 to go on. */
typedef int(WINAPI* UNZIPRENAMEPROC)(LPSTR name, LPVOID user_data);

/* The command structure. On 32-bit Windows it is 142 packed bytes with the offsets the setup's
   table gives; on 64-bit hosts its pointer fields are pointer-sized. Every field not named is 0. */
#pragma pack(push, 1)
typedef struct {
    DWORD structure_size;       /* 0x00: sizeof(UNZIPCMDSTRUCT) */
    DWORD Function;             /* 0x04: UNZIP_EXTRACT */
    LPSTR lpszZIPFile;          /* 0x08: the archive's path */
    LPVOID zInfo;               /* 0x0C: a work buffer of the caller's, left to the kit */
    LPSTR lpszFilespec;         /* 0x10: a member name, or "*.*" for all */
    LONG index;                 /* 0x14: -1 */
    LPSTR lpszDestination;      /* 0x18: the destination directory */
    DWORD reserved1[2];         /* 0x1C */
    DWORD overWriteFlag;        /* 0x24: 1 overwrites existing files without asking */
    DWORD quietFlag;            /* 0x28: 1 shows nothing */
    DWORD reserved2[2];         /* 0x2C */
    DWORD recurseFlag;          /* 0x34: 1 keeps the members' directories below the destination */
    BYTE reserved3[0x76 - 0x38];
    UNZIPRENAMEPROC lpRenameProc; /* 0x76: null, or the rename procedure */
    LPVOID lpRenameUserData;    /* 0x7A: handed to the rename procedure */
    BYTE reserved4[142 - 0x7E];
} UNZIPCMDSTRUCT;
#pragma pack(pop)

/* 0 on success. */
int WINAPI UnzipProcessStartup(HINSTANCE instance);
int WINAPI UnzipThreadStartup(void);
int WINAPI UnzipExtract(UNZIPCMDSTRUCT* command);  /* 0: every matching member written */
int WINAPI UnzipThreadShutdown(void);
int WINAPI UnzipProcessShutdown(void);

#ifdef __cplusplus
}
#endif

#endif
