/* The zip extraction kit the setup program links: extracts the members of an archive that match a
   file name pattern into a directory, overwriting silently, with no user interface, and, when a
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

/* Called once per file member about to be written, with the kit's output-name buffer
   (UNZIP_NAME_BUFFER bytes, holding the path the kit would use: the destination, a backslash and the
   member's name with backslashes) and the command's user data; the member goes to the path the buffer
   holds afterwards (at most UNZIP_NAME_BUFFER - 1 bytes are read). Returns 0 to go on; anything else
   stops the extraction before this member, with UNZIP_CANCELLED. */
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

/* The results of UnzipExtract. When several members fail, the first failure is reported; the other
   matching members are still extracted. */
#define UNZIP_OK 0
#define UNZIP_BAD_COMMAND 1    /* no command, a Function other than UNZIP_EXTRACT, or a path missing */
#define UNZIP_NO_ARCHIVE 2     /* the archive cannot be opened or read */
#define UNZIP_NOT_ZIP 3        /* no zip archive, or its directory is damaged */
#define UNZIP_UNSUPPORTED 4    /* spanned archive, encrypted member, or a method other than stored/deflated */
#define UNZIP_NO_MATCH 5       /* no member matches lpszFilespec */
#define UNZIP_BAD_NAME 6       /* a member that would leave the destination, or a symbolic link: not written */
#define UNZIP_BAD_DATA 7       /* a member whose data is damaged, or whose size or CRC-32 does not match */
#define UNZIP_WRITE_FAILED 8   /* a file or directory of the destination cannot be made */
#define UNZIP_NOT_REPLACED 9   /* overWriteFlag is 0 and the file exists: it is kept as it was */
#define UNZIP_CANCELLED 10     /* the rename procedure returned non-zero */
#define UNZIP_OVERLAPPING 11   /* members whose data overlap, the usual form of a zip bomb: nothing is extracted */

/* Start-up and shut-down keep no state; each returns 0. */
int WINAPI UnzipProcessStartup(HINSTANCE instance);
int WINAPI UnzipThreadStartup(void);
/* Writes every member of lpszZIPFile that matches lpszFilespec ("*.*": all; else one member's name,
   compared without regard to ASCII case, '\\' matching '/', the name's "." components left out) under
   lpszDestination, which is made when missing. recurseFlag 1 keeps the members' directories, 0 puts
   every file directly in the destination.
   A member is written to a new file beside its target and takes the target's place only once its size
   and CRC-32 have been checked, so a damaged member leaves nothing and an existing file stays as it was.
   The caller's paths (archive, destination, the rename procedure's) are Windows paths, reaching the
   host as the stand-in's other file calls' do. A "." component of a member's name is the directory
   it stands in ("./dir/file" is "dir/file"; a directory "./" is the destination). Members whose
   names are absolute, carry a drive, a '..' or an empty component, a backslash or a control
   character, files named by "." components alone, and symbolic links, are refused; the directories
   below the destination are entered without following symbolic links. The archive's end record is
   the last one near its end whose fields hold; bytes may follow it.
   An archive in which the data of two members overlap is refused whole, before anything is written.
   UNZIP_OK when every matching member was written. */
int WINAPI UnzipExtract(UNZIPCMDSTRUCT* command);
int WINAPI UnzipThreadShutdown(void);
int WINAPI UnzipProcessShutdown(void);

#ifdef __cplusplus
}
#endif

#endif
