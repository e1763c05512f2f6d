#include "remote/RemoteControlHost.h"

#include "platform/sys/Keyboard.h"

namespace {
RemoteControlHost* g_controlPane = nullptr;
}

RemoteControlHost* RemoteControlHost::controlPane() {
    return g_controlPane;
}

void RemoteControlHost::setControlPane(RemoteControlHost* host) {
    g_controlPane = host;
}

ccRemoteControls* RemoteControlHost::controlPaneContainer() {
    return g_controlPane ? g_controlPane->remoteContainer() : nullptr;
}

std::function<bool()>& RemoteControlHost::optionKeyHook() {
    static std::function<bool()> hook;
    return hook;
}

bool RemoteControlHost::optionKey() {
    return optionKeyHook() ? optionKeyHook()() : Keyboard::optionKey();
}
