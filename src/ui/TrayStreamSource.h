#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What the streaming pane offers the tray menu: the pane implements this next to MainPane,
// and the main window hands it to the menu.
class TrayStreamSource {
public:
    virtual ~TrayStreamSource() = default;
    struct Channel {
        QString name;
        QString event; // the running event as the pane shows it
        bool marker = false;
    };
    virtual bool streamToNetworkInProgress() const = 0;
    virtual bool streamToVlcInProgress() const = 0;
    virtual QList<Channel> channels() const = 0;
    virtual QStringList bouquets() const = 0;
    virtual int selectedBouquet() const = 0;
    // Selects a bouquet row (the pane loads its channels).
    virtual void selectBouquet(int row) = 0;
    // Plays the channel of that row in VLC, ending the other playbacks.
    virtual bool playChannel(int row) = 0;
    virtual void killStreamToNetwork() = 0;
    virtual void killVlcStream() = 0;
};
