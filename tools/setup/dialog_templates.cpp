/*
 * Builds the setup dialogs' templates in memory, in the binary form Windows reads from a dialog
 * resource. A DialogId selects a Layout, a plain list of controls made by small helper functions;
 * build turns that list into 16-bit words through Builder, which packs them into DWORDs.
 * DialogTemplate keeps the finished block, so a dialog is built on its first request and the same
 * memory is returned afterwards.
 */
#include "dialog_templates.h"

#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

namespace ktsetup {
namespace {

// DS_SETFONT promises a point size and a typeface name after the caption. build writes both, so
// the flag and those two writes must stay or go together, or Windows would read the items from the
// wrong place.
constexpr DWORD kDialogStyle = WS_POPUP | WS_DLGFRAME | DS_SETFONT;
constexpr DWORD kCentred = WS_CHILD | WS_VISIBLE | SS_CENTER | WS_GROUP;
constexpr DWORD kLeft = WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP;
// BS_RADIOBUTTON and BS_CHECKBOX are the non-automatic kinds: a click only notifies the dialog
// procedure, which has to change the check mark itself.
constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | BS_CHECKBOX | WS_TABSTOP;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// WS_GROUP here ends the group of the controls listed before OK, so the arrow keys in a set of
// radio buttons do not run on into the push buttons.
constexpr DWORD kDefault = WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP;
// The system's predefined class atoms, which stand in the template in place of a class name.
constexpr WORD kButtonClass = 0x0080, kEditClass = 0x0081, kStaticClass = 0x0082;
// Shared by the static texts, which therefore cannot be told apart by id.
constexpr WORD kNoId = 0xFFFF;

// One control, with position and size in dialog units, which scale with the dialog font. text is
// only pointed to, so it must outlive the build; the string literals used here do. The helpers
// below fill the members by position, so their order matters.
struct Item {
    WORD id;
    WORD atom;
    DWORD style;
    const char* text;
    short x, y, cx, cy;
};

struct Layout {
    short cx, cy;
    std::vector<Item> items;
};

// The text is centred by SS_CENTER within a control that starts at x 0, so width has to be the
// dialog's own width.
Item centred(const char* text, short y, short width) { return {kNoId, kStaticClass, kCentred, text, 0, y, width, 8}; }
Item left(const char* text, short x, short y) { return {kNoId, kStaticClass, kLeft, text, x, y, 200, 8}; }
// A width of 112 keeps the two columns of the compiler box apart: the left one spans 8 to 120, the
// right one 124 to 236 in a box 240 wide.
Item radio(WORD id, const char* text, short x, short y) { return {id, kButtonClass, kRadio, text, x, y, 112, 8}; }
Item check(WORD id, const char* text, short x, short y, short width) {
    return {id, kButtonClass, kCheck, text, x, y, width, 8};
}
Item edit(WORD id, short x, short y) { return {id, kEditClass, kEdit, "", x, y, 200, 12}; }
// Being the default button, it is also what Enter presses; Escape sends IDCANCEL, the id of the
// button below. Callers place the pair symmetrically: in a width of 224, OK at 64 and Cancel at
// 128 leave 64 free on either side.
Item ok(short x, short y) { return {IDOK, kButtonClass, kDefault, "OK", x, y, 32, 14}; }
Item cancel(short x, short y) { return {IDCANCEL, kButtonClass, kButton, "Cancel", x, y, 32, 14}; }

// The order of the items is the Tab order, and it also decides which controls fall into one group,
// so moving a line changes keyboard behaviour even where the coordinates stay the same.
Layout layout(DialogId id) {
    switch (id) {
        // The ids follow neither the screen order nor an unbroken range: 114 and 115 stand above
        // 110, and 113 and 116 have no button.
        case DialogId::CompilerBox:
            return {240, 185, {centred("Compiler Selection", 10, 240),
                               centred("The Kestrelia/Light distribution contains libraries for", 25, 240),
                               centred("several popular compilers. Select the compiler you'll be", 35, 240),
                               centred("using with Kestrelia/Light.", 45, 240),
                               radio(101, "&Borland C++", 8, 60),
                               radio(102, "Borland C++Builder &1", 8, 70),
                               radio(103, "Borland &C++Builder 3/4/5/6", 8, 80),
                               radio(104, "Delphi &2", 8, 90),
                               radio(105, "Delphi &3", 8, 100),
                               radio(106, "Delphi &4", 8, 110),
                               radio(107, "Delphi &5", 8, 120),
                               radio(108, "Delphi &6", 8, 130),
                               radio(109, "Delphi &7", 8, 140),
                               radio(114, "Microsoft &Visual Basic 4/5/6", 124, 60),
                               radio(115, "Microsoft V&isual Basic .NET", 124, 70),
                               radio(110, "&Microsoft Visual C++", 124, 80),
                               radio(111, "Microsoft Visual C# .&NET", 124, 90),
                               radio(112, "&PowerBASIC PB/DLL", 124, 100),
                               radio(117, "&Watcom C/C++ 11.x", 124, 130),
                               ok(72, 155),
                               cancel(136, 155)}};
        case DialogId::PlatformBox:
            return {224, 105, {centred("Platform Selection", 10, 224),
                               centred("By default, Setup will install Kestrelia/Light native libraries,", 25, 224),
                               centred("and Kestrelia/Light libraries with DirectX support. To save disk", 35, 224),
                               centred("space, you can selectively install a subset of these files.", 45, 224),
                               check(201, "&Native libraries", 32, 60, 104),
                               check(202, "&DirectX libraries", 120, 60, 104),
                               ok(64, 80),
                               cancel(128, 80)}};
        case DialogId::DirectoryBox1:
            return {224, 170, {centred("Directory Selection", 10, 224),
                               centred("Setup proposes these directories for installing the", 25, 224),
                               centred("Kestrelia/Light utilities, include files, and libraries. For", 35, 224),
                               centred("the include files and libraries, we recommend using directories", 45, 224),
                               centred("where the selected compiler normally searches for such files.", 55, 224),
                               left("Directory for Kestrelia documentation and utilities:", 8, 70),
                               edit(301, 8, 80),
                               left("Directory for include files:", 8, 95),
                               edit(302, 8, 105),
                               left("Directory for library files:", 8, 120),
                               edit(303, 8, 130),
                               ok(64, 150),
                               cancel(128, 150)}};
        // Library directory id 303 serves the unit files here, and there is no 302, so code shared
        // by the directory boxes must allow for a missing field.
        case DialogId::DirectoryBox2:
            return {224, 145, {centred("Directory Selection", 10, 224),
                               centred("Setup proposes these directories for installing the", 25, 224),
                               centred("Kestrelia/Light utilities and unit files. For the unit files,", 35, 224),
                               centred("we recommend using a directory where Delphi normally searches", 45, 224),
                               centred("for such files.", 55, 224),
                               left("Directory for Kestrelia documentation and utilities:", 8, 70),
                               edit(301, 8, 80),
                               left("Directory for unit files:", 8, 95),
                               edit(303, 8, 105),
                               ok(64, 125),
                               cancel(128, 125)}};
        // Here the second field is 302 and there is no 303, the reverse of DirectoryBox2.
        case DialogId::DirectoryBox3:
            return {224, 125, {centred("Directory Selection", 10, 224),
                               centred("Setup proposes these directories for installing the", 25, 224),
                               centred("Kestrelia/Light utilities and module files.", 35, 224),
                               left("Directory for Kestrelia documentation and utilities:", 8, 50),
                               edit(301, 8, 60),
                               left("Directory for module files:", 8, 75),
                               edit(302, 8, 85),
                               ok(64, 105),
                               cancel(128, 105)}};
        case DialogId::ExampleBox:
        // Any other value also gets this box, so the function returns a layout on every path.
        default:
            return {120, 140, {centred("Install Example Programs", 10, 120),
                               check(401, "&C/C++", 8, 25, 80),
                               check(402, "C++Builder &1", 8, 35, 80),
                               check(403, "C++Builder &3/4/5/6", 8, 45, 80),
                               check(404, "C# .&NET", 8, 55, 80),
                               check(405, "&MFC", 8, 65, 80),
                               check(406, "&Delphi", 8, 75, 80),
                               check(407, "&Visual Basic 4/5/6", 8, 85, 80),
                               check(408, "Visual &Basic .NET", 8, 95, 80),
                               check(409, "&PowerBASIC", 8, 105, 80),
                               ok(24, 120),
                               cancel(64, 120)}};
    }
}

// Appends raw bytes as 16-bit words; templates are built in words and handed out DWORD-aligned.
class Builder {
public:
    template <class T>
    void put(const T& value) {
        // An odd size could not be split into whole words; the copy below would lose its last
        // byte.
        static_assert(sizeof(T) % 2 == 0);
        WORD w[sizeof(T) / 2];
        std::memcpy(w, &value, sizeof(T));
        words_.insert(words_.end(), w, w + sizeof(T) / 2);
    }
    void word(WORD w) { words_.push_back(w); }
    void string(const char* text) {
        // Each byte becomes one UTF-16 unit of the same value, which is right for ASCII text;
        // other characters would need a real conversion. The cast keeps bytes above 127 from being
        // sign-extended.
        for (const char* c = text; *c; ++c) words_.push_back(static_cast<unsigned char>(*c));
        words_.push_back(0);
    }
    void align4() {
        // An even count of words is a multiple of four bytes from the start of the block, and
        // finish puts that start on a DWORD boundary.
        if (words_.size() % 2) words_.push_back(0);
    }
    std::vector<DWORD> finish() {
        // Padding to an even count first keeps the index 2 * i + 1 below in range and the last
        // word from being dropped. The earlier word goes into the low half, so on little-endian
        // Windows the words lie in memory in the order they were added: 1 then 2 gives 0x00020001.
        align4();
        std::vector<DWORD> out(words_.size() / 2);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<DWORD>(words_[2 * i]) | (static_cast<DWORD>(words_[2 * i + 1]) << 16);
        return out;
    }

private:
    std::vector<WORD> words_;
};

std::vector<DWORD> build(const Layout& l) {
    Builder b;
    // Windows reads exactly as many items as this count says, so it is taken from the list itself.
    DLGTEMPLATE head{kDialogStyle, 0, static_cast<WORD>(l.items.size()), 0, 0, l.cx, l.cy};
    b.put(head);
    b.word(0);  // no menu
    b.word(0);  // no class
    b.string("");  // no caption
    b.word(8);
    b.string("MS Sans Serif");
    for (const Item& item : l.items) {
        // Windows expects each item on a DWORD boundary. The OK button takes 9 words of header, 2
        // of class, 3 of text and 1 of creation data, 15 in all, so the item after it needs one
        // word of padding.
        b.align4();
        DLGITEMTEMPLATE t{item.style, 0, item.x, item.y, item.cx, item.cy, item.id};
        b.put(t);
        // 0xFFFF announces that an atom follows instead of a class name string.
        b.word(0xFFFF);
        b.word(item.atom);
        b.string(item.text);
        b.word(0);  // no creation data
    }
    return b.finish();
}

}  // namespace

LPCDLGTEMPLATEA DialogTemplate(DialogId id) {
    static std::map<DialogId, std::vector<DWORD>> built;
    // The returned pointer stays good for later calls: adding another dialog to a std::map does
    // not move existing entries, and a filled vector is not changed again. An empty vector can
    // only mean not built yet, as a built one holds at least the header.
    auto& bytes = built[id];
    if (bytes.empty()) bytes = build(layout(id));
    return reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data());
}

}  // namespace ktsetup
