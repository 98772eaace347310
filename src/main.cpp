/*
 * Runs process set-up, the display check, the calculator's construction and its loop in that
 * order; a failure before the loop returns EXIT_FAILURE.
 */
#include "calculator.h"
#include "platform.h"

#include <cstdlib>

int main()
{
    MarkStartupStep("main");
    PrepareProcess();
    if (const std::optional<std::string> problem = DisplayProblem()) {
        ReportStartupProblem(*problem);
        return EXIT_FAILURE;
    }
    MarkStartupStep("display checked");
    Calculator calculator;
    if (!calculator.IsReady()) {
        return EXIT_FAILURE;
    }
    calculator.Run();
    return EXIT_SUCCESS;
}
