// The Run-Time Manager's program entry, callable from a test as from main.
#pragma once

namespace ktw {

// Initialises the application, creates the main window, the about box and the tip dialog, and
// runs until the main window closes.
int RunCompanion();

}  // namespace ktw
