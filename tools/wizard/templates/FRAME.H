// $$KT_FRAME_FILE$$.h : interface of the $$KT_FRAME_CLASS$$ class
//
/////////////////////////////////////////////////////////////////////////////

#if !defined($$FILE_NAME_SYMBOL$$)
#define $$FILE_NAME_SYMBOL$$

#if _MSC_VER > 1000
#pragma once
#endif // _MSC_VER > 1000

$$IF(KT_SDI)
#include "$$KT_VIEW_FILE$$.h"

$$ENDIF
$$IF(KT_MDI)
#define MAX_KIDS 32		// the most child buffers

$$IF(KT_KIDMGR)
typedef struct tagChildInfo
{
	int vb;				// the child's virtual buffer, -1 when the slot is free
	HDC hDC;			// the child window's device context
$$IF(KT_PALETTE)
	HPALETTE hPal;		// the child's own palette, or NULL
$$ENDIF
	CWnd* pWnd;			// the child window
} TChildInfo;

$$ENDIF
$$ENDIF
class $$KT_FRAME_CLASS$$ : public $$KT_FRAME_BASE_CLASS$$
{
$$IF(KT_SDI || KT_MDI)
	DECLARE_DYNAMIC($$KT_FRAME_CLASS$$)
$$ENDIF
public:
	$$KT_FRAME_CLASS$$();

// Attributes
public:
$$IF(KT_SIMPLE || KT_FULL)
	enum { vbWidth = $$KT_WIDTH$$, vbHeight = $$KT_HEIGHT$$, vbDepth = $$KT_DEPTH$$ };
	HDC m_hDC;
	int m_hVB;
$$IF(KT_CLIENTSIZE)
	int m_cxClient;
	int m_cyClient;
$$ENDIF
$$ENDIF
$$IF(!KT_SDI)
$$IF(KT_PALETTE)
	HPALETTE m_hPal;
$$ENDIF
$$ENDIF
$$IF(KT_ANIMATE)
	BOOL m_bAppIsActive;
	BOOL m_bAppIsReady;
$$ENDIF
$$IF(KT_SDI)
	$$KT_VIEW_CLASS$$ m_wndView;
$$ENDIF
$$IF(KT_MDI)
	int m_nNumKids;
	BOOL m_bInitialized;	// the library has been initialised
$$IF(KT_KIDMGR)
	TChildInfo m_Kids[MAX_KIDS];
	int m_nCurKid;
$$ENDIF
$$ENDIF

// Operations
public:
$$IF(KT_ANIMATE)
	void Animate();
$$ENDIF
$$IF(KT_MDI)
	int NumKids() const { return m_nNumKids; }
	CMDIChildWnd* GetActiveChild();
$$IF(KT_KIDMGR)
	void InitKid(int n, BOOL bRelease);
$$IF(KT_PALETTE)
	int AddKid(int width, int height, CWnd* pWnd, HPALETTE hPal, int colors);
	void RealizePalette(int n);
$$ELSE
	int AddKid(int width, int height, CWnd* pWnd, int colors);
$$ENDIF
	void RemoveKid(int n);
	void ActivateKid(int n);
$$ENDIF
$$ENDIF
$$IF(KT_STATUS_BAR)
	void GetStatusInfo(CString& strStatus);
$$ENDIF

// Overrides
	//{{AFX_VIRTUAL($$KT_FRAME_CLASS$$)
	virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
$$IF(KT_SDI)
	virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
$$ENDIF
$$IF(KT_SIMPLE || KT_FULL)
	virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
$$ENDIF
	//}}AFX_VIRTUAL

// Implementation
public:
	virtual ~$$KT_FRAME_CLASS$$();
$$IF(KT_SDI || KT_MDI)
	virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
$$ENDIF

protected:
$$IF(KT_TOOL_BAR)
	CToolBar    m_wndToolBar;
$$IF(KT_TB_REBAR)
	CReBar      m_wndReBar;
	CDialogBar  m_wndDlgBar;
$$ENDIF
$$ENDIF
$$IF(KT_STATUS_BAR)
	CStatusBar  m_wndStatusBar;
$$ENDIF

// Generated message map functions
protected:
	//{{AFX_MSG($$KT_FRAME_CLASS$$)
	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
$$IF(KT_SIMPLE || KT_FULL)
	afx_msg void OnPaint();
$$IF(KT_CLIENTSIZE)
	afx_msg void OnSize(UINT nType, int cx, int cy);
$$ENDIF
$$ENDIF
$$IF(KT_FULL)
	afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
$$ENDIF
$$IF(KT_SDI)
	afx_msg void OnSetFocus(CWnd* pOldWnd);
$$ELIF(KT_PALETTE)
	afx_msg void OnSetFocus(CWnd* pOldWnd);
	afx_msg BOOL OnQueryNewPalette();
	afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
$$ENDIF
$$IF(KT_ANIMATE)
	afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
$$ENDIF
$$IF(KT_PRINTING)
$$IF(KT_SDI || KT_MDI)
	afx_msg void OnFilePrint();
$$ENDIF
$$IF(KT_MDI)
	afx_msg void OnUpdateFilePrint(CCmdUI* pCmdUI);
$$ENDIF
$$ENDIF
$$IF(KT_STATUS_BAR)
	afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
$$ENDIF
	//}}AFX_MSG
	DECLARE_MESSAGE_MAP()
};

/////////////////////////////////////////////////////////////////////////////

//{{AFX_INSERT_LOCATION}}
$$INSERT_LOCATION_COMMENT$$

#endif // !defined($$FILE_NAME_SYMBOL$$)
