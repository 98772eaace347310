#include "calculator.h"
#include "display_check.h"

#include <cstdlib>
#include <iostream>

int main()
{
    if (const std::optional<std::string> problem = DisplayProblem()) {
        std::cerr << *problem << '\n';
        return EXIT_FAILURE;
    }
    Calculator calculator;
    if (!calculator.IsReady()) {
        return EXIT_FAILURE;
    }
    calculator.Run();
    return EXIT_SUCCESS;
}
