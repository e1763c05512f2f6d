/*
 * Turns the state of a stream source into a menu whose entries report back as short text commands.
 * build empties the menu and refills it from the source, and each entry hands its command to the
 * run callback. Channel and bouquet entries carry their list index through rowCode, which rowOf
 * reads back.
 */
#include "mainwindow/TrayMenu.h"

#include "core/LanguageConstants.h"

#include <QAction>
#include <QMenu>

namespace TrayMenu {

QString rowCode(QChar letter, int row) {
    // Row 26 with 'C' gives "C01A"; row 4096 would need four digits, a length rowOf refuses.
    return QString(letter) + QStringLiteral("%1").arg(row, 3, 16, QLatin1Char('0')).toUpper();
}

int rowOf(const QString& code, QChar letter) {
    // The length test also turns away the five-character fixed commands such as "12345".
    if (code.size() != 4 || code[0] != letter)
        return -1;
    bool ok = false;
    const int row = code.mid(1).toInt(&ok, 16);
    return ok ? row : -1;
}

void build(QMenu* menu, TrayStreamSource* source, bool webInterfaceRunning,
           const std::function<void(const QString&)>& run) {
    namespace L = LanguageConstants;
    menu->clear();
    menu->setObjectName(QStringLiteral("Dockmenu"));
    const auto add = [&](QMenu* m, const QString& text, const QString& command) {
        QAction* a = m->addAction(text);
        // The lambda keeps its own copy of run, since the entry is triggered after build has
        // returned.
        if (!command.isEmpty())
            QObject::connect(a, &QAction::triggered, m, [run, command] { run(command); });
        return a;
    };
    add(menu, L::kStopStreamToNetwork(), QStringLiteral("12345"))
        ->setEnabled(source && source->streamToNetworkInProgress());
    add(menu, webInterfaceRunning ? L::kDeactivateWebInterface() : L::kActivateWebInterface(),
        QStringLiteral("12346"));
    auto* vlc = new QMenu(QStringLiteral("VLC Stream"), menu);
    vlc->setObjectName(QStringLiteral("VLCMenu"));
    QAction* vlcItem = menu->addMenu(vlc);
    QFont bold = vlcItem->font();
    bold.setBold(true);
    vlcItem->setFont(bold);

    if (!source || source->bouquets().isEmpty()) {
        add(vlc, L::kInitialize(), QStringLiteral("12347"));
        return;
    }
    // With nothing selected the first bouquet is chosen, before channels() is read below.
    if (source->selectedBouquet() < 0)
        source->selectBouquet(0);
    auto* channels = new QMenu(L::kChannels(), vlc);
    channels->setObjectName(QStringLiteral("ChannelMenu"));
    auto* bouquets = new QMenu(L::kBouquets(), vlc);
    bouquets->setObjectName(QStringLiteral("BouquetMenu"));
    vlc->addMenu(channels);
    vlc->addMenu(bouquets);
    add(vlc, L::kStopStreamingToVLC(), QStringLiteral("12348"))->setEnabled(source->streamToVlcInProgress());

    const QList<TrayStreamSource::Channel> rows = source->channels();
    for (int r = 0; r < rows.size() && r < 0x1000; ++r) {
        QString text = rows[r].name;
        if (!rows[r].marker)
            text += QStringLiteral(" - ") + rows[r].event;
        QAction* a = add(channels, text, rowCode('C', r));
        // A marker is shown without an event and cannot be triggered, yet uses up its index, so
        // later codes still match channels().
        if (rows[r].marker) {
            a->setEnabled(false);
            a->setFont(bold);
        }
    }
    const QStringList names = source->bouquets();
    for (int r = 0; r < names.size() && r < 0x1000; ++r)
        add(bouquets, names[r], rowCode('B', r));
}

} // namespace TrayMenu
