#include "held_library_messages.h"

#include <gtest/gtest.h>

#include <sstream>

// What SFML writes while held comes out only when passed on, after anything
// written before; dropped, it never does. Either way later messages flow.
TEST(HeldLibraryMessages, PassesOnWhatWasHeldOrDropsIt)
{
    std::ostringstream seen;
    std::streambuf* const original = sf::err().rdbuf(seen.rdbuf());
    sf::err() << "before\n";
    {
        HeldLibraryMessages held;
        sf::err() << "held\n";
        EXPECT_EQ(seen.str(), "before\n");
        held.PassOn();
        sf::err() << "after\n";
    }
    {
        HeldLibraryMessages held;
        sf::err() << "failed step\n";
        held.Drop();
        sf::err() << "later\n";
    }
    {
        HeldLibraryMessages held;
        sf::err() << "never passed on\n";
    }
    sf::err() << "last\n";
    sf::err().rdbuf(original);
    EXPECT_EQ(seen.str(), "before\nheld\nafter\nlater\nlast\n");
}
