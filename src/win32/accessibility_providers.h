#pragma once

#include "accessibility.h"

#include <uiautomationcore.h>
#include <windows.h>

// The window's UI Automation providers as a client in the same process gets
// them: the root for -1, else the display (0) and the buttons (1 to 18, in
// the layout tables' order). Not referenced: the caller adds its own.
IRawElementProviderSimple* ProviderOf(const AccessibleWindow& window, int index);
