// $$root$$.h : main header file for the $$ROOT$$ application
//

#if !defined($$FILE_NAME_SYMBOL$$)
#define $$FILE_NAME_SYMBOL$$

#if _MSC_VER > 1000
#pragma once
#endif // _MSC_VER > 1000

#ifndef __AFXWIN_H__
	#error include 'stdafx.h' before including this file for PCH
#endif

#include "resource.h"       // main symbols

/////////////////////////////////////////////////////////////////////////////
// $$KT_APP_CLASS$$:
// See $$root$$.cpp for the implementation of this class
//

class $$KT_APP_CLASS$$ : public $$KT_APP_BASE_CLASS$$
{
public:
	$$KT_APP_CLASS$$();

// Overrides
	//{{AFX_VIRTUAL($$KT_APP_CLASS$$)
	public:
	virtual BOOL InitInstance();
$$IF(KT_MDI)
	virtual int ExitInstance();
$$ENDIF
$$IF(KT_ANIMATE)
	virtual int Run();
$$ENDIF
	//}}AFX_VIRTUAL

// Implementation
$$IF(KT_MDI)
protected:
	HMENU m_hMDIMenu;
	HACCEL m_hMDIAccel;

$$ENDIF
public:
	//{{AFX_MSG($$KT_APP_CLASS$$)
$$IF(KT_ABOUT_BOX)
	afx_msg void OnAppAbout();
$$ENDIF
$$IF(KT_MDI)
	afx_msg void OnFileNew();
$$ENDIF
	//}}AFX_MSG
	DECLARE_MESSAGE_MAP()
};

extern $$KT_APP_CLASS$$ theApp;

/////////////////////////////////////////////////////////////////////////////

//{{AFX_INSERT_LOCATION}}
$$INSERT_LOCATION_COMMENT$$

#endif // !defined($$FILE_NAME_SYMBOL$$)
