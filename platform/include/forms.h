// The form layer the tools are written against: an application object, forms with a main menu,
// labels, panels, bevels, pictures, buttons, check boxes and a memo; the open-file dialog, message
// dialogs, the registry object and the screen. On this host it is headless: a form that is shown is
// a window on the stand-in machine, the user's part is played by a script (standin_forms.h), and a
// canvas draws with the machine's GDI.
#pragma once

#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TColor = COLORREF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = 0xC0C0C0;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;
    bool Bold = false;
    TColor Color = clBlack;
};

// A component owns the components created with it as their owner and destroys them, newest first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    std::string Name;
    TComponent* Owner() const { return owner_; }
    TComponent* FindComponent(const std::string& name) const;
    const std::vector<TComponent*>& Components() const { return components_; }

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

class TForm;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner) : TComponent(AOwner) {}
    void SetBounds(int left, int top, int width, int height);
    TControl* Parent = nullptr;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    std::string Caption;
    TColor Color = clBtnFace;
    TFont Font;
    int TabOrder = -1;
    TForm* OwnerForm() const;  // the form that owns this control, if any
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner) : TControl(AOwner) {}
    bool AutoSize = true;
    bool WordWrap = false;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };

class TPanel : public TControl {
public:
    explicit TPanel(TComponent* AOwner) : TControl(AOwner) {}
    TBevelCut BevelInner = bvNone;
    TBevelCut BevelOuter = bvRaised;
    TAlignment Alignment = taCenter;
    TBorderStyle BorderStyle = bsNone;
    bool Ctl3D = true;
};

enum TBevelShape { bsBox, bsFrame };

class TBevel : public TControl {
public:
    explicit TBevel(TComponent* AOwner) : TControl(AOwner) {}
    TBevelShape Shape = bsBox;
};

// A picture: the layer keeps the name of what it shows.
class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner) : TControl(AOwner) {}
    bool Stretch = false;
    std::string Picture;
};

class TButton : public TControl {
public:
    explicit TButton(TComponent* AOwner) : TControl(AOwner) {}
    bool Default = false;  // Enter presses it
    bool Cancel = false;   // Esc presses it
    TModalResult ModalResult = mrNone;
    TNotifyEvent OnClick;
    // Runs OnClick; a modal result then ends the modal form that owns the button.
    void Click();
};

class TCheckBox : public TControl {
public:
    explicit TCheckBox(TComponent* AOwner) : TControl(AOwner) {}
    bool Checked = false;
    bool Ctl3D = true;
    TNotifyEvent OnClick;
    // The user clicks it: the tick flips, then OnClick runs.
    void Click();
};

// A multi-line edit; only its text, its selection and the copy to the clipboard are modelled.
class TMemo : public TControl {
public:
    explicit TMemo(TComponent* AOwner) : TControl(AOwner) {}
    std::string Text;
    int SelStart = 0;
    int SelLength = 0;
    void Clear();
    void SelectAll();
    // The selected text to the clipboard as CF_TEXT (with its terminating zero).
    void CopyToClipboard();
};

using TShortCut = WORD;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}
    std::string Caption;  // "-" is a separator
    TShortCut ShortCut = 0;
    bool Checked = false;
    bool Enabled = true;
    TNotifyEvent OnClick;
    std::vector<TMenuItem*> Items;
    void Add(TMenuItem* item) { Items.push_back(item); }
    void Click();
};

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* AOwner) : TComponent(AOwner) {}
    std::vector<TMenuItem*> Items;
    // The enabled item, at any depth, whose shortcut this is; null when none.
    TMenuItem* FindShortCut(TShortCut shortcut) const;
};

// Text drawn with the machine's GDI, in the form's window once it has one; measuring needs no window.
class TCanvas {
public:
    explicit TCanvas(TForm* form) : form_(form) {}
    TFont Font;
    TColor BrushColor = clWhite;
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    void TextOut(int x, int y, const std::string& text);

private:
    TForm* form_;
};

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = std::set<TBorderIcon>;
enum TPosition { poDesigned, poScreenCenter };

class TForm : public TControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;
    TBorderStyle BorderStyle = bsSizeable;
    TBorderIcons BorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition Position = poDesigned;
    int ClientWidth = 0, ClientHeight = 0;
    TMainMenu* Menu = nullptr;
    TModalResult ModalResult = mrNone;
    TNotifyEvent OnCreate, OnDestroy, OnActivate, OnDeactivate, OnPaint;

    TCanvas* Canvas() { return &canvas_; }
    HWND Handle() const { return handle_; }  // null until the form is first shown
    bool Showing() const { return showing_; }
    // Shows the form and runs the script until its modal result is set; then hides it.
    TModalResult ShowModal();
    // A modal form ends with mrCancel; the main form ends the application; another form hides.
    void Close();
    void Invalidate() { needs_paint_ = true; }

    // Used by the layer: show without waiting, paint when invalid, run the creation and destruction events.
    void Show();
    void Hide();
    void PaintIfNeeded();
    void DoCreate();
    void DoDestroy();

private:
    TCanvas canvas_;
    HWND handle_ = nullptr;
    bool showing_ = false;
    bool needs_paint_ = false;
};

// The application: its forms, title, help file and activation.
class TApplication : public TComponent {
public:
    TApplication() : TComponent(nullptr) {}
    ~TApplication() override;
    std::string Title;
    std::string HelpFile;
    TNotifyEvent OnActivate;
    TForm* MainForm = nullptr;
    void Initialize() {}
    std::string ExeName() const;  // the program's full path, in Windows form
    // Opens the help file at the topic with that identifier.
    bool HelpJump(const std::string& topic);
    // The first form created becomes the main form; OnCreate runs once it is built.
    template <class T>
    void CreateForm(T*& reference) {
        T* form = new T(this);
        reference = form;
        if (!MainForm) MainForm = form;
        form->DoCreate();
    }
    // Shows the main form and runs the script until the main form closes; then every form is
    // destroyed, newest first, each after its OnDestroy (as at the end of the program).
    void Run();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    void DestroyForms(bool with_events);

private:
    bool terminated_ = false;
};

class TScreen {
public:
    int Width() const;
    int Height() const;
};

extern TApplication* Application;
extern TScreen* Screen;

enum TOpenOption { ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofFileMustExist };
using TOpenOptions = std::set<TOpenOption>;

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
    std::string DefaultExt;
    std::string FileName;
    std::string Filter;
    TOpenOptions Options{ofHideReadOnly};
    // True when the user confirms a file, which is then in FileName.
    bool Execute();
};

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbHelp };
using TMsgDlgButtons = std::set<TMsgDlgBtn>;
// Shows a message box and returns the modal result of the button that closed it.
int MessageDlg(const std::string& message, TMsgDlgType type, const TMsgDlgButtons& buttons, int help_context);

// The registry through a key that OpenKey opens below RootKey; failures are results, never thrown.
class TRegistry : public TObject {
public:
    TRegistry() = default;
    ~TRegistry() override { CloseKey(); }
    HKEY RootKey = HKEY_CURRENT_USER;
    bool OpenKey(const std::string& key, bool can_create);
    void CloseKey();
    bool ValueExists(const std::string& name) const;
    int ReadInteger(const std::string& name) const;  // 0 when the value is missing or no integer
    bool WriteInteger(const std::string& name, int value);

private:
    HKEY current_ = nullptr;
};
