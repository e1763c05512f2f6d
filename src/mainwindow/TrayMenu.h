#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

// What the streaming pane offers the tray menu (the Dock menu of the original): the pane
// implements this next to MainPane.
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

namespace TrayMenu {

// Commands of the menu: "12345" stop stream to network, "12346" toggle the web interface,
// "12347" initialize (show streaming), "12348" stop VLC, "Cxxx" channel row, "Bxxx" bouquet
// row (three upper-case hexadecimal digits).
QString rowCode(QChar letter, int row);
// The row of "C00A"-style codes, -1 for anything else (case-sensitive letter).
int rowOf(const QString& code, QChar letter);

// Fills menu anew; source may be null (no streaming pane yet). Rows from 4096 on cannot be
// coded and are left out.
void build(QMenu* menu, TrayStreamSource* source, bool webInterfaceRunning,
           const std::function<void(const QString& command)>& run);

} // namespace TrayMenu
