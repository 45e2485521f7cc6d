// $$KT_FRAME_FILE$$.cpp : implementation of the $$KT_FRAME_CLASS$$ class
//

#include "stdafx.h"
#include "$$root$$.h"

#include "$$KT_FRAME_FILE$$.h"
$$IF(KT_MDI)
#include "$$KT_VIEW_FILE$$.h"
#include "$$KT_CHILD_FRAME_FILE$$.h"
$$ENDIF
$$IF(KT_STATUS_BAR)
#include <afxpriv.h>
$$ENDIF

#ifdef _DEBUG
#define new DEBUG_NEW
#undef THIS_FILE
static char THIS_FILE[] = __FILE__;
#endif

/////////////////////////////////////////////////////////////////////////////
// $$KT_FRAME_CLASS$$

$$IF(KT_SDI || KT_MDI)
IMPLEMENT_DYNAMIC($$KT_FRAME_CLASS$$, $$KT_FRAME_BASE_CLASS$$)

$$ENDIF
BEGIN_MESSAGE_MAP($$KT_FRAME_CLASS$$, $$KT_FRAME_BASE_CLASS$$)
	//{{AFX_MSG_MAP($$KT_FRAME_CLASS$$)
	ON_WM_CREATE()
$$IF(KT_SIMPLE || KT_FULL)
	ON_WM_PAINT()
$$IF(KT_CLIENTSIZE)
	ON_WM_SIZE()
$$ENDIF
$$ENDIF
$$IF(KT_FULL)
	ON_WM_KEYDOWN()
$$ENDIF
$$IF(KT_SDI)
	ON_WM_SETFOCUS()
$$ELIF(KT_PALETTE)
	ON_WM_SETFOCUS()
	ON_WM_QUERYNEWPALETTE()
	ON_WM_PALETTECHANGED()
$$ENDIF
$$IF(KT_ANIMATE)
	ON_WM_ACTIVATEAPP()
$$ENDIF
$$IF(KT_PRINTING)
$$IF(KT_SDI || KT_MDI)
	ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
$$ENDIF
$$IF(KT_MDI)
	ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateFilePrint)
$$ENDIF
$$ENDIF
	//}}AFX_MSG_MAP
$$IF(KT_STATUS_BAR)
	ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
$$ENDIF
END_MESSAGE_MAP()

$$IF(KT_STATUS_BAR)
static UINT indicators[] =
{
	ID_SEPARATOR,           // status line indicator
	ID_INDICATOR_CAPS,
	ID_INDICATOR_NUM,
	ID_INDICATOR_SCRL,
};

$$ENDIF
/////////////////////////////////////////////////////////////////////////////
// $$KT_FRAME_CLASS$$ construction/destruction

$$KT_FRAME_CLASS$$::$$KT_FRAME_CLASS$$()
{
$$IF(KT_SIMPLE || KT_FULL)
	m_hDC = NULL;
	m_hVB = -1;
$$IF(KT_CLIENTSIZE)
	m_cxClient = 0;
	m_cyClient = 0;
$$ENDIF
$$ENDIF
$$IF(!KT_SDI)
$$IF(KT_PALETTE)
	m_hPal = NULL;
$$ENDIF
$$ENDIF
$$IF(KT_ANIMATE)
	m_bAppIsActive = FALSE;
	m_bAppIsReady = FALSE;
$$ENDIF
$$IF(KT_MDI)
	m_nNumKids = 0;
	m_bInitialized = FALSE;
$$IF(KT_KIDMGR)
	m_nCurKid = -1;
	for (int n = 0; n < MAX_KIDS; n++)
		InitKid(n, FALSE);
$$ENDIF
$$ENDIF
}

$$KT_FRAME_CLASS$$::~$$KT_FRAME_CLASS$$()
{
$$IF(KT_FULL)
$$IF(KT_DIRECTX)
	kt_mousevis(1);
$$ENDIF
$$ENDIF
$$IF(KT_MDI)
$$IF(KT_KIDMGR)
	for (int n = 0; n < MAX_KIDS; n++)
		InitKid(n, TRUE);
$$ENDIF
	if (m_bInitialized)
		kt_vbfin();
$$IF(KT_PALETTE)
	if (m_hPal != NULL)
		DeleteObject(m_hPal);
$$ENDIF
$$ENDIF
$$IF(KT_SIMPLE || KT_FULL)
	if (m_hVB >= 0)
	{
		kt_vbclose();
$$IF(!KT_FLIP)
		kt_vbfree(m_hVB);
$$ENDIF
	}
	kt_vbfin();
$$IF(KT_PALETTE)
	if (m_hPal != NULL)
		DeleteObject(m_hPal);
$$ENDIF
	if (m_hDC != NULL)
		::ReleaseDC(m_hWnd, m_hDC);
$$ENDIF
}

int $$KT_FRAME_CLASS$$::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if ($$KT_FRAME_BASE_CLASS$$::OnCreate(lpCreateStruct) == -1)
		return -1;
$$IF(KT_SDI)

$$IF(KT_COMMENTS)
	// create a view to occupy the client area of the frame
$$ENDIF
	if (!m_wndView.Create(NULL, NULL, AFX_WS_DEFAULT_VIEW,
		CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST, NULL))
	{
		TRACE0("Failed to create view window\n");
		return -1;
	}
$$ENDIF
$$IF(KT_TOOL_BAR)

$$IF(KT_TB_REBAR)
	if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP
		| CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY) ||
		!m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
	{
		TRACE0("Failed to create toolbar\n");
		return -1;      // fail to create
	}
	if (!m_wndDlgBar.Create(this, IDR_MAINFRAME, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR))
	{
		TRACE0("Failed to create dialogbar\n");
		return -1;		// fail to create
	}
	if (!m_wndReBar.Create(this) ||
		!m_wndReBar.AddBar(&m_wndToolBar) ||
		!m_wndReBar.AddBar(&m_wndDlgBar))
	{
		TRACE0("Failed to create rebar\n");
		return -1;      // fail to create
	}
$$ELSE
	if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP
		| CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
		!m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
	{
		TRACE0("Failed to create toolbar\n");
		return -1;      // fail to create
	}
	m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
	EnableDocking(CBRS_ALIGN_ANY);
	DockControlBar(&m_wndToolBar);
$$ENDIF
$$ENDIF
$$IF(KT_STATUS_BAR)

	if (!m_wndStatusBar.Create(this) ||
		!m_wndStatusBar.SetIndicators(indicators, sizeof(indicators)/sizeof(UINT)))
	{
		TRACE0("Failed to create status bar\n");
		return -1;      // fail to create
	}
$$ENDIF

	m_bAutoMenuEnable = FALSE;
	return 0;
}

BOOL $$KT_FRAME_CLASS$$::PreCreateWindow(CREATESTRUCT& cs)
{
	if (!$$KT_FRAME_BASE_CLASS$$::PreCreateWindow(cs))
		return FALSE;
$$IF(KT_FULL)
	cs.cx = vbWidth;
	cs.cy = vbHeight;
$$ENDIF
$$IF(KT_NATIVE)
$$IF(KT_FRAME_STYLES)
	cs.style = WS_OVERLAPPED | WS_CAPTION | FWS_ADDTOTITLE | $$KT_FRAME_STYLE_FLAGS$$;
$$ELSE
	cs.style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
$$ENDIF
$$ELIF(KT_FULL)
$$IF(KT_FRAME_STYLES)
	cs.style = WS_POPUP | $$KT_FRAME_STYLE_FLAGS$$;
$$ELSE
	cs.style = WS_POPUP;
$$ENDIF
	cs.dwExStyle |= WS_EX_TOPMOST;
$$ENDIF
$$IF(!KT_MDI)
	cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
$$IF(KT_SDI)
	cs.lpszClass = AfxRegisterWndClass(0);
$$ELSE
	cs.lpszClass = AfxRegisterWndClass(CS_OWNDC | CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
		::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
$$ENDIF
$$ENDIF
	return TRUE;
}

$$IF(KT_SIMPLE || KT_FULL)
BOOL $$KT_FRAME_CLASS$$::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
	if (!$$KT_FRAME_BASE_CLASS$$::OnCreateClient(lpcs, pContext))
		return FALSE;

$$IF(KT_DIRECTX)
$$IF(KT_FLIP)
	kt_ddsetup(vbWidth, vbHeight, vbDepth, KT_DX_FLIP);
$$ELSE
	kt_ddsetup(vbWidth, vbHeight, vbDepth, KT_DX_BLIT);
$$ENDIF
$$ENDIF
	m_hDC = ::GetDC(m_hWnd);
	kt_setdc(m_hDC);
$$IF(KT_PALETTE)
	m_hPal = kt_defpal();
	kt_realize(m_hPal);
$$ENDIF
$$IF(KT_DIRECTX)
$$IF(KT_COMMENTS)
	// The window must be visible when kt_vbinit creates the primary surface.
$$ENDIF
	ShowWindow(SW_SHOWNORMAL);
$$ENDIF
	kt_vbinit();
$$IF(KT_DIRECTX)
$$IF(KT_FULL)
	kt_vbdepth(vbDepth);
$$ELSE
	kt_vbdepth(kt_colors());
$$ENDIF
$$ELSE
	kt_vbdepth(vbDepth);
$$ENDIF
$$IF(KT_FLIP)
	m_hVB = 0;		// buffer 0 is the back buffer
$$ELSE
	m_hVB = kt_vballoc(vbWidth, vbHeight);
$$ENDIF
	kt_vbopen(m_hVB);
	kt_vbcolors();
$$IF(KT_FULL)
	kt_mouseini();
	kt_mousevis(0);
$$ENDIF
$$IF(KT_ANIMATE)
	m_bAppIsReady = TRUE;
$$ENDIF
	return TRUE;
}

void $$KT_FRAME_CLASS$$::OnPaint()
{
	CPaintDC dc(this); // device context for painting

$$IF(KT_CLIENTSIZE)
	if (m_cxClient == vbWidth && m_cyClient == vbHeight)
		kt_vbpaste(0, vbWidth-1, 0, vbHeight-1, 0, vbHeight-1);
	else
		kt_vbscale(0, vbWidth-1, 0, vbHeight-1, 0, m_cxClient-1, 0, m_cyClient-1);
$$ELIF(!KT_FLIP)
	kt_vbpaste(0, vbWidth-1, 0, vbHeight-1, 0, vbHeight-1);
$$ENDIF
}

$$IF(KT_CLIENTSIZE)
void $$KT_FRAME_CLASS$$::OnSize(UINT nType, int cx, int cy)
{
	$$KT_FRAME_BASE_CLASS$$::OnSize(nType, cx, cy);
	m_cxClient = cx;
	m_cyClient = cy;
}

$$ENDIF
$$ENDIF
$$IF(KT_FULL)
void $$KT_FRAME_CLASS$$::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
	if (nChar == VK_ESCAPE || nChar == VK_F12)
		PostMessage(WM_CLOSE);
	else
		$$KT_FRAME_BASE_CLASS$$::OnKeyDown(nChar, nRepCnt, nFlags);
}

$$ENDIF
$$IF(KT_SDI)
void $$KT_FRAME_CLASS$$::OnSetFocus(CWnd* pOldWnd)
{
	// forward focus to the view window
	m_wndView.SetFocus();
}

BOOL $$KT_FRAME_CLASS$$::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
	// let the view have first crack at the command
	if (m_wndView.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
		return TRUE;

	// otherwise, do default handling
	return $$KT_FRAME_BASE_CLASS$$::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

$$ELIF(KT_PALETTE)
void $$KT_FRAME_CLASS$$::OnSetFocus(CWnd* pOldWnd)
{
	$$KT_FRAME_BASE_CLASS$$::OnSetFocus(pOldWnd);
	OnQueryNewPalette();
}

BOOL $$KT_FRAME_CLASS$$::OnQueryNewPalette()
{
$$IF(KT_KIDMGR)
	RealizePalette(m_nCurKid);
$$ELSE
	kt_realize(m_hPal);
$$ENDIF
	Invalidate();
	return TRUE;
}

void $$KT_FRAME_CLASS$$::OnPaletteChanged(CWnd* pFocusWnd)
{
	$$KT_FRAME_BASE_CLASS$$::OnPaletteChanged(pFocusWnd);
	if (pFocusWnd != this && !IsChild(pFocusWnd))
		OnQueryNewPalette();
}

$$ENDIF
$$IF(KT_MDI)
/////////////////////////////////////////////////////////////////////////////
// MDI children and their virtual buffers

CMDIChildWnd* $$KT_FRAME_CLASS$$::GetActiveChild()
{
	return MDIGetActive();
}

$$IF(KT_KIDMGR)
void $$KT_FRAME_CLASS$$::InitKid(int n, BOOL bRelease)
{
	if (bRelease && m_Kids[n].hDC != NULL && m_Kids[n].pWnd != NULL)
		::ReleaseDC(m_Kids[n].pWnd->GetSafeHwnd(), m_Kids[n].hDC);
	m_Kids[n].vb = -1;
	m_Kids[n].pWnd = NULL;
$$IF(KT_PALETTE)
	m_Kids[n].hPal = NULL;
$$ENDIF
	m_Kids[n].hDC = NULL;
}

$$IF(KT_PALETTE)
int $$KT_FRAME_CLASS$$::AddKid(int width, int height, CWnd* pWnd, HPALETTE hPal, int colors)
$$ELSE
int $$KT_FRAME_CLASS$$::AddKid(int width, int height, CWnd* pWnd, int colors)
$$ENDIF
{
	int n;
	for (n = 0; n < MAX_KIDS; n++)
	{
		if (m_Kids[n].vb == -1)
			break;
	}
	if (n == MAX_KIDS)
		return -1;

	m_Kids[n].pWnd = pWnd;
	m_Kids[n].hDC = ::GetDC(pWnd->GetSafeHwnd());
$$IF(KT_PALETTE)
	m_Kids[n].hPal = hPal;
	if (m_hPal == NULL)
		m_hPal = kt_defpal();
	RealizePalette(n);
$$ELSE
	kt_setdc(m_Kids[n].hDC);
$$ENDIF
	if (!m_bInitialized)
	{
		kt_vbinit();
		m_bInitialized = TRUE;
	}
	if (kt_colors() > 8)
		kt_vbdepth(24);
	else
		kt_vbdepth(colors ? 8 : 24);
	m_Kids[n].vb = kt_vballoc(width, height);
	if (m_Kids[n].vb < 0)
	{
		InitKid(n, TRUE);
		return -1;
	}
	m_nNumKids++;
	return n;
}

void $$KT_FRAME_CLASS$$::RemoveKid(int n)
{
	if (n < 0 || n >= MAX_KIDS || m_Kids[n].vb < 0)
		return;
$$IF(KT_COMMENTS)
	// Only the current child's buffer is open; closing another would blank the current one.
$$ENDIF
	if (n == m_nCurKid)
	{
		kt_vbclose();
		m_nCurKid = -1;
	}
	kt_vbfree(m_Kids[n].vb);
	InitKid(n, TRUE);
	m_nNumKids--;
	SetMessageText(_T(""));
}

$$IF(KT_PALETTE)
void $$KT_FRAME_CLASS$$::RealizePalette(int n)
{
	if (n == -1)
	{
		kt_realize(m_hPal);
		return;
	}
	kt_setdc(m_Kids[n].hDC);
	CMDIChildWnd* pChild = GetActiveChild();
	if (pChild != NULL && pChild->IsKindOf(RUNTIME_CLASS($$KT_CHILD_FRAME_CLASS$$)) &&
		m_Kids[n].pWnd == GetFocus())
	{
		if (m_Kids[n].hPal != NULL)
			kt_realize(m_Kids[n].hPal);
		else
			kt_realize(m_hPal);
	}
}

$$ENDIF
void $$KT_FRAME_CLASS$$::ActivateKid(int n)
{
	if (n != m_nCurKid)
	{
		m_nCurKid = n;
		kt_vbclose();
		kt_vbopen(m_Kids[n].vb);
	}
$$IF(KT_PALETTE)
	RealizePalette(n);
$$ELSE
	kt_setdc(m_Kids[n].hDC);
$$ENDIF
	SetMessageText(AFX_IDS_IDLEMESSAGE);
}

$$ENDIF
$$ENDIF
$$IF(KT_SDI || KT_MDI)
void $$KT_FRAME_CLASS$$::OnUpdateFrameTitle(BOOL bAddToTitle)
{
$$IF(KT_MDI)
	CString strTitle = GetTitle();
	CMDIChildWnd* pChild = GetActiveChild();
	if (bAddToTitle && pChild != NULL)
	{
		$$KT_VIEW_CLASS$$* pView = ($$KT_VIEW_CLASS$$*)pChild->GetDlgItem(AFX_IDW_PANE_FIRST);
		if (pView != NULL)
			strTitle += _T(" ") + pView->GetTitleText();
	}
	SetWindowText(strTitle);
$$ELSE
	$$KT_FRAME_BASE_CLASS$$::OnUpdateFrameTitle(bAddToTitle);
$$ENDIF
}

$$ENDIF
$$IF(KT_PRINTING)
$$IF(KT_SDI || KT_MDI)
void $$KT_FRAME_CLASS$$::OnFilePrint()
{
$$IF(KT_MDI)
	$$KT_CHILD_FRAME_CLASS$$* pChild = ($$KT_CHILD_FRAME_CLASS$$*)GetActiveChild();
	if (pChild != NULL)
		pChild->Print();
$$ELSE
	m_wndView.Print();
$$ENDIF
}

$$ENDIF
$$IF(KT_MDI)
void $$KT_FRAME_CLASS$$::OnUpdateFilePrint(CCmdUI* pCmdUI)
{
	pCmdUI->Enable(GetActiveChild() != NULL);
}

$$ENDIF
$$ENDIF
$$IF(KT_ANIMATE)
void $$KT_FRAME_CLASS$$::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
	$$KT_FRAME_BASE_CLASS$$::OnActivateApp(bActive, dwThreadID);
	m_bAppIsActive = bActive;
$$IF(KT_FLIP)
	if (bActive && m_bAppIsReady)
		kt_ddflip();
$$ENDIF
}

void $$KT_FRAME_CLASS$$::Animate()
{
$$IF(KT_SDI)
	if (m_bAppIsActive)
		m_wndView.Animate();
$$ELSE
$$IF(KT_COMMENTS)
	// Draw the next frame of the animation here.
$$ENDIF
$$ENDIF
}

$$ENDIF
$$IF(KT_STATUS_BAR)
LRESULT $$KT_FRAME_CLASS$$::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
	if (wParam == AFX_IDS_IDLEMESSAGE)
	{
		CString strStatus;
		GetStatusInfo(strStatus);
		if (!strStatus.IsEmpty())
			return $$KT_FRAME_BASE_CLASS$$::OnSetMessageString(0, (LPARAM)(LPCTSTR)strStatus);
	}
	return $$KT_FRAME_BASE_CLASS$$::OnSetMessageString(wParam, lParam);
}

void $$KT_FRAME_CLASS$$::GetStatusInfo(CString& strStatus)
{
$$IF(KT_COMMENTS)
	// Put the application's status text into strStatus; left empty, the idle message shows.
$$ENDIF
}

$$ENDIF
/////////////////////////////////////////////////////////////////////////////
// $$KT_FRAME_CLASS$$ message handlers
