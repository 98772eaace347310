#include "platform.h"

#include <windows.h>

std::optional<std::string> DisplayProblem()
{
    // A Windows desktop session always has a display to open a window on.
    return std::nullopt;
}

void ReportStartupProblem(const std::string& message)
{
    // A GUI program has no console for standard error.
    MessageBoxA(nullptr, message.c_str(), "Orvinta", MB_OK | MB_ICONERROR);
}
