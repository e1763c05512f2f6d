/*
 * Connects the channel code's requests to the bouquet pane: messages, filter and satellite
 * buttons, list contents and the sheets for transfer and deletion. Messages and the satellites.xml
 * question check the calling thread and go to the base class, GuiChannelsHost, when it is not the
 * GUI thread; the other calls pass straight to m_pane or to a sheet.
 */
#include "bouquets/BouquetsHost.h"

#include "bouquets/wDeleteBoxBouquets.h"
#include "core/GlobalsHooks.h"

#include "bouquets/wBouquets.h"
#include "platform/ui/BevelButton.h"
#include "ui/wBoxTransfer.h"

#include <QCoreApplication>
#include <QThread>

namespace {
// Qt widgets may be used only on the thread of the application object.
bool onGuiThread() {
    return QThread::currentThread() == qApp->thread();
}
} // namespace

// With asSheet false, or from a worker thread, the base class decides how the text appears.
void BouquetsHost::showInfo(const QString& text, bool asSheet) {
    if (asSheet && onGuiThread())
        m_pane->showSheet(text);
    else
        GuiChannelsHost::showInfo(text, asSheet);
}

void BouquetsHost::showMessage(const QString& text) {
    if (onGuiThread())
        m_pane->showSheet(text);
    else
        GuiChannelsHost::showMessage(text);
}

int BouquetsHost::askSatellitesXmlBehavior() {
    // The hook is used only on the GUI thread; without one, or from another thread, the base class
    // asks.
    if (wBouquets::hooks().askSatellitesXml && onGuiThread())
        return wBouquets::hooks().askSatellitesXml();
    return GuiChannelsHost::askSatellitesXmlBehavior();
}

void BouquetsHost::setSatelliteButton(const QString& caption) {
    m_pane->SetSatelliteButton(caption);
}
void BouquetsHost::resetFilterButtons() {
    m_pane->ResetFilterButtons();
}
bool BouquetsHost::userTvViewDown() {
    return m_pane->rbUserTv->Value();
}
bool BouquetsHost::userRadioViewDown() {
    return m_pane->rbUserRadio->Value();
}
void BouquetsHost::putUserTvBouquetsInListbox() {
    m_pane->PutUserTvBouquetsInListbox();
}
void BouquetsHost::putUserRadioBouquetsInListbox() {
    m_pane->PutUserRadioBouquetsInListbox();
}
void BouquetsHost::putListboxInUserTvBouquets() {
    m_pane->PutListboxInUserTvBouquets();
}
void BouquetsHost::putListboxInUserRadioBouquets() {
    m_pane->PutListboxInUserRadioBouquets();
}
void BouquetsHost::settingsFolderOpening() {
    m_pane->settingsFolderOpening();
}
void BouquetsHost::settingsFolderOpened(const QString& sourceName) {
    m_pane->settingsFolderOpened(sourceName);
}

void BouquetsHost::settingsUploadStarted(SettingsUpload& upload) {
    wBoxTransfer::showSettingsUpload(&upload, m_pane->sheetParent());
}

void BouquetsHost::deletingOldBouquets(bool alternativesOnly) {
    // In front of the transfer sheet of the upload, which waits for this step.
    wBoxTransfer* transfer = wBoxTransfer::openSheet();
    // An open but hidden transfer sheet does not serve as parent; the pane's own sheet parent
    // does.
    QWidget* parent = transfer && transfer->isVisible() ? transfer : m_pane->sheetParent();
    wDeleteBoxBouquets::instance(parent)->init(alternativesOnly);
}

void BouquetsHost::deletingOldBouquetsEnded() {
    wDeleteBoxBouquets::closeIfOpen();
}
