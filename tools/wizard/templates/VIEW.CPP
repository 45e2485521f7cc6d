// $$KT_VIEW_FILE$$.cpp : implementation of the $$KT_VIEW_CLASS$$ class
//

#include "stdafx.h"
#include "$$root$$.h"
#include "$$KT_VIEW_FILE$$.h"
$$IF(KT_KIDMGR)
#include "$$KT_FRAME_FILE$$.h"
$$ENDIF

#ifdef _DEBUG
#define new DEBUG_NEW
#undef THIS_FILE
static char THIS_FILE[] = __FILE__;
#endif

/////////////////////////////////////////////////////////////////////////////
// $$KT_VIEW_CLASS$$

$$KT_VIEW_CLASS$$::$$KT_VIEW_CLASS$$()
{
$$IF(KT_KIDMGR)
	m_nKid = -1;
$$ELSE
	m_hDC = NULL;
	m_hVB = -1;
$$ENDIF
$$IF(KT_PALETTE)
	m_hPal = NULL;
$$ENDIF
$$IF(KT_CLIENTSIZE)
	m_cxClient = 0;
	m_cyClient = 0;
$$ENDIF
}

$$KT_VIEW_CLASS$$::~$$KT_VIEW_CLASS$$()
{
$$IF(KT_KIDMGR)
	$$KT_FRAME_CLASS$$* pFrame = ($$KT_FRAME_CLASS$$*)AfxGetMainWnd();
	if (pFrame != NULL)
		pFrame->RemoveKid(m_nKid);
$$ELSE
	if (m_hVB >= 0)
	{
		kt_vbclose();
		kt_vbfree(m_hVB);
	}
$$IF(KT_SDI)
	kt_vbfin();
$$ENDIF
$$IF(KT_PALETTE)
	if (m_hPal != NULL)
		DeleteObject(m_hPal);
$$ENDIF
	if (m_hDC != NULL)
		::ReleaseDC(m_hWnd, m_hDC);
$$ENDIF
}

BEGIN_MESSAGE_MAP($$KT_VIEW_CLASS$$, $$KT_VIEW_BASE_CLASS$$)
	//{{AFX_MSG_MAP($$KT_VIEW_CLASS$$)
	ON_WM_PAINT()
$$IF(KT_CLIENTSIZE)
	ON_WM_SIZE()
$$ENDIF
$$IF(KT_SDI || KT_PALETTE)
	ON_WM_SETFOCUS()
$$ENDIF
	//}}AFX_MSG_MAP
END_MESSAGE_MAP()

/////////////////////////////////////////////////////////////////////////////
// $$KT_VIEW_CLASS$$ message handlers

BOOL $$KT_VIEW_CLASS$$::PreCreateWindow(CREATESTRUCT& cs)
{
	if (!$$KT_VIEW_BASE_CLASS$$::PreCreateWindow(cs))
		return FALSE;

	cs.dwExStyle |= WS_EX_CLIENTEDGE;
	cs.style &= ~WS_BORDER;
	cs.lpszClass = AfxRegisterWndClass(CS_OWNDC | CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
		::LoadCursor(NULL, IDC_ARROW), NULL, NULL);

	return TRUE;
}

$$IF(KT_SDI)
BOOL $$KT_VIEW_CLASS$$::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
	const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
	if (!$$KT_VIEW_BASE_CLASS$$::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
		return FALSE;

	m_hDC = ::GetDC(m_hWnd);
	kt_setdc(m_hDC);
$$IF(KT_PALETTE)
	m_hPal = kt_defpal();
	kt_realize(m_hPal);
$$ENDIF
	kt_vbinit();
	kt_vbdepth(vbDepth);
	m_hVB = kt_vballoc(vbWidth, vbHeight);
	kt_vbopen(m_hVB);
	kt_vbcolors();
	return TRUE;
}

$$ENDIF
void $$KT_VIEW_CLASS$$::OnPaint()
{
	CPaintDC dc(this); // device context for painting

$$IF(KT_KIDMGR)
	if (m_nKid < 0)
		return;
	(($$KT_FRAME_CLASS$$*)AfxGetMainWnd())->ActivateKid(m_nKid);
$$ELSE
	if (m_hVB < 0)
		return;
$$ENDIF
$$IF(KT_CLIENTSIZE)
	// The size of the open buffer.
	int cxBuffer = kt_getmaxx() + 1;
	int cyBuffer = kt_getmaxy() + 1;
	if (m_cxClient == cxBuffer && m_cyClient == cyBuffer)
		kt_vbpaste(0, cxBuffer-1, 0, cyBuffer-1, 0, cyBuffer-1);
	else
		kt_vbscale(0, cxBuffer-1, 0, cyBuffer-1, 0, m_cxClient-1, 0, m_cyClient-1);
$$ENDIF
}

$$IF(KT_CLIENTSIZE)
void $$KT_VIEW_CLASS$$::OnSize(UINT nType, int cx, int cy)
{
	$$KT_VIEW_BASE_CLASS$$::OnSize(nType, cx, cy);
	m_cxClient = cx;
	m_cyClient = cy;
}

$$ENDIF
$$IF(KT_SDI || KT_PALETTE)
void $$KT_VIEW_CLASS$$::OnSetFocus(CWnd* pOldWnd)
{
	$$KT_VIEW_BASE_CLASS$$::OnSetFocus(pOldWnd);
$$IF(KT_PALETTE)
$$IF(!KT_KIDMGR)
	kt_realize(m_hPal);
$$ENDIF
$$ENDIF
	Invalidate();
}

$$ENDIF
$$IF(KT_KIDMGR)
BOOL $$KT_VIEW_CLASS$$::CreateNewKid(int width, int height, int colors)
{
	$$KT_FRAME_CLASS$$* pFrame = ($$KT_FRAME_CLASS$$*)AfxGetMainWnd();
$$IF(KT_PALETTE)
	m_nKid = pFrame->AddKid(width, height, this, m_hPal, colors);
	if (m_nKid >= 0)
	{
		pFrame->ActivateKid(m_nKid);
		kt_vbcolors();
	}
$$ELSE
	m_nKid = pFrame->AddKid(width, height, this, colors);
$$ENDIF
	return m_nKid >= 0;
}

$$ENDIF
$$IF(KT_PRINTING)
BOOL $$KT_VIEW_CLASS$$::Print()
{
	// The whole buffer, columns 0 to cx and rows 0 to cy.
	int cx = kt_getmaxx();
	int cy = kt_getmaxy();
	int nResult = kt_printer(STARTDOC);

	if (nResult == 0)
	{
		// Keep the aspect ratio on the page.
		int nRight = 100;
		int nBottom = 100;
		if (cx > cy)
			nBottom = cy * 100 / cx;
		else if (cy > 0)
			nRight = cx * 100 / cy;
		kt_vbprint(0, cx, 0, cy, 0, nRight, 0, nBottom, 1);
		kt_printer(NEWFRAME);
		kt_printer(ENDDOC);
		return TRUE;
	}

	CString strMessage;
	strMessage.LoadString(IDS_PRINTER_MSG + (nResult < 0 ? -nResult : nResult));
	AfxMessageBox(strMessage, MB_ICONERROR);
	return FALSE;
}

$$ENDIF
$$IF(KT_ANIMATE)
void $$KT_VIEW_CLASS$$::Animate()
{
$$IF(KT_COMMENTS)
	// Draw the next frame of the animation here.
$$ENDIF
}

$$ENDIF
