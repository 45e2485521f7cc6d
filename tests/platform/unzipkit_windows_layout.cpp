// The zip kit's command structure as a 32-bit Windows program lays it out: the setup fills it by the
// offsets below, so the kit's header must give exactly these.
#include STANDIN_UNZIPKIT_H

#include <cstddef>

static_assert(sizeof(void*) == 4);
static_assert(sizeof(UNZIPCMDSTRUCT) == 142);
static_assert(offsetof(UNZIPCMDSTRUCT, structure_size) == 0x00);
static_assert(offsetof(UNZIPCMDSTRUCT, Function) == 0x04);
static_assert(offsetof(UNZIPCMDSTRUCT, lpszZIPFile) == 0x08);
static_assert(offsetof(UNZIPCMDSTRUCT, zInfo) == 0x0C);
static_assert(offsetof(UNZIPCMDSTRUCT, lpszFilespec) == 0x10);
static_assert(offsetof(UNZIPCMDSTRUCT, index) == 0x14);
static_assert(offsetof(UNZIPCMDSTRUCT, lpszDestination) == 0x18);
static_assert(offsetof(UNZIPCMDSTRUCT, overWriteFlag) == 0x24);
static_assert(offsetof(UNZIPCMDSTRUCT, quietFlag) == 0x28);
static_assert(offsetof(UNZIPCMDSTRUCT, recurseFlag) == 0x34);
static_assert(offsetof(UNZIPCMDSTRUCT, lpRenameProc) == 0x76);
static_assert(offsetof(UNZIPCMDSTRUCT, lpRenameUserData) == 0x7A);
static_assert(UNZIP_EXTRACT == 8 && UNZIP_NAME_BUFFER == 260);

// The rename procedure is called as the setup's stdcall callback.
static int __stdcall rename_proc(LPSTR, LPVOID) { return 0; }
static UNZIPRENAMEPROC const check_convention = rename_proc;
