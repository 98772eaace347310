// Feeds long random press sequences to a real Calculator and to a model of
// the calculator's rules written here from scratch, comparing what the
// display shows after every press.
#include "calculator.h"
#include "calculator_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// The rules as a user would list them, kept deliberately separate from the
// engine's code.
struct Model {
    // The number part of the display: typed digits and point, then after equals the result or a
    // word. The sign is kept apart, so toggling it never touches this text.
    std::string entry;
    std::string_view sign = "+";
    int signFactor = 1;
    // Counts the point as well as the digits, so 15 characters with a point hold 14 digits.
    int charCount = 0;
    bool hasPoint = false;
    bool secondStarted = false;
    bool locked = false;
    int pending = 0; // 0 none, else '+', '-', '*', '/'
    long double first = 0;

    // An empty entry reads as 0 and "12." as 12. The sign is not included; callers that need it
    // multiply by signFactor.
    long double Value() const { return std::atof(entry.c_str()); }

    void NewEntry()
    {
        entry.clear();
        sign = "+";
        signFactor = 1;
        charCount = 0;
        hasPoint = false;
    }

    void Press(int code)
    {
        // The pending operation outlives a clear: after 5 + C 3 = the first digit finds it still
        // set, takes the empty entry as a first operand of 0, and the result is 3.
        if (code == ButtonCode::Clear) {
            NewEntry();
            secondStarted = false;
            locked = false;
            first = 0;
            return;
        }
        if (locked) {
            return;
        }
        if (code >= 0 && code <= 9) {
            // The first operand stays on display until the second one's first digit. Its sign is
            // read only here, so a toggle on either side of the operator counts: 5 +/- + 3 =
            // stores 5, turns it into -5 at the 3, and ends at -2.
            if (pending != 0 && !secondStarted) {
                first = Value() * signFactor;
                NewEntry();
                secondStarted = true;
            }
            if (charCount < 15) {
                entry += static_cast<char>('0' + code);
                ++charCount;
            }
        } else if (code == ButtonCode::Point) {
            // A point needs a digit before it, so an entry can't begin with one.
            if (!hasPoint && charCount >= 1 && charCount < 15) {
                entry += '.';
                ++charCount;
                hasPoint = true;
            }
        } else if (code == ButtonCode::ToggleSign) {
            signFactor = -signFactor;
            sign = signFactor < 0 ? "-" : "+";
        } else if (code >= ButtonCode::Add && code <= ButtonCode::Divide) {
            // Until the second operand starts, another operator replaces the pending one; after
            // that, operators are ignored. The index into the string relies on the four codes
            // being consecutive in this order.
            if (!secondStarted && charCount > 0) {
                first = Value();
                pending = "+-*/"[code - ButtonCode::Add];
            }
        } else if (code == ButtonCode::Equals) {
            Equals();
        }
    }

    void Equals()
    {
        // With no second operand typed, the entry still holds the first, so 5 + = gives 10. With
        // no operation pending the result stays 0, whatever was typed.
        const long double second = Value() * signFactor;
        const int operation = pending;
        pending = 0;
        locked = true;
        // Tested before dividing; the word shown depends on the first operand, and the sign goes
        // blank.
        if (operation == '/' && second == 0) {
            entry = first == 0 ? "Undetermined" : "Impossible";
            sign = "";
            return;
        }
        long double result = 0;
        switch (operation) {
        case '+':
            result = first + second;
            break;
        case '-':
            result = first - second;
            break;
        case '*':
            result = first * second;
            break;
        case '/':
            result = first / second;
            break;
        default:
            break;
        }
        sign = result < 0 ? "-" : "+";
        char text[64];
        // Narrowed to float and printed with six significant digits, so 1 / 3 shows 0.333333. The
        // minus is dropped because sign carries it.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(std::fabs(float(result))));
        entry = text;
    }
};

// Mostly real buttons, with clear rare enough that long entries and locked
// states get explored, and a share of codes that name no button.
int RandomCode(std::mt19937& random)
{
    using namespace ButtonCode;
    static const int buttons[] = {0,     1,     2,   3,        4,        5,      6,
                                  7,     8,     9,   0,        1,        9,      ToggleSign,
                                  Point, Point, Add, Subtract, Multiply, Divide, Equals};
    static const int strays[] = {-1, -1000, 12, 13, 128, 239, 246, 254, 255, 256, 100000};
    // Out of 100 rolls, 4 clear, 6 send a stray code, 25 send a zero and the other 65 pick from
    // the button list.
    const int roll = std::uniform_int_distribution<int>(0, 99)(random);
    if (roll < 4) {
        return ButtonCode::Clear;
    }
    if (roll < 10) {
        return strays[std::uniform_int_distribution<std::size_t>(0, std::size(strays) - 1)(random)];
    }
    if (roll < 35) {
        // Zeros make division by zero and 0 / 0 come up often.
        return 0;
    }
    return buttons[std::uniform_int_distribution<std::size_t>(0, std::size(buttons) - 1)(random)];
}

} // namespace

TEST(Model, RandomPressesMatchTheRules)
{
    // A fixed seed repeats the same presses on each run with the same standard library, so a
    // failure can be reproduced.
    const unsigned seed = 20261216;
    const int presses = 200000;
    std::mt19937 random(seed);
    Calculator calculator;
    Model model;
    std::deque<int> recent;
    for (int i = 0; i < presses; ++i) {
        const int code = RandomCode(random);
        recent.push_back(code);
        // Keeps the last 40 presses, the failing one included, for the failure message.
        if (recent.size() > 40) {
            recent.pop_front();
        }
        calculator.PressButton(code);
        model.Press(code);
        const std::string number = CalculatorProbe::Number(calculator);
        const std::string sign = CalculatorProbe::Sign(calculator);
        // FAIL leaves the test at the first difference, as one wrong state would spoil the
        // comparisons after it.
        if (number != model.entry || sign != model.sign) {
            std::ostringstream last;
            for (const int c : recent) {
                last << c << ' ';
            }
            FAIL() << "seed " << seed << ", press " << i << " of " << presses
                   << "\nlast presses: " << last.str() << "\nshown: [" << sign << "] [" << number
                   << "]\nmodel: [" << model.sign << "] [" << model.entry << "]";
        }
    }
}
