/*
 * Creates the socket factory and the shared login state on first use, so other start-up code can
 * install its parts in any order.
 */
#include "ui/WebServerSocket.h"

WebServerSocket::Factory& WebServerSocket::factory() {
    static Factory f;
    return f;
}

WebServerSocket* WebServerSocket::make(QObject* parent) {
    return factory() ? factory()(parent) : nullptr;
}

namespace WebIfModule {

Shared& shared() {
    static Shared s;
    return s;
}

void ResetWebInterface() {
    if (shared().resetWebInterface)
        shared().resetWebInterface();
}

} // namespace WebIfModule
