// The window's UI Automation providers, called as a screen reader's calls
// reach them: the display and the eighteen buttons with their names, types
// and automation ids, and a button's Invoke, which must only queue the press
// for the frame loop to run like a click.
#include "calculator_probe.h"
#include "embedded_catalogues.h"
#include "layout.h"
#include "translation.h"
#include "win32/accessibility_providers.h"
#include "win32/ui_automation.h"
#include "win32/utf16.h"

#include <gtest/gtest.h>

#include <oleauto.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The AutomationIds that scripts rely on, pinned: the display's, then the
// buttons' in the window's order.
constexpr const wchar_t* kAutomationIds[] = {
    L"display",
    L"button7",
    L"button8",
    L"button9",
    L"button4",
    L"button5",
    L"button6",
    L"button1",
    L"button2",
    L"button3",
    L"buttonChangesign",
    L"button0",
    L"buttonDecimalpoint",
    L"buttonPlus",
    L"buttonMinus",
    L"buttonMultiply",
    L"buttonDivide",
    L"buttonClear",
    L"buttonEquals",
};

// The buttons in the window's order, as the program's tables state them.
std::vector<const ButtonPlace*> ButtonsInWindowOrder()
{
    std::vector<const ButtonPlace*> buttons;
    for (const auto group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            buttons.push_back(&place);
        }
    }
    return buttons;
}

// What a screen reader must hear for the button in the language ("" for
// English): the words of the program's catalogue, or the English ones where
// it has none.
std::wstring ExpectedName(const ButtonPlace& place, std::string_view language)
{
    const auto embedded =
        std::find_if(kEmbeddedCatalogues.begin(), kEmbeddedCatalogues.end(),
                     [&](const EmbeddedCatalogue& c) { return language == c.language; });
    const char* translated =
        embedded == kEmbeddedCatalogues.end()
            ? nullptr
            : MessageCatalogue(embedded->data, embedded->size).Find(place.SpokenName());
    return Utf16(translated != nullptr ? translated : place.SpokenName());
}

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
    const std::vector<const ButtonPlace*> buttons = ButtonsInWindowOrder();
    ASSERT_EQ(buttons.size() + 1, std::size(kAutomationIds));
    for (int index = 0; index < 19; ++index) {
        IRawElementProviderSimple* element = ProviderOf(window, index);
        if (index > 0) {
            EXPECT_EQ(StringProperty(element, Uia::kNameProperty),
                      ExpectedName(*buttons[index - 1], ""))
                << index;
            EXPECT_EQ(LongProperty(element, Uia::kControlTypeProperty), Uia::kButtonControlType)
                << index;
            Uia::InvokeProvider* invoke = InvokePattern(element);
            EXPECT_NE(invoke, nullptr) << index;
            if (invoke != nullptr) {
                invoke->Release();
            }
        } else {
            EXPECT_EQ(StringProperty(element, Uia::kNameProperty), L"+");
            EXPECT_EQ(LongProperty(element, Uia::kLiveSettingProperty), Uia::kPolite);
            EXPECT_EQ(LongProperty(element, Uia::kControlTypeProperty), Uia::kTextControlType);
            EXPECT_EQ(InvokePattern(element), nullptr);
        }
        EXPECT_EQ(StringProperty(element, Uia::kAutomationIdProperty), kAutomationIds[index])
            << index;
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

// Screen readers say the buttons' names in the user's Windows language; the
// AutomationIds, which scripts and tests use, stay the same in every one.
TEST(UiAutomation, NamesAreInTheUsersLanguage)
{
    Calculator calculator;
    ASSERT_TRUE(calculator.IsReady());
    const AccessibleWindow& window = CalculatorProbe::Accessibility(calculator);
    // Wine's user language is set to match ORVINTA_EXPECTED_LANGUAGE.
    const char* language = std::getenv("ORVINTA_EXPECTED_LANGUAGE");
    const std::vector<const ButtonPlace*> buttons = ButtonsInWindowOrder();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        IRawElementProviderSimple* element = ProviderOf(window, static_cast<int>(i) + 1);
        EXPECT_EQ(StringProperty(element, Uia::kNameProperty),
                  ExpectedName(*buttons[i], language != nullptr ? language : ""))
            << buttons[i]->label;
        EXPECT_EQ(StringProperty(element, Uia::kAutomationIdProperty), kAutomationIds[i + 1]);
    }
}
