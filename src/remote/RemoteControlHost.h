#pragma once
#include <functional>

class ccRemoteControls;

// What the remote panes need of the control pane, which holds the one remote-control
// container that offers Auto Grab: that container, and a screenshot after a key. The control
// pane registers itself; without it no pane offers Auto Grab.
class RemoteControlHost {
public:
    virtual ~RemoteControlHost() = default;
    virtual ccRemoteControls* remoteContainer() const = 0;
    // A screenshot of the TV picture, asked for after a key was sent.
    virtual void doGrabImage() = 0;

    static RemoteControlHost* controlPane();
    static void setControlPane(RemoteControlHost* host);
    // The container the control pane shows its remote in (nullptr without a control pane).
    static ccRemoteControls* controlPaneContainer();

    // The Option key at this moment; tests replace it.
    static bool optionKey();
    static std::function<bool()>& optionKeyHook();
};
