#pragma once

#include <SFML/System/Err.hpp>

#include <sstream>
#include <streambuf>

// Holds what SFML writes to its error stream from construction on. A window
// whose set-up fails has SFML explain every failed step at length, where the
// program says in one line what the user can do: the held text is then
// dropped. Once set-up has worked, it is passed on as it would have been.
class HeldLibraryMessages {
public:
    HeldLibraryMessages()
        : myTarget(sf::err().rdbuf(myHeld.rdbuf()))
    {
    }
    ~HeldLibraryMessages() { Drop(); }
    HeldLibraryMessages(const HeldLibraryMessages&) = delete;
    HeldLibraryMessages& operator=(const HeldLibraryMessages&) = delete;

    void PassOn()
    {
        if (myTarget != nullptr) {
            Drop();
            sf::err() << myHeld.str() << std::flush;
        }
    }

    void Drop()
    {
        if (myTarget != nullptr) {
            sf::err().rdbuf(myTarget);
            myTarget = nullptr;
        }
    }

private:
    std::stringstream myHeld;
    std::streambuf* myTarget;
};
