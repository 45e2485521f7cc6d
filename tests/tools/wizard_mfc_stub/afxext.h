// Test stub: the control bars of the class library's extensions.
#pragma once
#include "afxwin.h"

#ifndef TBSTYLE_FLAT
// The guard keeps a value the Windows headers already gave. CreateEx uses the macro as a default
// argument, so it must exist by then.
#define TBSTYLE_FLAT 0x0800
#endif
#define CBRS_ALIGN_TOP 0x1000L
#define CBRS_ALIGN_ANY 0xF000L
// Contains the CBRS_ALIGN_TOP bit: 0x3000 is 0x1000 plus 0x2000, and both bits fall within the
// CBRS_ALIGN_ANY mask 0xF000.
#define CBRS_TOP 0x3000L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_SIZE_DYNAMIC 0x0080L

class CControlBar : public CWnd {
public:
    void EnableDocking(DWORD style);
};

class CToolBar : public CControlBar {
public:
    BOOL CreateEx(CWnd* parent, DWORD ctrl_style = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP);
    BOOL LoadToolBar(UINT id);
};

class CStatusBar : public CControlBar {
public:
    BOOL Create(CWnd* parent);
    BOOL SetIndicators(const UINT* ids, int count);
};

class CDialogBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, UINT id, UINT style, UINT bar_id);
};

class CReBar : public CControlBar {
public:
    BOOL Create(CWnd* parent);
    // Takes the common window base, so toolbars and dialog bars can both be passed.
    BOOL AddBar(CWnd* bar);
};
