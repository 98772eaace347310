// The window's UI Automation providers, called as a screen reader's calls
// reach them: the display and the eighteen buttons with their names, types
// and automation ids, and a button's Invoke, which must only queue the press
// for the frame loop to run like a click.
#include "calculator_probe.h"
#include "win32/accessibility_providers.h"
#include "win32/ui_automation.h"

#include <gtest/gtest.h>

#include <oleauto.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Expected {
    const wchar_t* name;
    const wchar_t* automationId;
    long controlType;
};

constexpr Expected kElements[] = {
    {L"", L"display", Uia::kTextControlType},
    {L"7", L"button7", Uia::kButtonControlType},
    {L"8", L"button8", Uia::kButtonControlType},
    {L"9", L"button9", Uia::kButtonControlType},
    {L"4", L"button4", Uia::kButtonControlType},
    {L"5", L"button5", Uia::kButtonControlType},
    {L"6", L"button6", Uia::kButtonControlType},
    {L"1", L"button1", Uia::kButtonControlType},
    {L"2", L"button2", Uia::kButtonControlType},
    {L"3", L"button3", Uia::kButtonControlType},
    {L"Change sign", L"buttonChangesign", Uia::kButtonControlType},
    {L"0", L"button0", Uia::kButtonControlType},
    {L"Decimal point", L"buttonDecimalpoint", Uia::kButtonControlType},
    {L"Plus", L"buttonPlus", Uia::kButtonControlType},
    {L"Minus", L"buttonMinus", Uia::kButtonControlType},
    {L"Multiply", L"buttonMultiply", Uia::kButtonControlType},
    {L"Divide", L"buttonDivide", Uia::kButtonControlType},
    {L"Clear", L"buttonClear", Uia::kButtonControlType},
    {L"Equals", L"buttonEquals", Uia::kButtonControlType},
};

std::wstring StringProperty(IRawElementProviderSimple* element, PROPERTYID property)
{
    VARIANT value;
    EXPECT_EQ(element->GetPropertyValue(property, &value), S_OK);
    std::wstring text = value.vt == VT_BSTR ? std::wstring(value.bstrVal) : L"(not a string)";
    VariantClear(&value);
    return text;
}

long LongProperty(IRawElementProviderSimple* element, PROPERTYID property)
{
    VARIANT value;
    EXPECT_EQ(element->GetPropertyValue(property, &value), S_OK);
    return value.vt == VT_I4 ? value.lVal : -1;
}

Uia::InvokeProvider* InvokePattern(IRawElementProviderSimple* element)
{
    IUnknown* pattern = nullptr;
    if (element->GetPatternProvider(Uia::kInvokePattern, &pattern) != S_OK || pattern == nullptr) {
        return nullptr;
    }
    Uia::InvokeProvider* invoke = nullptr;
    pattern->QueryInterface(Uia::kInvokeProviderId, reinterpret_cast<void**>(&invoke));
    pattern->Release();
    return invoke;
}

} // namespace

TEST(UiAutomation, TheDisplayAndTheButtonsAreNamedTypedAndIdentified)
{
    Calculator calculator;
    ASSERT_TRUE(calculator.IsReady());
    const AccessibleWindow& window = CalculatorProbe::Accessibility(calculator);
    for (int index = 0; index < 19; ++index) {
        const Expected& expected = kElements[index];
        IRawElementProviderSimple* element = ProviderOf(window, index);
        if (index > 0) {
            EXPECT_EQ(StringProperty(element, Uia::kNameProperty), expected.name) << index;
            Uia::InvokeProvider* invoke = InvokePattern(element);
            EXPECT_NE(invoke, nullptr) << index;
            if (invoke != nullptr) {
                invoke->Release();
            }
        } else {
            EXPECT_EQ(StringProperty(element, Uia::kNameProperty), L"+");
            EXPECT_EQ(LongProperty(element, Uia::kLiveSettingProperty), Uia::kPolite);
            EXPECT_EQ(InvokePattern(element), nullptr);
        }
        EXPECT_EQ(StringProperty(element, Uia::kAutomationIdProperty), expected.automationId)
            << index;
        EXPECT_EQ(LongProperty(element, Uia::kControlTypeProperty), expected.controlType) << index;
    }
}

TEST(UiAutomation, InvokeQueuesThePressForTheFrameLoop)
{
    Calculator calculator;
    ASSERT_TRUE(calculator.IsReady());
    const AccessibleWindow& window = CalculatorProbe::Accessibility(calculator);
    // 7, then Change sign.
    for (const int index : {1, 10}) {
        Uia::InvokeProvider* invoke = InvokePattern(ProviderOf(window, index));
        ASSERT_NE(invoke, nullptr);
        EXPECT_EQ(invoke->Invoke(), S_OK);
        invoke->Release();
    }
    // Nothing has run yet: the presses wait for the frame loop.
    EXPECT_EQ(CalculatorProbe::Number(calculator), "");
    EXPECT_EQ(CalculatorProbe::Sign(calculator), "+");

    // The frame loop runs them in the frame in which the window closes.
    const auto handle = reinterpret_cast<HWND>(CalculatorProbe::WindowId(calculator));
    ASSERT_TRUE(PostMessageW(handle, WM_CLOSE, 0, 0));
    calculator.Run();
    EXPECT_EQ(CalculatorProbe::Number(calculator), "7");
    EXPECT_EQ(CalculatorProbe::Sign(calculator), "-");
    EXPECT_EQ(StringProperty(ProviderOf(window, 0), Uia::kNameProperty), L"-7");
}

namespace {

// The named buttons in the window's order, by the language the test is run
// in: ORVINTA_EXPECTED_LANGUAGE, with Wine's user language set to match.
std::vector<std::wstring> ExpectedNames()
{
    const char* language = std::getenv("ORVINTA_EXPECTED_LANGUAGE");
    const std::string chosen = language != nullptr ? language : "en";
    if (chosen == "de") {
        return {L"Vorzeichen wechseln", L"Komma",   L"Plus",  L"Minus", L"Mal",
                L"Geteilt durch",       L"Löschen", L"Gleich"};
    }
    if (chosen == "fr") {
        return {L"Changer de signe", L"Virgule", L"Plus",    L"Moins",
                L"Multiplier",       L"Diviser", L"Effacer", L"Égal"};
    }
    return {L"Change sign", L"Decimal point", L"Plus",  L"Minus",
            L"Multiply",    L"Divide",        L"Clear", L"Equals"};
}

} // namespace

// Screen readers say the buttons' names in the user's Windows language; the
// AutomationIds, which scripts and tests use, stay the same in every one.
TEST(UiAutomation, NamesAreInTheUsersLanguage)
{
    Calculator calculator;
    ASSERT_TRUE(calculator.IsReady());
    const AccessibleWindow& window = CalculatorProbe::Accessibility(calculator);
    const std::vector<std::wstring> names = ExpectedNames();
    const int named[] = {10, 12, 13, 14, 15, 16, 17, 18};
    for (std::size_t i = 0; i < names.size(); ++i) {
        IRawElementProviderSimple* element = ProviderOf(window, named[i]);
        EXPECT_EQ(StringProperty(element, Uia::kNameProperty), names[i]) << named[i];
        EXPECT_EQ(StringProperty(element, Uia::kAutomationIdProperty),
                  kElements[named[i]].automationId);
    }
}
