/*
 * Checks the environment, then the file system, and never connects, so true does not promise that
 * a bus answers.
 */
#include "session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

bool SessionBusReachable()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return false;
    }
    struct stat status = {};
    // Something other than a socket at that path does not count.
    return stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}
