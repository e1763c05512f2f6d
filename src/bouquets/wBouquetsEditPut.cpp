// Putting the edited settings into the receiver: the upload question, the settings set in the
// temp folder, the upload, and the reload or restart that follows it.
#include "bouquets/wBouquets.h"

#include <QDir>
#include <QFile>
#include <QPointer>

#include "bouquets/wAskSettingsUpload.h"
#include "receiver/BoxRestart.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxHooks.h"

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
    Globals::DeleteDirectory(folder);
    // The writer names a failing file itself; the changed mark stays, as nothing was sent.
    if (!BouquetsModule::SaveUserSettings(folder)) {
        m_putRunning = false;
        return;
    }
    // The restart after the upload reads it (Dreambox::RestartChosenAfterUpload).
    m_uploadAnswer = QString::number(answer);
    if (answer == 1) {
        // The receiver keeps its own service database and satellites.
        QFile::remove(QDir(folder).filePath(QStringLiteral("satellites.xml")));
        for (const char* services : {"lamedb", "services"})
            QFile::remove(QDir(folder).filePath(QLatin1String(services)));
    }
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
