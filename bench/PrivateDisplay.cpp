/*
 * Starts a static Xvfb server if neither display variable is set, then publishes its display name
 * in DISPLAY for later clients.
 */
#include "PrivateDisplay.h"

#include "XvfbServer.h"

#include <cstdlib>
#include <memory>

void UsePrivateDisplayWhereNone()
{
    static std::unique_ptr<XvfbServer> server;
    if (server != nullptr || std::getenv("DISPLAY") != nullptr ||
        std::getenv("WAYLAND_DISPLAY") != nullptr) {
        return;
    }
    server = std::make_unique<XvfbServer>();
    setenv("DISPLAY", server->Display().c_str(), 1);
}
