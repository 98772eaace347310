#pragma once

#include <windows.h>

// The program's window, once IntroduceWindow (platform.h) has made it known;
// nullptr before. The parts that hear the system through the window's
// messages hook it.
HWND ProgramWindow();
