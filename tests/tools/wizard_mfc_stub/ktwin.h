// Test stub: the library header under the name the generated projects include, with the
// bring-up flags of kt_ddsetup.
#pragma once
#include <KTWIN.H>
#ifndef KT_DX_FLIP
#define KT_DX_BLIT 0
#define KT_DX_FLIP 1
#endif
