// The project wizard host: what a custom project wizard is written against inside the development
// environment — the wizard base class with its macro dictionary, registration and step count, the
// step-dialog base with data exchange, list box, up-down control and painting, the resource chain
// of extension libraries, and the host's own template reading and expansion. On this host it is
// headless: dialogs are control tables, painting is recorded, and the user's part is played by a
// test through standin_wizard.h.
#pragma once

#include <windows.h>

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifndef DLL_PROCESS_ATTACH
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#endif
#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#endif
#ifndef MB_ICONERROR
#define MB_ICONERROR 0x00000010L
#endif
#ifndef WS_GROUP
#define WS_GROUP 0x00020000L
#endif
#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif
#ifndef LBN_SELCHANGE
#define LBN_SELCHANGE 1
#endif

// ---- string map ----

// Keys are unique and case-sensitive; Lookup leaves the output alone when the key is absent.
class CMapStringToString {
public:
    explicit CMapStringToString(int block_size = 10) { (void)block_size; }
    void SetAt(const std::string& key, const std::string& value) { map_[key] = value; }
    BOOL Lookup(const std::string& key, std::string& value) const;
    BOOL RemoveKey(const std::string& key) { return map_.erase(key) != 0; }
    void RemoveAll() { map_.clear(); }
    int GetCount() const { return static_cast<int>(map_.size()); }
    const std::map<std::string, std::string>& Entries() const { return map_; }

private:
    std::map<std::string, std::string> map_;
};

// ---- resources of extension libraries ----

enum class ControlKind { Static, Edit, GroupBox, PushButton, CheckBox, RadioButton, ListBox, SpinButton };

struct DialogItem {
    ControlKind kind;
    int id;
    const char* text;
    short x, y, cx, cy;
    DWORD style;  // WS_GROUP marks the first radio button of a group
};

struct DialogResource {
    int id;
    const char* caption;  // empty for child dialogs
    bool child;           // a step page (child, control parent) rather than a popup
    short cx, cy;         // dialog units
    std::vector<DialogItem> items;
};

struct BitmapResource {
    int id;
    int width, height;
};

struct TemplateResource {
    const char* name;  // resource names compare without regard to case
    const unsigned char* bytes;
    std::size_t size;
};

struct ResourceTable {
    std::vector<DialogResource> dialogs;
    std::vector<BitmapResource> bitmaps;
    std::vector<TemplateResource> templates;
};

struct ExtensionModule {
    HINSTANCE instance = nullptr;
    const ResourceTable* resources = nullptr;
    bool initialised = false;
};

// Attach and detach of an extension library; TermExtensionModule also drops the library's
// resources from the chain (and the chain entries it owns).
BOOL InitExtensionModule(ExtensionModule& module, HINSTANCE instance, const ResourceTable& resources);
void TermExtensionModule(ExtensionModule& module);

// Creating one puts the module's resources on the chain; the chain owns it from then on.
class CDynLinkLibrary {
public:
    explicit CDynLinkLibrary(ExtensionModule& module);
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;
    const ExtensionModule* Module() const { return module_; }

private:
    const ExtensionModule* module_;
};

const DialogResource* FindDialogResource(int id);
const BitmapResource* FindBitmapResource(int id);
const TemplateResource* FindTemplateResource(const std::string& name);

// ---- dialogs ----

class CDialogBase;

struct DialogControl {
    DialogItem item;
    std::string text;
    bool checked = false;
    bool enabled = true;
    std::vector<std::string> items;  // list box
    int cursel = -1;
    int lower = 0, upper = 100, pos = 0;  // up-down control
};

class CDataExchange {
public:
    CDataExchange(CDialogBase* dialog, bool save) : dialog_(dialog), save_(save) {}
    bool SaveAndValidate() const { return save_; }
    CDialogBase* Dialog() const { return dialog_; }
    void Fail() { failed_ = true; }
    bool Failed() const { return failed_; }

private:
    CDialogBase* dialog_;
    bool save_;
    bool failed_ = false;
};

class CListBox {
public:
    void ResetContent();
    int AddString(const std::string& text);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);  // -1 clears the selection
    std::string GetText(int index) const;

private:
    friend void DDX_Control(CDataExchange*, int, CListBox&);
    DialogControl* control() const;
    CDialogBase* dialog_ = nullptr;
    int id_ = 0;
};

// The up-down control's buddy is the control just before it in the template; the position is
// written into the buddy as an integer.
class CSpinButtonCtrl {
public:
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    int GetPos() const;

private:
    friend void DDX_Control(CDataExchange*, int, CSpinButtonCtrl&);
    CDialogBase* dialog_ = nullptr;
    int id_ = 0;
};

void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);  // a bad integer fails with a message
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);  // -1: no button of the group
void DDX_Control(CDataExchange* dx, int id, CListBox& control);
void DDX_Control(CDataExchange* dx, int id, CSpinButtonCtrl& control);

// What a paint did, in order.
struct PaintOp {
    enum Kind { FillPattern, Line, Blit } kind;
    RECT rect;        // fill or blit rectangle; for a line its two ends (left, top) to (right, bottom)
    COLORREF colour;  // line colour
    int bitmap;       // pattern or blitted bitmap
    DWORD rop;
};

class CBitmap {
public:
    BOOL LoadBitmap(int id);  // from the resource chain
    int Id() const { return id_; }
    SIZE Size() const { return size_; }
    bool Loaded() const { return id_ != 0; }

private:
    int id_ = 0;
    SIZE size_{0, 0};
};

class CBrush {
public:
    BOOL CreatePatternBrush(const CBitmap& bitmap);
    int PatternId() const { return pattern_; }

private:
    int pattern_ = 0;
};

class CPaintDC {
public:
    explicit CPaintDC(CDialogBase* dialog);
    void FillRect(const RECT& rect, const CBrush& brush);
    void SelectPen(COLORREF colour) { pen_ = colour; }
    void MoveTo(int x, int y) { x_ = x; y_ = y; }
    void LineTo(int x, int y);
    // A memory DC with the bitmap selected, copied to (x, y) whole.
    void BitBlt(int x, int y, const CBitmap& bitmap, DWORD rop);

private:
    CDialogBase* dialog_;
    COLORREF pen_ = 0;
    int x_ = 0, y_ = 0;
};

class CDialogBase {
public:
    explicit CDialogBase(int template_id);
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;
    virtual ~CDialogBase();

    int TemplateId() const { return template_id_; }
    bool HasWindow() const { return has_window_; }
    BOOL Create();  // builds the controls from the template and runs OnInitDialog
    void DestroyWindow();

    virtual BOOL OnInitDialog();  // fills the controls from the fields
    virtual void DoDataExchange(CDataExchange*) {}
    virtual void OnCommand(int id, int code) { (void)id; (void)code; }
    virtual void OnPaint() {}
    virtual void OnOK();
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    BOOL UpdateData(BOOL save = TRUE);
    DialogControl* GetDlgItem(int id);
    const DialogControl* GetDlgItem(int id) const;
    void EnableWindow(int id, BOOL enable);
    void Invalidate() { ++invalidations_; }
    int Invalidations() const { return invalidations_; }
    void MapDialogRect(RECT& rect) const;
    int DoModal();  // the user's part comes from the test's modal script
    void EndDialog(int result);
    int MessageBox(const std::string& text, UINT type = 0);

    const std::vector<DialogControl>& Controls() const { return controls_; }
    std::vector<PaintOp>& PaintLog() { return paint_log_; }

private:
    friend class CPaintDC;
    int template_id_;
    bool has_window_ = false;
    int invalidations_ = 0;
    int modal_result_ = 0;
    std::vector<DialogControl> controls_;
    std::vector<PaintOp> paint_log_;
};

// A message box with no dialog of its own as owner; like the dialogs', it is recorded and answered OK.
int AfxMessageBox(const std::string& text, UINT type = 0);

// A wizard step page. CommitStep runs whenever the user leaves the page (Next, Back or Finish);
// returning 0 keeps the page open.
class CStepDialog : public CDialogBase {
public:
    explicit CStepDialog(int template_id) : CDialogBase(template_id) {}
    virtual BOOL CommitStep() { return UpdateData(TRUE); }
};

// ---- the wizard ----

// Besides the wizard's own macros the host sets "Root", "root" and "ROOT" (the project name as
// typed, in lower case and in upper case) when the user leaves its first page, and for each file
// it generates "FILE_NAME_SYMBOL", an include guard made from the file's name that ends in
// "_INCLUDED_", and "INSERT_LOCATION_COMMENT".

class CCustomWizard {
public:
    CCustomWizard() = default;
    CCustomWizard(const CCustomWizard&) = delete;
    CCustomWizard& operator=(const CCustomWizard&) = delete;
    virtual ~CCustomWizard() = default;

    virtual void FilterPlatforms(std::list<std::string>& platforms) { (void)platforms; }
    virtual CStepDialog* NextStep(CStepDialog* current) { (void)current; return nullptr; }
    virtual CStepDialog* PreviousStep(CStepDialog* current) { (void)current; return nullptr; }
    virtual void InitWizard() {}
    virtual void ExitWizard() {}
    // The host's own template reading, used as inherited: the bytes of a TEMPLATE resource from the
    // resource chain, and the expansion of a text template with the dictionary.
    virtual BOOL LoadTemplate(const std::string& name, std::string& bytes);
    virtual BOOL ProcessTemplate(const std::string& text, std::string& output, std::string& error);

    CMapStringToString m_Dictionary{10};
};

void RegisterWizard(CCustomWizard* wizard);
void SetNumberOfSteps(int steps);

// Template language: lines "$$IF(c)", "$$ELIF(c)", "$$ELSE", "$$ENDIF" and "$$//..." are consumed
// with their line end; c is NAME, !NAME or alternatives joined by "||" (true when the key exists);
// "$$NAME$$" anywhere else is replaced by its value. An unknown macro or an unbalanced block is an
// error. Everything else is copied byte for byte.
bool ExpandTemplate(const std::string& text, const CMapStringToString& macros, std::string& output,
                    std::string& error);
