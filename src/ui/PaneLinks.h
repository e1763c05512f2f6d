#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/ChannelClass.h"

class QWidget;

// Calls between panes and windows of different folders, which may not include each other:
// the side that offers a service installs it here, the other side calls it.
namespace PaneLinks {

struct Hooks {
    // The EPG pane shows the guide of one channel (bouquet editor, streaming pane): the main
    // window switches to the EPG tab, which loads that channel only. Installed by the EPG pane.
    std::function<void(const QString& serviceReference, const QString& channelName)> showEpgOfService;
    // The channel picker (wChannelSelection): preselects the channel of the reference, shown
    // modal within parent; the chosen channel, or none after Cancel.
    std::function<std::optional<ChannelClass>(const QString& serviceReference, QWidget* parent)> chooseChannel;
    // The movie-tag window in its choosing mode: the receiver's tag file (one tag a line) with
    // the selected tags ticked, modal within parent; the ticked tags in list order, or none
    // after Cancel.
    std::function<std::optional<QStringList>(const QString& tagFile, const QStringList& selected,
                                             QWidget* parent)>
        chooseTags;
};

Hooks& hooks();

} // namespace PaneLinks
