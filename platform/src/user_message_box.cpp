// USER: message boxes and the beep, answered by the scripted user and recorded.
#include "machine.h"
#include "user_script.h"

using namespace standin;

extern "C" {

// Answers message boxes from the front of the script's answer queue, and records the boxes and
// beeps in the shared UserScript.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    enter("MessageBoxA");
    UserScript& u = user_script();
    const bool yes_no = (type & 0xF) == MB_YESNO;
    const int first = yes_no ? IDYES : IDOK;
    int answer = first;
    if (u.box_answers.empty()) {
        u.errors.push_back(std::string("message box with no answer left: ") + (text ? text : ""));
    } else {
        answer = u.box_answers.front();
        u.box_answers.pop_front();
        // A type other than MB_YESNO counts as offering IDOK alone. An answer not on offer is
        // still used up, then logged and replaced: IDNO for a plain box returns IDOK.
        const bool offered = yes_no ? (answer == IDYES || answer == IDNO) : answer == IDOK;
        if (!offered) {
            u.errors.push_back("answer " + std::to_string(answer) + " not offered by: " + (text ? text : ""));
            answer = first;
        }
    }
    u.boxes.push_back({owner, text ? text : "", caption ? caption : "", type, answer});
    return answer;
}

BOOL WINAPI MessageBeep(UINT) {
    enter("MessageBeep");
    ++user_script().beeps;
    return TRUE;
}

}  // extern "C"
