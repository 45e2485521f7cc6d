// The scripted user shared by the stand-in's dialog manager and its message boxes.
#pragma once

#include <standin.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace standin {

struct DialogAction {
    enum class Type { Click, Type, Call } type;
    int id = 0;
    std::string text;
    std::function<void(HWND)> call;
};

struct UserScript {
    std::deque<DialogAction> dialog_actions;
    std::deque<int> box_answers;
    std::vector<std::string> errors;
    std::vector<DialogShown> dialogs;
    std::vector<MessageBoxShown> boxes;
    int beeps = 0;
};
UserScript& user_script();

}  // namespace standin
