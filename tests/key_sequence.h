#pragma once

#include <string_view>
#include <vector>

// Button codes for presses written as button labels separated by spaces,
// e.g. "1 2 + 3 =". Digits, "+/-", ".", "+", "-", "x", "/", "=" and "C".
std::vector<int> CodesFor(std::string_view presses);
