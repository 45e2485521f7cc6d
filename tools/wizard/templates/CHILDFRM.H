// $$KT_CHILD_FRAME_FILE$$.h : interface of the $$KT_CHILD_FRAME_CLASS$$ class
//
/////////////////////////////////////////////////////////////////////////////

#if !defined($$FILE_NAME_SYMBOL$$)
#define $$FILE_NAME_SYMBOL$$

#if _MSC_VER > 1000
#pragma once
#endif // _MSC_VER > 1000

#include "$$KT_VIEW_FILE$$.h"

class $$KT_CHILD_FRAME_CLASS$$ : public $$KT_CHILD_FRAME_BASE_CLASS$$
{
	DECLARE_DYNCREATE($$KT_CHILD_FRAME_CLASS$$)
public:
	$$KT_CHILD_FRAME_CLASS$$();

// Attributes
public:
	enum { vbWidth = $$KT_WIDTH$$, vbHeight = $$KT_HEIGHT$$, vbDepth = $$KT_DEPTH$$ };
	$$KT_VIEW_CLASS$$ m_wndView;

// Operations
public:
$$IF(KT_PRINTING)
	BOOL Print();
$$ENDIF

// Overrides
	//{{AFX_VIRTUAL($$KT_CHILD_FRAME_CLASS$$)
	public:
	virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
	virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
	virtual void ActivateFrame(int nCmdShow = -1);
	//}}AFX_VIRTUAL

// Implementation
public:
	virtual ~$$KT_CHILD_FRAME_CLASS$$();
	virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

// Generated message map functions
protected:
	//{{AFX_MSG($$KT_CHILD_FRAME_CLASS$$)
	afx_msg void OnFileClose();
	afx_msg void OnSetFocus(CWnd* pOldWnd);
	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	//}}AFX_MSG
	DECLARE_MESSAGE_MAP()
};

/////////////////////////////////////////////////////////////////////////////

//{{AFX_INSERT_LOCATION}}
$$INSERT_LOCATION_COMMENT$$

#endif // !defined($$FILE_NAME_SYMBOL$$)
