// Test stub of the class library, for compiling generated projects for syntax and names only:
// the classes, members and macros the wizard's templates use, with the signatures their callers
// rely on. Nothing here is defined or run.
#pragma once
#define __AFXWIN_H__

#include <windows.h>
#include <tchar.h>

#define afx_msg
// Expands to plain new, so a source that defines new as DEBUG_NEW still compiles: the preprocessor
// does not expand new again inside its own expansion.
#define DEBUG_NEW new
// Discards its argument before compilation, so mistakes inside the text expression are not caught
// here.
#define TRACE0(text) ((void)0)

#define FWS_ADDTOTITLE 0x00008000L
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_DIALOGBAR 0xE805

#define ID_SEPARATOR 0
#define ID_FILE_NEW 0xE100
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_APP_ABOUT 0xE140
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703
#define AFX_IDS_IDLEMESSAGE 0xE001

// Must stay an aggregate whose first member is the name, because IMPLEMENT_DYNAMIC initialises it
// as {#c}.
struct CRuntimeClass {
    const char* name;
};
class CObject;
// Leaves the access at public, so members declared after it without a specifier are public too.
#define DECLARE_DYNAMIC(c) \
public:                    \
    static CRuntimeClass class##c; \
    virtual CRuntimeClass* GetRuntimeClass() const;
// For CKidFrame this defines CKidFrame::classCKidFrame with the name "CKidFrame". The base
// argument does not appear in the expansion, so it is not checked here.
#define IMPLEMENT_DYNAMIC(c, base) \
    CRuntimeClass c::class##c = {#c}; \
    CRuntimeClass* c::GetRuntimeClass() const { return &c::class##c; }
#define DECLARE_DYNCREATE(c) DECLARE_DYNAMIC(c) static CObject* CreateObject();
// Returning new c as CObject* makes the compiler insist that the class derives from CObject, is
// not abstract and has a default constructor.
#define IMPLEMENT_DYNCREATE(c, base) IMPLEMENT_DYNAMIC(c, base) CObject* c::CreateObject() { return new c; }
// RUNTIME_CLASS(CKidFrame) becomes &CKidFrame::classCKidFrame. A class without its own DECLARE
// macro fails to compile, since what it inherits carries the name of its base.
#define RUNTIME_CLASS(c) (&c::class##c)
// A cast between unrelated classes fails to compile; nothing checks the object's real type.
#define STATIC_DOWNCAST(c, p) (static_cast<c*>(p))

// Message maps become a member function that takes the address of each handler with the type
// its entry requires, so a missing or mistyped handler fails to compile.
#define DECLARE_MESSAGE_MAP() \
protected:                    \
    void CheckMessageMap_();
// Opens a function body that END_MESSAGE_MAP closes, so the entries between them are ordinary
// statements. Being a member function, it may name protected handlers. The typedefs give the
// entries a fixed name for the class and require baseClass to be a declared type.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    void theClass::CheckMessageMap_() {        \
        typedef theClass ThisClass;            \
        typedef baseClass TheBaseClass;
#define END_MESSAGE_MAP() }
#define KT_STUB_ENTRY(type, fn) { type ThisClass::*p = &ThisClass::fn; (void)p; }
// The braces give each entry its own scope, so all can reuse the name p. An OnCreate declared with
// other parameters hides the one in CWnd, so the initialisation fails instead of falling back to
// the base.
#define ON_WM_CREATE() { int (ThisClass::*p)(LPCREATESTRUCT) = &ThisClass::OnCreate; (void)p; }
#define ON_WM_PAINT() { void (ThisClass::*p)() = &ThisClass::OnPaint; (void)p; }
#define ON_WM_SIZE() { void (ThisClass::*p)(UINT, int, int) = &ThisClass::OnSize; (void)p; }
#define ON_WM_KEYDOWN() { void (ThisClass::*p)(UINT, UINT, UINT) = &ThisClass::OnKeyDown; (void)p; }
#define ON_WM_SETFOCUS() { void (ThisClass::*p)(CWnd*) = &ThisClass::OnSetFocus; (void)p; }
#define ON_WM_QUERYNEWPALETTE() { BOOL (ThisClass::*p)() = &ThisClass::OnQueryNewPalette; (void)p; }
#define ON_WM_PALETTECHANGED() { void (ThisClass::*p)(CWnd*) = &ThisClass::OnPaletteChanged; (void)p; }
#define ON_WM_ACTIVATEAPP() { void (ThisClass::*p)(BOOL, DWORD) = &ThisClass::OnActivateApp; (void)p; }
// Evaluating id as an expression makes an undefined command symbol a compile error; the value
// itself is dropped.
#define ON_COMMAND(id, fn) { (void)(id); void (ThisClass::*p)() = &ThisClass::fn; (void)p; }
#define ON_UPDATE_COMMAND_UI(id, fn) { (void)(id); void (ThisClass::*p)(CCmdUI*) = &ThisClass::fn; (void)p; }
#define ON_MESSAGE(msg, fn) { (void)(msg); LRESULT (ThisClass::*p)(WPARAM, LPARAM) = &ThisClass::fn; (void)p; }

class CString {
public:
    CString();
    CString(LPCTSTR text);
    CString& operator+=(const CString& other);
    operator LPCTSTR() const;
    BOOL LoadString(UINT id);
    BOOL IsEmpty() const;
};
// A free function, so a literal may stand on the left. Two literals would not select it, as one
// operand must be of class type.
CString operator+(LPCTSTR left, const CString& right);

class CObject {
public:
    virtual ~CObject();
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* type) const;
};

// Used only through pointers, so the declaration is enough.
struct AFX_CMDHANDLERINFO;
class CCreateContext {};
class CDataExchange;

class CCmdTarget : public CObject {
public:
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info);
};

class CCmdUI {
public:
    virtual void Enable(BOOL on = TRUE);
};

// Deriving from RECT lets a CRect bind directly to the const RECT& parameter of CWnd::Create.
class CRect : public RECT {
public:
    CRect(int l, int t, int r, int b);
};

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd;
    HWND GetSafeHwnd() const;
    virtual BOOL Create(LPCTSTR cls, LPCTSTR name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        CCreateContext* context = NULL);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    BOOL ShowWindow(int show);
    void UpdateWindow();
    void Invalidate(BOOL erase = TRUE);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    CWnd* GetDlgItem(int id) const;
    BOOL IsChild(const CWnd* window) const;
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;

    // The handlers are not virtual: one in a derived class hides the one here, and a call
    // qualified with the base class still has a declaration to find.
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnPaletteChanged(CWnd* focus);
    afx_msg void OnActivateApp(BOOL active, DWORD thread);
};

class CPaintDC {
public:
    explicit CPaintDC(CWnd* window);
};

// Defined in afxext.h, which includes this header. Passing a CToolBar* to DockControlBar needs
// that full definition for the conversion to its base.
class CControlBar;

class CFrameWnd : public CWnd {
public:
    BOOL m_bAutoMenuEnable;
    BOOL LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = NULL,
                   CCreateContext* context = NULL);
    // Hides the longer CWnd::Create, so pFrame->Create(NULL, title) resolves to this form with the
    // default style.
    BOOL Create(LPCTSTR cls, LPCTSTR title, DWORD style = WS_OVERLAPPEDWINDOW);
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    virtual void OnUpdateFrameTitle(BOOL add);
    virtual void ActivateFrame(int show = -1);
    void SetMessageText(LPCTSTR text);
    // Overloaded on text and string ID; a bare literal 0 would be ambiguous between them.
    void SetMessageText(UINT id);
    CString GetTitle() const;
    void EnableDocking(DWORD style);
    void DockControlBar(CControlBar* bar);
    // Has the signature ON_MESSAGE demands, so a derived class can map its own version and still
    // call this one.
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
};

class CMDIChildWnd : public CFrameWnd {};

class CMDIFrameWnd : public CFrameWnd {
public:
    CMDIChildWnd* MDIGetActive(BOOL* maximized = NULL) const;
    CMDIChildWnd* CreateNewChild(CRuntimeClass* type, UINT resource, HMENU menu = NULL, HACCEL accel = NULL);
};

class CDialog : public CWnd {
public:
    // With no default constructor, a derived dialog must pass its template ID in its initialiser
    // list.
    explicit CDialog(UINT id);
    virtual void DoDataExchange(CDataExchange* dx);
    // INT_PTR is as wide as a pointer: an override returning int would compile for i686 but be
    // rejected for x86_64.
    virtual INT_PTR DoModal();
};

class CWinThread : public CCmdTarget {};

class CWinApp : public CWinThread {
public:
    CWnd* m_pMainWnd;
    int m_nCmdShow;
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    virtual BOOL PumpMessage();
    void SetRegistryKey(LPCTSTR key);
    void LoadStdProfileSettings(UINT count = 4);
    BOOL Enable3dControls();
    BOOL Enable3dControlsStatic();
    afx_msg void OnFilePrintSetup();
};

CWnd* AfxGetMainWnd();
LPCTSTR AfxRegisterWndClass(UINT style, HCURSOR cursor = 0, HBRUSH background = 0, HICON icon = 0);
HINSTANCE AfxGetResourceHandle();
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK);
void AfxEnableControlContainer();
