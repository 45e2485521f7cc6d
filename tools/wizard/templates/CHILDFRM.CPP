// $$KT_CHILD_FRAME_FILE$$.cpp : implementation of the $$KT_CHILD_FRAME_CLASS$$ class
//

#include "stdafx.h"
#include "$$root$$.h"

#include "$$KT_CHILD_FRAME_FILE$$.h"

#ifdef _DEBUG
#define new DEBUG_NEW
#undef THIS_FILE
static char THIS_FILE[] = __FILE__;
#endif

/////////////////////////////////////////////////////////////////////////////
// $$KT_CHILD_FRAME_CLASS$$

IMPLEMENT_DYNCREATE($$KT_CHILD_FRAME_CLASS$$, $$KT_CHILD_FRAME_BASE_CLASS$$)

BEGIN_MESSAGE_MAP($$KT_CHILD_FRAME_CLASS$$, $$KT_CHILD_FRAME_BASE_CLASS$$)
	//{{AFX_MSG_MAP($$KT_CHILD_FRAME_CLASS$$)
	ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
	ON_WM_SETFOCUS()
	ON_WM_CREATE()
	//}}AFX_MSG_MAP
END_MESSAGE_MAP()

/////////////////////////////////////////////////////////////////////////////
// $$KT_CHILD_FRAME_CLASS$$ construction/destruction

$$KT_CHILD_FRAME_CLASS$$::$$KT_CHILD_FRAME_CLASS$$()
{
}

$$KT_CHILD_FRAME_CLASS$$::~$$KT_CHILD_FRAME_CLASS$$()
{
}

BOOL $$KT_CHILD_FRAME_CLASS$$::PreCreateWindow(CREATESTRUCT& cs)
{
	if (!$$KT_CHILD_FRAME_BASE_CLASS$$::PreCreateWindow(cs))
		return FALSE;

$$IF(KT_CHILD_FRAME_STYLES)
	cs.style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPED | WS_CAPTION | FWS_ADDTOTITLE
		| $$KT_CHILD_FRAME_STYLE_FLAGS$$;

$$ENDIF
	cs.cx = vbWidth;
	cs.cy = vbHeight;
	cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
	cs.lpszClass = AfxRegisterWndClass(0);

	return TRUE;
}

void $$KT_CHILD_FRAME_CLASS$$::ActivateFrame(int nCmdShow)
{
$$IF(KT_CHILD_FRAME_MAXIMIZED)
	nCmdShow = SW_SHOWMAXIMIZED;
$$ELIF(KT_CHILD_FRAME_MINIMIZED)
	nCmdShow = SW_SHOWMINIMIZED;
$$ENDIF
	$$KT_CHILD_FRAME_BASE_CLASS$$::ActivateFrame(nCmdShow);
}

/////////////////////////////////////////////////////////////////////////////
// $$KT_CHILD_FRAME_CLASS$$ message handlers

int $$KT_CHILD_FRAME_CLASS$$::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if ($$KT_CHILD_FRAME_BASE_CLASS$$::OnCreate(lpCreateStruct) == -1)
		return -1;

	// create a view to occupy the client area of the frame
	if (!m_wndView.Create(NULL, NULL, AFX_WS_DEFAULT_VIEW,
		CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST, NULL))
	{
		TRACE0("Failed to create view window\n");
		return -1;
	}
$$IF(KT_KIDMGR)
	m_wndView.CreateNewKid(vbWidth, vbHeight, vbDepth <= 8 ? 256 : 0);
$$ENDIF

	return 0;
}

void $$KT_CHILD_FRAME_CLASS$$::OnFileClose()
{
	// To close the frame, just send a WM_CLOSE, which is the equivalent
	// choosing close from the system menu.
	SendMessage(WM_CLOSE);
}

void $$KT_CHILD_FRAME_CLASS$$::OnSetFocus(CWnd* pOldWnd)
{
	$$KT_CHILD_FRAME_BASE_CLASS$$::OnSetFocus(pOldWnd);

	m_wndView.SetFocus();
}

BOOL $$KT_CHILD_FRAME_CLASS$$::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
	// let the view have first crack at the command
	if (m_wndView.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
		return TRUE;

	// otherwise, do default handling
	return $$KT_CHILD_FRAME_BASE_CLASS$$::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void $$KT_CHILD_FRAME_CLASS$$::OnUpdateFrameTitle(BOOL bAddToTitle)
{
	$$KT_CHILD_FRAME_BASE_CLASS$$::OnUpdateFrameTitle(bAddToTitle);
	GetWindowText(m_wndView.m_Title);
}

$$IF(KT_PRINTING)
BOOL $$KT_CHILD_FRAME_CLASS$$::Print()
{
	return m_wndView.Print();
}

$$ENDIF
