#include "x_connection.h"

namespace {

int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

Display* ProgramConnection()
{
    static Display* const connection = XOpenDisplay(nullptr);
    return connection;
}

XErrorTrap::XErrorTrap(Display* display)
    : myDisplay(display)
{
    XSync(myDisplay, False);
    myHandlerBefore = XSetErrorHandler(IgnoreError);
}

XErrorTrap::~XErrorTrap()
{
    XSync(myDisplay, False);
    XSetErrorHandler(myHandlerBefore);
}
