// The selected bouquet as a playlist of the receiver's live streams. The stream addresses
// are asked one entry after the other as one job on the receiver work queue, with progress
// and Cancel in the info window; the file is written once all are in.
#include "bouquets/wBouquets.h"

#include <QCoreApplication>
#include <QPointer>
#include <atomic>

#include "bouquets/PlaylistExport.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Beep.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "ui/DropOnRowListbox.h"
#include "platform/ui/FileDialogs.h"

namespace L = LanguageConstants;

void wBouquets::ExportBouquetAsVlcPlaylist() {
    exportPlaylist(false);
}

void wBouquets::ExportBouquetAs3DPlayerPlaylist() {
    exportPlaylist(true);
}

void wBouquets::exportPlaylist(bool threeD) {
    const int bouquetRow = lbUserBouquet->ListIndex();
    if (bouquetRow < 0)
        return;
    // A bouquet name may hold "/" ("[DE] HDplus / Sky"): the suggestion stays one file name.
    const QString suggested = Globals::SafeFileName(lbUserBouquet->Cell(bouquetRow, 0).remove(QLatin1Char('\r'))) +
                              (threeD ? QStringLiteral(".l3dp") : QStringLiteral(".m3u"));
    const QString button = L::kExport().remove(QStringLiteral("..."));
    QString file;
    if (hooks().chooseSaveFile) {
        file = hooks().chooseSaveFile(button, suggested);
    } else {
        file = FileDialogs::getSaveFileNameLabelled(sheetParent(), QString(), suggested, button);
    }
    if (file.isEmpty())
        return;

    QList<PlaylistExport::Entry> entries;
    QStringList references;
    for (int i = 0; i < lbUserChannels->ListCount(); ++i) {
        const QString ref = entryReference(i);
        if (isMarker(ref))
            continue;
        entries.append({lbUserChannels->Cell(i, 0), QString()});
        references << ref;
    }
    const int rows = lbUserChannels->ListCount();
    const bool lastRowIsEntry = rows > 0 && !isMarker(entryReference(rows - 1));

    auto cancelled = std::make_shared<std::atomic_bool>(false);
    const auto progress = [](int done, int total) {
        return L::kPleaseWait() + QLatin1Char(' ') + QString::number(done) + QLatin1Char('/') + QString::number(total);
    };
    Globals::ShowInfoWithCancel(progress(0, int(references.size())), [cancelled] { *cancelled = true; });
    const QPointer<wBouquets> self(this);
    ReceiverQueue::postKeepingResult(
        this,
        [references, cancelled, progress] {
            QStringList addresses;
            for (const QString& ref : references) {
                if (*cancelled)
                    break;
                addresses << Dreambox::getStreamURL(ref);
                const QString text = progress(int(addresses.size()), int(references.size()));
                QMetaObject::invokeMethod(
                    qApp, [text, cancelled] {
                        if (!*cancelled)
                            Globals::ShowInfoWithCancel(text, [cancelled] { *cancelled = true; });
                    },
                    Qt::QueuedConnection);
            }
            return addresses;
        },
        [self, file, entries, lastRowIsEntry, threeD, cancelled](const QStringList& addresses) mutable {
            if (*cancelled)
                return;
            Globals::CloseInfoWindow();
            for (qsizetype i = 0; i < entries.size() && i < addresses.size(); ++i)
                entries[i].address = addresses.at(i);
            // The proposed name is the bouquet's, in its own bytes where Qt cannot spell them.
            const QByteArray bytes =
                threeD ? PlaylistExport::threeDPlayer(entries, lastRowIsEntry) : PlaylistExport::m3u(entries);
            if (!PathBytes::writeFile(file, bytes)) {
                Beep::beep();
                return;
            }
            Globals::RevealFile(file);
            if (self)
                emit self->playlistExported(file);
        });
}
