// $$KT_VIEW_FILE$$.h : interface of the $$KT_VIEW_CLASS$$ class
//
/////////////////////////////////////////////////////////////////////////////

#if !defined($$FILE_NAME_SYMBOL$$)
#define $$FILE_NAME_SYMBOL$$

#if _MSC_VER > 1000
#pragma once
#endif // _MSC_VER > 1000

/////////////////////////////////////////////////////////////////////////////
// $$KT_VIEW_CLASS$$ window

class $$KT_VIEW_CLASS$$ : public $$KT_VIEW_BASE_CLASS$$
{
// Construction
public:
	$$KT_VIEW_CLASS$$();

// Attributes
public:
$$IF(KT_SDI)
	enum { vbWidth = $$KT_WIDTH$$, vbHeight = $$KT_HEIGHT$$, vbDepth = $$KT_DEPTH$$ };
$$ENDIF
	CString m_Title;
$$IF(KT_KIDMGR)
	int m_nKid;
$$ELSE
	HDC m_hDC;
	int m_hVB;
$$ENDIF
$$IF(KT_PALETTE)
	HPALETTE m_hPal;
$$ENDIF
$$IF(KT_CLIENTSIZE)
	int m_cxClient;
	int m_cyClient;
$$ENDIF

// Operations
public:
	const CString& GetTitleText() const { return m_Title; }
$$IF(KT_KIDMGR)
	BOOL CreateNewKid(int width, int height, int colors);
$$ENDIF
$$IF(KT_PRINTING)
	BOOL Print();
$$ENDIF
$$IF(KT_ANIMATE)
	void Animate();
$$ENDIF

// Overrides
	//{{AFX_VIRTUAL($$KT_VIEW_CLASS$$)
$$IF(KT_SDI)
	public:
	virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
		const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
$$ENDIF
	protected:
	virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
	//}}AFX_VIRTUAL

// Implementation
public:
	virtual ~$$KT_VIEW_CLASS$$();

	// Generated message map functions
protected:
	//{{AFX_MSG($$KT_VIEW_CLASS$$)
	afx_msg void OnPaint();
$$IF(KT_CLIENTSIZE)
	afx_msg void OnSize(UINT nType, int cx, int cy);
$$ENDIF
$$IF(KT_SDI || KT_PALETTE)
	afx_msg void OnSetFocus(CWnd* pOldWnd);
$$ENDIF
	//}}AFX_MSG
	DECLARE_MESSAGE_MAP()
};

/////////////////////////////////////////////////////////////////////////////

//{{AFX_INSERT_LOCATION}}
$$INSERT_LOCATION_COMMENT$$

#endif // !defined($$FILE_NAME_SYMBOL$$)
