#include "calculator.h"

#include <cstdlib>

int main()
{
    Calculator calculator;
    if (!calculator.IsReady()) {
        return EXIT_FAILURE;
    }
    calculator.Run();
    return EXIT_SUCCESS;
}
