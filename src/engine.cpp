#include "calculator.h"

#include <cmath>
#include <cstdlib>

// The entry as typed: an empty entry reads as 0 and a trailing point is
// ignored, which is what atof does with them.
long double Calculator::EntryValue() const
{
    return std::atof(myEntry.str().c_str());
}

// Replacing the string also rewinds the stream, so the next write starts the
// new text instead of overwriting the old one in place.
void Calculator::EmptyEntry()
{
    myEntry.str("");
}

// An empty entry with nothing typed, no point and a positive sign.
void Calculator::StartEntry()
{
    myPointEntered = false;
    myCharCount = 0;
    mySign = 1;
    mySignText.setString("+");
    EmptyEntry();
}

void Calculator::PressButton(int code)
{
    // Once a result or a division message is shown, only clear gets through.
    if (myResultShown && code != ButtonCode::Clear) {
        return;
    }

    if (code == ButtonCode::Point) {
        // A point cannot start an entry, appear twice or exceed 15 characters.
        if (myPointEntered || myCharCount < 1 || myCharCount > 14) {
            return;
        }
        myPointEntered = true;
        ++myCharCount;
        myEntry << '.';
        return;
    }

    if (code >= ButtonCode::FirstDigit && code <= ButtonCode::LastDigit) {
        if (myPendingOperation != ButtonCode::NoOperation && !myEnteringSecond) {
            // The first digit after an operator: only now is the sign folded
            // into the first operand, and the second entry starts afresh.
            myFirstOperand = EntryValue() * mySign;
            mySecondOperand = 0;
            myEnteringSecond = true;
            StartEntry();
        } else if (myCharCount > 14) {
            return;
        }
        myEntry << code;
        ++myCharCount;
        return;
    }

    if (code == ButtonCode::ToggleSign) {
        mySign = -mySign;
        mySignText.setString(mySign < 0 ? "-" : "+");
        return;
    }

    if (code >= ButtonCode::Add && code <= ButtonCode::Divide) {
        // The sign is deliberately left out here; it joins the first operand
        // when the second operand's first digit arrives.
        if (myEnteringSecond || myCharCount == 0) {
            return;
        }
        myFirstOperand = EntryValue();
        myPendingOperation = code;
        return;
    }

    if (code == ButtonCode::Equals) {
        mySecondOperand = EntryValue() * mySign;
        EmptyEntry();
        long double result = 0;
        switch (myPendingOperation) {
        case ButtonCode::Add:
            result = myFirstOperand + mySecondOperand;
            break;
        case ButtonCode::Subtract:
            result = myFirstOperand - mySecondOperand;
            break;
        case ButtonCode::Multiply:
            result = myFirstOperand * mySecondOperand;
            break;
        case ButtonCode::Divide:
            if (mySecondOperand == 0) {
                myEntry << (myFirstOperand == 0 ? "Undetermined" : "Impossible");
                mySignText.setString("");
                myResultShown = true;
                myPendingOperation = ButtonCode::NoOperation;
                return;
            }
            result = myFirstOperand / mySecondOperand;
            break;
        default:
            break;
        }
        mySignText.setString(result < 0 ? "-" : "+");
        // Six significant digits of the magnitude, in the stream's default
        // (printf %g) format; the sign is shown apart.
        myEntry << static_cast<double>(std::fabs(static_cast<float>(result)));
        myResultShown = true;
        myPendingOperation = ButtonCode::NoOperation;
        return;
    }

    if (code == ButtonCode::Clear) {
        // The pending operation survives a clear on purpose: the next digit
        // then starts a second operand against a first operand of 0.
        myFirstOperand = 0;
        mySecondOperand = 0;
        myEnteringSecond = false;
        myResultShown = false;
        StartEntry();
    }
}
