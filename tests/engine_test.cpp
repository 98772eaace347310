/*
 * Checks the calculator's entry and arithmetic rules in-process, by comparing sign and number text
 * read through CalculatorProbe rather than pixels. Most tests hand a table to ExpectAll, which has
 * AfterPresses play each row on a new Calculator, so rows share no state and their order doesn't
 * matter. The last test instead keeps one Calculator alive per starting phase, because it looks
 * for changes that build up over several ignored codes.
 */
#include "calculator.h"
#include "calculator_probe.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <sstream>
#include <string>

namespace {

struct Shown {
    std::string sign;
    std::string number;
};

Shown AfterPresses(std::string_view presses)
{
    Calculator calculator;
    CalculatorProbe::Press(calculator, presses);
    return {CalculatorProbe::Sign(calculator), CalculatorProbe::Number(calculator)};
}

// The number is an owned string because some expectations are computed by Scientific. The presses
// are only borrowed: a row built with c_str() on a temporary works because that temporary lives
// until the ExpectAll call ends, so such rows can't be stored for later.
struct Case {
    const char* presses;
    const char* sign;
    std::string number;
};

void ExpectAll(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("presses: ") + c.presses);
        const Shown shown = AfterPresses(c.presses);
        EXPECT_EQ(shown.sign, c.sign);
        EXPECT_EQ(shown.number, c.number);
    }
}

// There is no trailing space, so whatever is appended must begin with one to stay a separate
// label.
const std::string kFifteenDigits = "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5";

} // namespace

TEST(Engine, FirstEntryBuildsTheNumberAsTyped)
{
    ExpectAll({
        {"", "+", ""},
        {"+/-", "-", ""},
        {"+/- +/-", "+", ""},
        {"4 +/- 2", "-", "42"},
        {"0 0 7", "+", "007"},
        {". 5", "+", "5"},
        {"5 . . 2", "+", "5.2"},
        {"3 . 1 4", "+", "3.14"},
    });
}

TEST(Engine, EqualsWithNothingPendingGivesZero)
{
    ExpectAll({
        {"=", "+", "0"},
        {"5 =", "+", "0"},
        {"+/- =", "+", "0"},
        {"5 +/- =", "+", "0"},
    });
}

TEST(Engine, BinaryOperations)
{
    ExpectAll({
        {"1 2 + 3 =", "+", "15"},
        {"7 - 9 =", "-", "2"},
        {"6 x 7 =", "+", "42"},
        {"1 / 3 =", "+", "0.333333"},
        {"2 / 3 =", "+", "0.666667"},
        {"1 . 5 + 2 . 2 5 =", "+", "3.75"},
        {"0 0 7 + 1 =", "+", "8"},
        {"5 - 3 +/- =", "+", "8"},
        {"5 x 3 +/- =", "-", "15"},
        {"3 - 3 =", "+", "0"},
    });
}

namespace {

// A number in exponent form. How many digits an exponent gets is the C++
// library's choice: two with glibc's, three with the Windows C runtime's by
// default. The test asks the library in use how it writes this exponent.
std::string Scientific(std::string mantissa, int exponent)
{
    // The exponent must be below -4 or at least 6. In between, the stream writes plain digits,
    // find returns npos and append throws. For 1.23457 and 6, glibc writes the power as 1e+06, and
    // its tail from the e gives 1.23457e+06.
    std::ostringstream written;
    written << std::pow(10.0, exponent);
    const std::string power = written.str();
    mantissa.append(power, power.find('e'));
    return mantissa;
}

} // namespace

TEST(Engine, ResultsShowSixSignificantDigits)
{
    ExpectAll({
        {"1 2 3 4 5 6 x 1 =", "+", "123456"},
        {"1 2 3 4 5 6 7 x 1 =", "+", Scientific("1.23457", 6)},
        {"1 0 0 0 0 0 0 x 1 0 =", "+", Scientific("1", 7)},
        {"0 . 0 0 0 1 x 1 =", "+", "0.0001"},
        {"1 / 3 0 0 0 0 0 =", "+", Scientific("3.33333", -6)},
        {"9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 x 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 =", "+",
         Scientific("1", 30)},
        {"0 . 0 0 0 0 0 0 0 0 0 0 0 0 1 / 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 =", "+",
         Scientific("1", -28)},
    });
}

TEST(Engine, DivisionByZeroShowsAMessageWithNoSign)
{
    ExpectAll({
        {"0 / 0 =", "", "Undetermined"},
        {"+/- 0 / 0 =", "", "Undetermined"},
        {"5 / 0 =", "", "Impossible"},
        {"5 +/- / 0 . 0 =", "", "Impossible"},
        {"5 / =", "+", "1"},
    });
}

TEST(Engine, SignReachesTheFirstOperandOnlyWithTheSecondOperandsFirstDigit)
{
    // In "5 +/- + =" the first operand is still 5 when = arrives, while the entry reads -5, so the
    // sum is 0. In "5 +/- + 3 =" the 3 first passes the sign on, giving -5 + 3 = -2, and then
    // starts with a plus of its own.
    ExpectAll({
        {"5 +/- + 3 =", "-", "2"},
        {"5 +/- + =", "+", "0"},
        {"5 + +/- 3 =", "-", "2"},
        {"5 + +/- 3", "+", "3"},
        {"+/- 6 / 3 =", "-", "2"},
    });
}

TEST(Engine, OperatorChosenPhase)
{
    // An operator can be replaced until the second operand has a digit. After that it is ignored,
    // so "5 + 3 + 1 =" reads as 5 + 31 = 36.
    ExpectAll({
        {"5 +", "+", "5"},
        {"5 + =", "+", "10"},
        {"5 + . 3 =", "+", "8"},
        {"5 + - 3 =", "+", "2"},
        {"5 + 3 + 1 =", "+", "36"},
        {"+ 5 =", "+", "0"},
    });
}

TEST(Engine, ResultAndMessagesLockEverythingButClear)
{
    ExpectAll({
        {"1 + 2 = 5 . +/- + x =", "+", "3"},
        {"0 / 0 = 1 +/- =", "", "Undetermined"},
        {"5 / 0 = 1 + 2 =", "", "Impossible"},
        {"7 - 9 = C", "+", ""},
        {"5 / 0 = C", "+", ""},
        {"1 + 2 = C 4 + 5 =", "+", "9"},
    });
}

TEST(Engine, ClearKeepsThePendingOperation)
{
    // The first operand becomes zero but the operator stays: "5 x C 3 =" is 0 x 3. In "5 + C - 3
    // =" the minus is ignored too, since the result is 3 and not -3.
    ExpectAll({
        {"5 + C 3 =", "+", "3"},
        {"5 x C 3 =", "+", "0"},
        {"5 + C - 3 =", "+", "3"},
        {"5 +/- C", "+", ""},
        {"5 + 3 C 4 =", "+", "4"},
    });
}

TEST(Engine, AnEntryHoldsAtMostFifteenCharacters)
{
    // The point takes one of the fifteen places, so a 5 after fourteen digits and a point is
    // dropped. The second operand has the same limit.
    ExpectAll({
        {(kFifteenDigits + " 6").c_str(), "+", "123456789012345"},
        {"1 2 3 4 5 6 7 8 9 0 1 2 3 4 .", "+", "12345678901234."},
        {"1 2 3 4 5 6 7 8 9 0 1 2 3 4 . 5", "+", "12345678901234."},
        {(kFifteenDigits + " .").c_str(), "+", "123456789012345"},
        {(kFifteenDigits + " + 9 9 =").c_str(), "+", "1.23457e+14"},
        {(kFifteenDigits + " + " + kFifteenDigits + " 6").c_str(), "+", "123456789012345"},
    });
}

// Codes that name no button are ignored in every phase: each leaves the
// display as it was, and the presses that follow them end where they would
// have without them.
TEST(Engine, CodesOutsideTheButtonTableChangeNothing)
{
    const int strayCodes[] = {INT_MIN, -245, -1, 12, 100, 239, 246, 255, 256, INT_MAX};
    // Each prefix stops in a different state, including a lone sign, a pending operator, a locked
    // result, a message and a cleared entry with its operation still pending.
    const char* prefixes[] = {"", "+/-", "4 .", "4 +", "4 + 2 .", "4 + 2 =", "4 / 0 =", "4 + C"};
    const char* suffix = "5 x 3 =";
    for (const char* prefix : prefixes) {
        SCOPED_TRACE(std::string("after \"") + prefix + "\"");
        Calculator calculator;
        CalculatorProbe::Press(calculator, prefix);
        const Shown before{CalculatorProbe::Sign(calculator), CalculatorProbe::Number(calculator)};
        for (const int stray : strayCodes) {
            SCOPED_TRACE("code " + std::to_string(stray));
            calculator.PressButton(stray);
            EXPECT_EQ(CalculatorProbe::Sign(calculator), before.sign);
            EXPECT_EQ(CalculatorProbe::Number(calculator), before.number);
        }
        // An unchanged display doesn't prove that operands and the pending operation are intact.
        // Calculating on exposes hidden damage, by comparison with a new Calculator that got the
        // same presses without the stray codes.
        CalculatorProbe::Press(calculator, suffix);
        const Shown expected = AfterPresses(std::string(prefix) + " " + suffix);
        EXPECT_EQ(CalculatorProbe::Sign(calculator), expected.sign);
        EXPECT_EQ(CalculatorProbe::Number(calculator), expected.number);
    }
}
