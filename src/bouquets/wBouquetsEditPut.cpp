// Putting the edited settings into the receiver: the upload question, the settings set in the
// temp folder, the upload, and the reload or restart that follows it.
#include "bouquets/wBouquets.h"

#include <QDir>
#include <QPointer>

#include "bouquets/wAskSettingsUpload.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/ChannelFiles.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "receiver/BoxRestart.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxHooks.h"

#include <algorithm>
#include <cerrno>

namespace {

// What "bouquets only" leaves on the receiver as it is.
constexpr const char* kKeptOnReceiver[] = {"lamedb", "services", "satellites.xml"};

} // namespace

void wBouquets::installReceiverRestart() {
    if (!Dreambox::hooks().restartBoxOrEnigma)
        Dreambox::hooks().restartBoxOrEnigma = BoxRestart::restartBoxOrEnigma;
}

void wBouquets::PutInBox() {
    // One put at a time: a second would rewrite the upload folder and the receiver's files
    // under the first one.
    if (Dreambox::state().OFFLINE || m_putRunning)
        return;
    BouquetsModule::UpdateUserTvAndRadioBouquets();
    m_putRunning = true;
    const int answer = hooks().askPutInBox ? hooks().askPutInBox()
                                           : wAskSettingsUpload::ask(sheetParent(), AllServicesHasChanged);
    if (answer != 1 && answer != 2) {
        m_putRunning = false;
        return;
    }
    installReceiverRestart();
    ServiceModul::ComposeMyServicesFileText();
    const QString folder = QDir(Globals::TempFolder()).filePath(QStringLiteral("VltUserSettings"));
    // What an earlier put left there would go into the receiver with this set.
    if (!Globals::DeleteDirectory(folder)) {
        showSheet(
            QStringLiteral("Nothing was sent: the upload folder \"%1\" could not be emptied.").arg(folder));
        m_putRunning = false;
        return;
    }
    // The writer names a failing file itself; the changed mark stays, as nothing was sent.
    if (!BouquetsModule::SaveUserSettings(folder)) {
        m_putRunning = false;
        return;
    }
    if (answer == 1) {
        // The receiver keeps its own service database and satellites: the set's files go however
        // they are spelled, as the upload would send any of them under the receiver's name.
        // One not listed would be sent, and replace the receiver's own.
        bool whole = false;
        const QStringList items = PathBytes::list(folder, &whole);
        if (!whole) {
            showSheet(QStringLiteral("Nothing was sent: \"%1\" could not be listed (%2).")
                          .arg(folder, PathBytes::errorText(errno)));
            m_putRunning = false;
            return;
        }
        for (const QString& item : items) {
            const bool kept = std::any_of(
                std::begin(kKeptOnReceiver), std::end(kKeptOnReceiver), [&item](const char* name) {
                    return item.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
                });
            if (kept && !PathBytes::remove(ChannelFiles::join(folder, item))) {
                showSheet(QStringLiteral("Nothing was sent: \"%1\" could not be left out (%2).")
                              .arg(item, PathBytes::errorText(errno)));
                m_putRunning = false;
                return;
            }
        }
    }
    // The restart after the upload reads it (Dreambox::RestartChosenAfterUpload).
    m_uploadAnswer = QString::number(answer);
    const quint64 editsSent = m_edits;
    QPointer<wBouquets> self(this);
    BouquetsModule::UploadUserSettings(folder, [self, editsSent](bool ok) {
        if (!self)
            return;
        self->m_uploadAnswer.clear();
        self->m_putRunning = false;
        if (links().clearStreamLists)
            links().clearStreamLists(false);
        // A failed upload, reload or restart keeps the edits marked: they are not on the
        // receiver. So do edits made while the receiver reloaded.
        if (ok && self->m_edits == editsSent)
            self->SetHasChanged(false);
        emit self->settingsPut(ok);
    });
}
