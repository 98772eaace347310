/*
 * Turns two environment variables into optional numbers and folds them into one DPI figure.
 * ProgramGdkEnvironment reads both once through ReadVariable, which hands each text to its parser
 * and logs what was taken or refused. GtkWindowDpi reads no environment itself: it works on the
 * GdkEnvironment it is given.
 */
#include "gdk_environment.h"

#include "display_scale.h"
#include "platform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace {

// The whole of the text is a number of this type; nothing where it is not.
template <typename Number> std::optional<Number> WholeNumber(const char* value)
{
    if (value == nullptr) {
        return std::nullopt;
    }
    const char* const end = value + std::strlen(value);
    Number number{};
    const auto [stop, error] = std::from_chars(value, end, number);
    // from_chars stops at the first character that does not fit, so "2x" yields 2 with stop short
    // of end; requiring stop to reach end refuses it. A number too large for the type comes back
    // as an error.
    if (error != std::errc() || stop != end || stop == value) {
        return std::nullopt;
    }
    return number;
}

// A variable's value, where it is set.
std::optional<std::string> Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

template <typename Number>
std::optional<Number> ReadVariable(const char* name, std::optional<Number> (*parse)(const char*),
                                   const char* valid)
{
    const std::optional<std::string> value = Variable(name);
    if (!value) {
        return std::nullopt;
    }
    const std::optional<Number> number = parse(value->c_str());
    if (number) {
        LogDebug(std::string("scale: ") + name + " is " + *value);
    } else {
        LogDebug(std::string("scale: ") + name + " \"" + *value + "\" is not " + valid +
                 "; ignored");
    }
    return number;
}

} // namespace

std::optional<int> WindowScaleInVariable(const char* value)
{
    // from_chars takes a leading minus sign; GDK_SCALE is digits alone.
    if (value == nullptr || *value < '0' || *value > '9') {
        return std::nullopt;
    }
    const std::optional<int> scale = WholeNumber<int>(value);
    return scale && *scale >= 1 ? scale : std::nullopt;
}

std::optional<double> DpiScaleInVariable(const char* value)
{
    // from_chars also reads "inf" and "nan" as doubles, which the finite test refuses.
    const std::optional<double> scale = WholeNumber<double>(value);
    return scale && std::isfinite(*scale) && *scale > 0.0 ? scale : std::nullopt;
}

const GdkEnvironment& ProgramGdkEnvironment()
{
    static const GdkEnvironment environment{
        ReadVariable<int>("GDK_SCALE", WindowScaleInVariable, "a whole number from 1 up"),
        ReadVariable<double>("GDK_DPI_SCALE", DpiScaleInVariable, "a positive number"),
    };
    return environment;
}

double GtkWindowDpi(int desktopWindowScale, double dpi, const GdkEnvironment& environment)
{
    const int windowScale = environment.windowScale.value_or(std::max(desktopWindowScale, 1));
    const bool dpiPublished = std::isfinite(dpi) && dpi > 0.0;
    // With GDK_SCALE=2, a DPI of 144 and GDK_DPI_SCALE=1.25, 180 goes to DpiForWindowScale and its
    // result is doubled. An unpublished DPI, such as 0, is passed on unmultiplied.
    const double textDpi = dpiPublished ? dpi * environment.dpiScale.value_or(1.0) : dpi;
    return windowScale * DpiForWindowScale(textDpi);
}
