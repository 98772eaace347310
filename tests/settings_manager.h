#pragma once

#include <functional>
#include <vector>

struct _XDisplay;

// An XSETTINGS manager of the test's own, on an X connection of its own, for
// what Debian's xsettingsd cannot do: publish bytes that are no settings
// property, and republish as fast as the server takes it. It owns the
// screen's settings selection from construction, as a manager that starts
// does, and gives it up when it goes.
class TestSettingsManager {
public:
    TestSettingsManager();
    ~TestSettingsManager();
    TestSettingsManager(const TestSettingsManager&) = delete;
    TestSettingsManager& operator=(const TestSettingsManager&) = delete;

    // Replaces the settings property with these bytes; sent with the next
    // Flush or Sync.
    void Publish(const std::vector<unsigned char>& property);
    void Flush();
    // Waits until the server has taken everything published.
    void Sync();

private:
    // Runs the sends with the server held, then lets go and waits until the
    // server has taken everything.
    void WhileHoldingTheServer(const std::function<void()>& send);

    _XDisplay* myDisplay;
    unsigned long myWindow;
};

// Another client on the display, which is not the settings manager but may
// say it is, as any client can.
class StrayManagerMessages {
public:
    StrayManagerMessages();
    ~StrayManagerMessages();
    StrayManagerMessages(const StrayManagerMessages&) = delete;
    StrayManagerMessages& operator=(const StrayManagerMessages&) = delete;

    // Sends the root window this many MANAGER messages for the screen's
    // settings selection, each naming a window of this client's as the
    // owner.
    void Send(int count);
    // The same while this client holds the server: the program's requests
    // wait until it lets go, and Xlib takes the messages that came meanwhile
    // into its queue while it waits for each answer.
    void SendWhileGrabbed(int count);
    // Sends this window this many client messages of a type no program
    // knows, which reach the client that made the window; then the same
    // while this client holds the server.
    void SendToWindow(unsigned long window, int count);
    void SendToWindowWhileGrabbed(unsigned long window, int count);

private:
    // Runs the sends with the server held, then lets go and waits until the
    // server has taken everything.
    void WhileHoldingTheServer(const std::function<void()>& send);

    _XDisplay* myDisplay;
    unsigned long myWindow;
};
