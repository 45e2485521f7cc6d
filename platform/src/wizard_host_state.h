// State the wizard host's parts share: the resource chain, the registered wizard, the message log
// and the modal script.
#pragma once

#include <wizard_host.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wizard_host {

struct HostState {
    std::vector<std::unique_ptr<CDynLinkLibrary>> chain;
    CCustomWizard* wizard = nullptr;
    int steps = 0;
    std::vector<std::string> messages;
    std::function<int(CDialogBase&)> modal_script;
    CDialogBase* modal = nullptr;  // the modal dialog being run, if any
};

HostState& host();

}  // namespace wizard_host
