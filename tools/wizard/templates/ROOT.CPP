// $$root$$.cpp : Defines the class behaviors for the application.
//

#include "stdafx.h"
#include "$$root$$.h"

#include "$$KT_FRAME_FILE$$.h"
$$IF(KT_MDI)
#include "$$KT_CHILD_FRAME_FILE$$.h"
$$ENDIF

#ifdef _DEBUG
#define new DEBUG_NEW
#undef THIS_FILE
static char THIS_FILE[] = __FILE__;
#endif

/////////////////////////////////////////////////////////////////////////////
// $$KT_APP_CLASS$$

BEGIN_MESSAGE_MAP($$KT_APP_CLASS$$, $$KT_APP_BASE_CLASS$$)
	//{{AFX_MSG_MAP($$KT_APP_CLASS$$)
$$IF(KT_ABOUT_BOX)
	ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
$$ENDIF
$$IF(KT_MDI)
	ON_COMMAND(ID_FILE_NEW, OnFileNew)
$$ENDIF
	//}}AFX_MSG_MAP
$$IF(KT_PRINTING)
	// Standard print setup command
	ON_COMMAND(ID_FILE_PRINT_SETUP, $$KT_APP_BASE_CLASS$$::OnFilePrintSetup)
$$ENDIF
END_MESSAGE_MAP()

/////////////////////////////////////////////////////////////////////////////
// $$KT_APP_CLASS$$ construction

$$KT_APP_CLASS$$::$$KT_APP_CLASS$$()
{
$$IF(KT_COMMENTS)
	// Place all significant initialization in InitInstance
$$ENDIF
}

/////////////////////////////////////////////////////////////////////////////
// The one and only $$KT_APP_CLASS$$ object

$$KT_APP_CLASS$$ theApp;

/////////////////////////////////////////////////////////////////////////////
// $$KT_APP_CLASS$$ initialization

BOOL $$KT_APP_CLASS$$::InitInstance()
{
$$IF(KT_AXSUP)
	AfxEnableControlContainer();

$$ENDIF
$$IF(KT_3DCTL)
$$IF(MFCDLL)
	Enable3dControls();			// Call this when using MFC in a shared DLL
$$ELSE
	Enable3dControlsStatic();	// Call this when linking to MFC statically
$$ENDIF

$$ENDIF
$$IF(KT_COMMENTS)
	// Change the registry key under which our settings are stored.
$$ENDIF
	SetRegistryKey(_T("Local AppWizard-Generated Applications"));
$$IF(KT_USE_MRU)

	LoadStdProfileSettings($$KT_NUM_MRU$$);  // Load standard INI file options (including MRU)
$$ENDIF

$$IF(KT_COMMENTS)
	// To create the main window, this code creates a new frame window
	// object and then sets it as the application's main window object.
$$ENDIF
$$IF(KT_MDI)
	$$KT_FRAME_CLASS$$* pFrame = new $$KT_FRAME_CLASS$$;
	if (!pFrame->LoadFrame(IDR_MAINFRAME))
		return FALSE;
	m_pMainWnd = pFrame;

	// The shared menu and accelerators of the MDI children.
	HINSTANCE hInst = AfxGetResourceHandle();
	m_hMDIMenu  = ::LoadMenu(hInst, MAKEINTRESOURCE(IDR_$$KT_ROOT_SYMBOL$$TYPE));
	m_hMDIAccel = ::LoadAccelerators(hInst, MAKEINTRESOURCE(IDR_$$KT_ROOT_SYMBOL$$TYPE));
$$ELIF(KT_SDI)
	$$KT_FRAME_CLASS$$* pFrame = new $$KT_FRAME_CLASS$$;
	m_pMainWnd = pFrame;

	// create and load the frame with its resources
	if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, NULL))
		return FALSE;
$$ELSE
	$$KT_FRAME_CLASS$$* pFrame = new $$KT_FRAME_CLASS$$;
	m_pMainWnd = pFrame;

	if (!pFrame->Create(NULL, _T("$$KT_TITLE_CPP$$")))
		return FALSE;
$$ENDIF

$$IF(!KT_FULL)
	// The one and only window has been initialized, so show and update it.
	pFrame->ShowWindow($$KT_SW_ARG$$);
$$ENDIF
	pFrame->UpdateWindow();

	return TRUE;
}

$$IF(KT_MDI)
int $$KT_APP_CLASS$$::ExitInstance()
{
	if (m_hMDIMenu != NULL)
		FreeResource(m_hMDIMenu);
	if (m_hMDIAccel != NULL)
		FreeResource(m_hMDIAccel);

	return $$KT_APP_BASE_CLASS$$::ExitInstance();
}

void $$KT_APP_CLASS$$::OnFileNew()
{
	$$KT_FRAME_CLASS$$* pFrame = STATIC_DOWNCAST($$KT_FRAME_CLASS$$, m_pMainWnd);

	// Only while another child buffer fits.
	if (pFrame->NumKids() < MAX_KIDS)
		pFrame->CreateNewChild(RUNTIME_CLASS($$KT_CHILD_FRAME_CLASS$$), IDR_$$KT_ROOT_SYMBOL$$TYPE, m_hMDIMenu, m_hMDIAccel);
}

$$ENDIF
$$IF(KT_ANIMATE)
/////////////////////////////////////////////////////////////////////////////
// The message loop: pump the waiting messages, animate while idle.

int $$KT_APP_CLASS$$::Run()
{
	MSG msg;
	$$KT_FRAME_CLASS$$* pFrame = ($$KT_FRAME_CLASS$$*) m_pMainWnd;

	for (;;)
	{
		if (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
		{
			while (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
			{
				if (!PumpMessage())
					return ExitInstance();
			}
		}
		else if (pFrame->m_bAppIsActive)
		{
			pFrame->Animate();
		}
		else
		{
			::WaitMessage();
		}
	}
}

$$ENDIF
$$IF(KT_ABOUT_BOX)
/////////////////////////////////////////////////////////////////////////////
// CAboutDlg dialog used for App About

class CAboutDlg : public CDialog
{
public:
	CAboutDlg();

// Dialog Data
	//{{AFX_DATA(CAboutDlg)
	enum { IDD = IDD_ABOUTBOX };
	//}}AFX_DATA

	// ClassWizard generated virtual function overrides
	//{{AFX_VIRTUAL(CAboutDlg)
	protected:
	virtual void DoDataExchange(CDataExchange* pDX);    // DDX/DDV support
	//}}AFX_VIRTUAL

// Implementation
protected:
	//{{AFX_MSG(CAboutDlg)
	//}}AFX_MSG
	DECLARE_MESSAGE_MAP()
};

CAboutDlg::CAboutDlg() : CDialog(CAboutDlg::IDD)
{
	//{{AFX_DATA_INIT(CAboutDlg)
	//}}AFX_DATA_INIT
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
	CDialog::DoDataExchange(pDX);
	//{{AFX_DATA_MAP(CAboutDlg)
	//}}AFX_DATA_MAP
}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
	//{{AFX_MSG_MAP(CAboutDlg)
	//}}AFX_MSG_MAP
END_MESSAGE_MAP()

// App command to run the dialog
void $$KT_APP_CLASS$$::OnAppAbout()
{
	CAboutDlg aboutDlg;
	aboutDlg.DoModal();
}

$$ENDIF
/////////////////////////////////////////////////////////////////////////////
// $$KT_APP_CLASS$$ message handlers
