// Test stub: the private message the status bar hook handles.
#pragma once
#define WM_SETMESSAGESTRING 0x0362
