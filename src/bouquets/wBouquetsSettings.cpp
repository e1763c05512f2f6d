// Getting the settings from the receiver or a folder and sending them back: the four buttons
// under the lists, their partial-exchange menus, the FTP downloads and the reloads over the
// web interface. Receiver work runs on the receiver work queue or in the FTP layer's thread;
// a failed or empty answer keeps the settings shown and says so.
#include "bouquets/wBouquets.h"

#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QTime>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

#include "core/QuarnPrefs.h"
#include "bouquets/ServiceUse.h"
#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "channels/FolderSwap.h"
#include "core/ChannelFiles.h"
#include "channels/ServiceModul.h"
#include "channels/SettingsSetCheck.h"
#include "channels/SettingsUpload.h"
#include "channels/GlobalsChannels.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Popup.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsIptv.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/LanguageConstantsReceiver.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/PaneLinks.h"
#include "platform/ui/FileDialogs.h"

namespace L = LanguageConstants;

namespace {

QString servicesFileName() {
    if (Dreambox::isEnigma1())
        return QStringLiteral("services");
    if (Dreambox::isEnigma2())
        return QStringLiteral("lamedb");
    return QString();
}

// Where the receiver's service database and satellites.xml are read over the web interface.
QString servicesPath() {
    return Dreambox::isEnigma1() ? QStringLiteral("/root/var/tuxbox/config/enigma/services")
                                 : QStringLiteral("/file?file=/etc/enigma2/lamedb");
}

QString satellitesPath() {
    return Dreambox::isEnigma1() ? QStringLiteral("/root/var/etc/satellites.xml")
                                 : QStringLiteral("/file?file=/etc/tuxbox/satellites.xml");
}

// The FTP port of the current receiver: its forwarded port over the internet, else 21.
int ftpPort() {
    const Dreambox::State& d = Dreambox::state();
    return d.BoxIsInternet ? d.BoxServerFtpPort.trimmed().toInt() : 21;
}

// What a web-interface fetch of the services brings back.
struct ServicesAnswer {
    QString services;
    QString satellites;
};

// What a web-interface fetch of the bouquets brings back.
struct BouquetsAnswer {
    BouquetList tv;
    BouquetList radio;
};

// A download request for a folder of the current receiver into a local folder that is
// emptied first; none when the receiver's FTP port is not usable.
std::optional<ReceiverFolderDownload::Request> folderRequest(const QString& remote, const QString& local) {
    Globals::DeleteDirectory(local);
    QDir().mkpath(local);
    const int port = ftpPort();
    if (port <= 0 || port > 65535)
        return std::nullopt;
    const Dreambox::State& d = Dreambox::state();
    ReceiverFolderDownload::Request r;
    r.host = d.BoxIP;
    r.port = port;
    r.user = d.BoxUserName;
    r.password = d.BoxPassword;
    r.remoteFolder = remote;
    r.localFolder = local;
    return r;
}

// The watch of a read that has just put up its progress: dropped (another receiver, the pane gone),
// the read closes it, unless a later job has put up its own since.
std::shared_ptr<DeliveryWatch> closesOwnInfo() {
    return DeliveryWatch::closesOwnProgress(DeliveryWatch::takeProgress(), [] { Globals::CloseInfoWindow(); });
}

QString missingList(const QStringList& names) {
    constexpr int kShown = 8;
    QString text = names.mid(0, kShown).join(QStringLiteral(", "));
    if (names.size() > kShown)
        text += QStringLiteral(", … (%1 in all)").arg(names.size());
    return text;
}

// The next Save As opens beside the set, so that a new name typed there is no set in a set; in the
// set itself where nothing can be saved beside it (a stick's root, whose parent is the system's
// folder of mounts; a folder that cannot be written to).
void startNextSaveAsBeside(const QString& set) {
    const QString folder = QDir::cleanPath(set);
    FileDialogs::remember(
        FolderSwap::blockOf(folder) == FolderSwap::Block::None ? QFileInfo(folder).absolutePath() : folder);
}

} // namespace

// ---- the four buttons ----

void wBouquets::bbGetFromBox_Action() {
    GetFromBox();
}

void wBouquets::bbPutInBox_Action() {
    PutInBox();
}

// A contextual click is an ordinary press of this button: the button keeps it (a plain button
// takes the left one only), shows it pressed while the pointer stays on it, and acts when it
// is released there.
bool wBouquets::bbPutInBox_MouseDown(int, int) {
    if (!Mouse::IsContextualClick())
        return false;
    bbPutInBox->setDown(true);
    return true;
}

void wBouquets::bbPutInBox_MouseUp(int x, int y) {
    const bool over = bbPutInBox->isDown() && bbPutInBox->rect().contains(x, y);
    bbPutInBox->setDown(false);
    if (over && bbPutInBox->isEnabled())
        bbPutInBox_Action();
}

void wBouquets::bbOpenSettingsFolder_Action() {
    doOpenSettingsFolder();
}

void wBouquets::bbSaveAs_Action() {
    doSaveSettings();
}

bool wBouquets::bbGetFromBox_MouseDown(int, int) {
    if (!Mouse::IsContextualClick())
        return false;
    QMenu menu;
    menu.addAction(L::kUserBouquetsOnly())->setData(QStringLiteral("UserBouquets"));
    if (Dreambox::isEnigma1())
        menu.addAction(L::kServicesOnly())->setData(QStringLiteral("services"));
    else if (Dreambox::isEnigma2())
        menu.addAction(L::kLamedbOnly())->setData(QStringLiteral("lamedb"));
    if (QAction* chosen = Popup::execAtMouse(&menu))
        partialReload(chosen->data().toString());
    return true;
}

bool wBouquets::bbOpenSettingsFolder_MouseDown(int, int) {
    if (!Mouse::IsContextualClick())
        return false;
    QMenu menu;
    menu.addAction(L::kOpenLamedbOnly());
    if (!Popup::execAtMouse(&menu))
        return true;
    const QString file = hooks().chooseOpenFile ? hooks().chooseOpenFile(L::kOpenLamedbOnly())
                                                : FileDialogs::getOpenFileName(sheetParent(), L::kOpenLamedbOnly());
    if (!file.isEmpty())
        OpenLamedbOnly(file);
    return true;
}

bool wBouquets::bbSaveAs_MouseDown(int, int) {
    if (!Mouse::IsContextualClick())
        return false;
    const QString name = servicesFileName();
    const QString caption = L::kSaveLamedbOrServicesOnly();
    if (name.isEmpty())
        return true;
    QMenu menu;
    menu.addAction(caption);
    if (!Popup::execAtMouse(&menu))
        return true;
    const QString file = hooks().chooseSaveFile ? hooks().chooseSaveFile(caption, name)
                                                : FileDialogs::getSaveFileName(sheetParent(), caption, name);
    if (file.isEmpty())
        return true;
    ServiceModul::ComposeMyServicesFileText();
    if (!ChannelFiles::writeText(file, ServiceModul::state().myServicesFileText))
        showSheet(QStringLiteral("Error saving File..."));
    return true;
}

// ---- getting the settings ----

void wBouquets::GetFromBox() {
    if (Dreambox::state().OFFLINE)
        return;
    if (!AskChanges(L::kGetSettinsFromBox()))
        return;
    if (Dreambox::isEnigma2()) {
        GetFromBoxWithFTP();
        return;
    }
    // The web-interface road: the services and both bouquet lists in one job.
    ResetFilterButtons();
    showInfo(QStringLiteral("reading services..."));
    struct Answer {
        ServicesAnswer services;
        BouquetsAnswer bouquets;
        bool cutPut = false;
        QString recordUnread; // why the record could not be read, when it may be there
    };
    QPointer<wBouquets> self(this);
    // Dropped (another receiver, the pane gone), the read would leave its progress up.
    auto watch = closesOwnInfo();
    ReceiverQueue::post(
        this,
        [] {
            Answer a;
            if (Dreambox::isEnigma1() || Dreambox::isEnigma2()) {
                a.services.services = Dreambox::getUrlTextFromBox(servicesPath(), 60);
                a.services.satellites = Dreambox::getUrlTextFromBox(satellitesPath(), 60);
            }
            Dreambox::getUserTvBouquets();
            Dreambox::getUserRadioBouquets();
            a.bouquets.tv = Dreambox::state().UserTvBouquet;
            a.bouquets.radio = Dreambox::state().UserRadioBouquet;
            // The record a Put in Box keeps beside the set until it ended. Only a receiver that says
            // it is not there has none: an unread one may be there.
            if (Dreambox::isEnigma1()) {
                const QString record =
                    SettingsUpload::settingsDirectory(true) + QLatin1Char('/') + SettingsUpload::recordName();
                const Dreambox::FileText file = Dreambox::getFile(record);
                if (file.ok())
                    a.cutPut = file.text.startsWith(QLatin1String("veltrano settings upload"));
                else if (file.status != 404)
                    a.recordUnread = file.failure(record);
            }
            return a;
        },
        [self, watch](const Answer& a) {
            watch->delivered();
            if (!self)
                return;
            wBouquets* p = self;
            if (a.services.services.trimmed().isEmpty() || (a.bouquets.tv.isEmpty() && a.bouquets.radio.isEmpty())) {
                p->finishFailedGet(L::kReceiverAnsweredNothing() + QLatin1Char('\n') + L::kSettingsShownUnchanged());
                return;
            }
            if (!a.recordUnread.isEmpty()) {
                p->finishFailedGet(
                    QStringLiteral("It is not known whether a Put in Box to this receiver was cut "
                                   "off and waits to be finished: ") +
                    a.recordUnread + QLatin1Char('\n') + L::kSettingsShownUnchanged());
                return;
            }
            ServiceModul::State& sm = ServiceModul::state();
            const QString previousSatellites = sm.mySatellitesXML;
            if (!a.services.satellites.isEmpty())
                sm.mySatellitesXML = a.services.satellites;
            if (!ServiceModul::GetAllServicesFromText(a.services.services, false, servicesFileName())) {
                sm.mySatellitesXML = previousSatellites;
                p->closeInfo();
                emit p->settingsLoaded(false);
                return;
            }
            p->showInfo(L::kSiftingServices());
            Dreambox::state().UserTvBouquet = a.bouquets.tv;
            Dreambox::state().UserRadioBouquet = a.bouquets.radio;
            BouquetsModule::state().mySettingsFolder.clear();
            BouquetsModule::state().LastOpenedSettingFolder.clear();
            // The settings end as an opened folder's do: lists, buttons and title, the entries in
            // their own order, the used services marked, nothing changed, the picon list new.
            p->settingsFolderOpened(QStringLiteral("\"Box-Settings\""));
            p->GetAlternatives();
            p->UpdateAllServicesListbox();
            p->closeInfo();
            // A message sheet: the floating info window shows only the first lines of it.
            if (a.cutPut)
                p->showSheet(SettingsUpload::cutNotice());
            emit p->settingsLoaded(true);
        });
}

void wBouquets::GetFromBoxWithFTP() {
    if (Dreambox::isEnigma1())
        return;
    auto r = folderRequest(QStringLiteral("/etc/enigma2/"), Globals::DownloadSettingsFolder());
    if (!r) {
        finishFailedGet(QStringLiteral("Download Settings FTP-Error\n") +
                        QStringLiteral("The receiver's FTP port is not set.\n") + L::kSettingsShownUnchanged());
        return;
    }
    showInfo(L::kDownloadSettings());
    // Its end closes it on every road: no older job's drop may.
    DeliveryWatch::takeProgress();
    // The receiver keeps satellites.xml beside its settings; fetched with them, reading the
    // folder needs no request of its own.
    if (ChannelContext::useSatXml())
        r->optional.append({QStringLiteral("/etc/tuxbox/satellites.xml"), QStringLiteral("satellites.xml")});
    // A Put in Box cut off half way is told; only the next Put in Box finishes it.
    r->lookFor = SettingsUpload::recordName();
    m_downloadRunning = true;
    FtpDownloadSettings->start(*r);
}

void wBouquets::finishFailedGet(const QString& message) {
    m_downloadRunning = false;
    closeInfo();
    showInfoWithButton(message);
    emit settingsLoaded(false);
}

// The end of the settings download. Only a complete folder is opened: a set with files
// missing would lose their bouquets when it is put back.
void wBouquets::FtpDownloadSettings_Finished(const ReceiverFolderDownload::Outcome& outcome) {
    if (!m_downloadRunning)
        return;
    m_downloadRunning = false;
    const QString folder = Globals::DownloadSettingsFolder();
    const bool hasDatabase = !ChannelFiles::findItem(folder, QStringLiteral("lamedb")).isEmpty() ||
                             !ChannelFiles::findItem(folder, QStringLiteral("services")).isEmpty();
    if (!outcome.ok || !hasDatabase) {
        QString message = outcome.reason.startsWith(QLatin1String("Login failed!"))
                              ? outcome.reason
                              : QStringLiteral("Download Settings FTP-Error") +
                                    (outcome.reason.isEmpty() ? QString() : QLatin1Char('\n') + outcome.reason);
        if (!outcome.missing.isEmpty())
            message += QLatin1Char('\n') + L::kFilesNotReceived() + missingList(outcome.missing);
        else if (outcome.ok)
            message += QLatin1Char('\n') + L::kLamedbOrServicesNotFound();
        if (outcome.lookedForFound)
            message += QLatin1Char('\n') + SettingsUpload::cutNotice();
        finishFailedGet(message + QLatin1Char('\n') + L::kSettingsShownUnchanged());
        return;
    }
    if (links().clearStreamLists)
        links().clearStreamLists(true);
    BouquetsModule::OpenSettingsFolder(folder, false);
    if (QDir(BouquetsModule::state().mySettingsFolder) != QDir(folder)) {
        // The reader refused the folder and said why; the settings shown stay.
        closeInfo();
        emit settingsLoaded(false);
        return;
    }
    setTitleSource(QStringLiteral("Box-Settings"));
    BouquetsModule::state().mySettingsFolder.clear();
    BouquetsModule::state().LastOpenedSettingFolder.clear();
    SetHasChanged(false);
    GetParentalStatus();
    showInfo(L::kDisplaySettings());
    UpdateAllServicesListbox();
    SetServiceInUse();
    closeInfo();
    // A message sheet: the floating info window shows only the first lines of it.
    if (outcome.lookedForFound)
        showSheet(SettingsUpload::cutNotice());
    emit settingsLoaded(true);
}

void wBouquets::GetAlternatives() {
    if (Dreambox::isEnigma1())
        return;
    auto r = folderRequest(QStringLiteral("/etc/enigma2"), Globals::AlternativesFolder());
    if (!r)
        return;
    showInfo(L::kGettingAlternatives());
    DeliveryWatch::takeProgress();
    r->take = [](const FTPListItemOriginal& entry) {
        return entry.IsFile() && entry.Name().left(13).compare(QLatin1String("alternatives."), Qt::CaseInsensitive) == 0;
    };
    myFTPSocket->start(*r);
}

// The alternatives arrive whole or not at all: with a file missing the loaded ones stay.
void wBouquets::myFTPSocket_Finished(const ReceiverFolderDownload::Outcome& outcome) {
    closeInfo();
    if (!outcome.ok) {
        QString message = outcome.reason.startsWith(QLatin1String("Login failed!"))
                              ? QStringLiteral("Download 'Alternatives'\n") + outcome.reason
                              : QStringLiteral("Download 'Alternatives' FTP-Error\n") + outcome.reason;
        if (!outcome.missing.isEmpty())
            message += QLatin1Char('\n') + L::kFilesNotReceived() + missingList(outcome.missing);
        showInfoWithButton(message);
        return;
    }
    if (outcome.emptyListing)
        return;
    BouquetsModule::OpenAlternatives(Globals::AlternativesFolder(), false);
}

// "User Bouquets only", "lamedb only" or "services only": no question, the changed mark and
// the source stay; an empty or failed answer keeps what is shown. Offline it is tried all the
// same, so the user learns that nothing came back.
void wBouquets::partialReload(const QString& tag) {
    const int bouquetRow = lbUserBouquet->ListIndex();
    QPointer<wBouquets> self(this);
    const auto done = [self, bouquetRow] {
        wBouquets* p = self;
        p->closeInfo();
        p->lbUserBouquet->setListIndex(bouquetRow);
        p->enableSettingsButtons();
        emit p->settingsLoaded(true);
    };
    const auto failed = [self](const QString& why) {
        self->finishFailedGet(why + QLatin1Char('\n') + L::kSettingsShownUnchanged());
    };
    if (tag == QLatin1String("UserBouquets")) {
        showInfo(L::kUserBouquets() + QStringLiteral("..."));
        // Dropped (another receiver, the pane gone), the load still ends its progress.
        auto watch = closesOwnInfo();
        ReceiverQueue::post(
            this,
            [] {
                Dreambox::getUserTvBouquets();
                Dreambox::getUserRadioBouquets();
                return BouquetsAnswer{Dreambox::state().UserTvBouquet, Dreambox::state().UserRadioBouquet};
            },
            [self, done, failed, watch](const BouquetsAnswer& a) {
                watch->delivered();
                if (!self)
                    return;
                if (a.tv.isEmpty() && a.radio.isEmpty()) {
                    failed(L::kReceiverAnsweredNothing());
                    return;
                }
                Dreambox::state().UserTvBouquet = a.tv;
                Dreambox::state().UserRadioBouquet = a.radio;
                self->listShownMode();
                self->SetServiceInUse();
                self->lbAllServices->Refresh();
                done();
            });
        return;
    }
    if (tag != QLatin1String("lamedb") && tag != QLatin1String("services"))
        return;
    showInfo(QStringLiteral("reading services..."));
    auto watch = closesOwnInfo();
    ReceiverQueue::post(
        this,
        [] {
            return ServicesAnswer{Dreambox::getUrlTextFromBox(servicesPath(), 60),
                                  Dreambox::getUrlTextFromBox(satellitesPath(), 60)};
        },
        [self, done, failed, watch](const ServicesAnswer& a) {
            watch->delivered();
            if (!self)
                return;
            if (a.services.trimmed().isEmpty()) {
                failed(L::kReceiverAnsweredNothing());
                return;
            }
            ServiceModul::State& sm = ServiceModul::state();
            const QString previousSatellites = sm.mySatellitesXML;
            if (!a.satellites.isEmpty())
                sm.mySatellitesXML = a.satellites;
            if (!ServiceModul::GetAllServicesFromText(a.services, false, servicesFileName())) {
                sm.mySatellitesXML = previousSatellites;
                self->closeInfo();
                emit self->settingsLoaded(false);
                return;
            }
            self->showInfo(L::kSiftingServices());
            self->storeShownMode();
            self->showInfo(L::kGettingChannelNames());
            ServiceModul::GetNamesOfAllBouquetChannels();
            self->SetServiceInUse();
            self->UpdateAllServicesListbox();
            done();
        });
}

void wBouquets::GetParentalStatus() {
    if (Dreambox::state().OFFLINE || Dreambox::isEnigma1())
        return;
    QPointer<wBouquets> self(this);
    ReceiverQueue::post(
        this,
        [] {
            Dreambox::SetParentalStatus();
            return Dreambox::state();
        },
        [self](const Dreambox::State& s) {
            Dreambox::adopt(s, Dreambox::Adopt::Parental);
            BouquetsModule::SetParentalLock();
            if (!self)
                return;
            self->GetParentalStatus2();
            self->listShownMode();
        });
}

// ---- putting, saving and opening ----

bool wBouquets::doSaveSettings() {
    const QString suggested = Globals::SafeFileName(
        Dreambox::state().BoxName + QStringLiteral(" Settings ") +
        QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).replace(QLatin1Char('.'), QLatin1Char('-')) +
        QLatin1Char(' ') + QLocale().toString(QTime::currentTime(), QLocale::ShortFormat).replace(QLatin1Char(':'), QLatin1Char('h')));
    // A folder that holds a set is replaced only with a Yes, asked as Qt asks of a file.
    const auto replacing = [](const QString& folder) {
        if (!SettingsSetCheck::holdsSet(folder))
            return QString();
        const QString name = QFileInfo(folder).fileName();
        return QStringLiteral("\"%1\" already holds a settings set.\nDo you want to replace it?")
            .arg(name.isEmpty() ? folder : name);
    };
    QString chosen;
    if (hooks().chooseSaveFile) {
        // The question is the save's, whatever chose the folder.
        chosen = hooks().chooseSaveFile(L::kSaveUserSettings(), suggested);
        const QString question = chosen.isEmpty() ? QString() : replacing(chosen);
        if (!question.isEmpty() &&
            !FileDialogs::askToReplace(sheetParent(), L::kSaveUserSettings(), question))
            return true;
    } else {
        chosen = FileDialogs::getSaveFolderName(sheetParent(), L::kSaveUserSettings(), suggested, replacing);
        // Saved into a stick's root, the next Save As opens there too, not in the folder of mounts.
        if (!chosen.isEmpty())
            startNextSaveAsBeside(chosen);
    }
    if (chosen.isEmpty())
        return true;
    // An edit made while the save waited for the folder is not in the files written.
    const quint64 editsSaved = m_edits;
    ServiceModul::ComposeMyServicesFileText();
    CheckFilterButtons();
    // The folders this save makes, the deepest first: a save that is refused takes them away
    // again while they are empty, and nothing is left where it was to go.
    QStringList made;
    for (QString missing = chosen; !missing.isEmpty() && !PathBytes::exists(missing);) {
        made << missing;
        const QString up = QFileInfo(missing).absolutePath();
        missing = up == missing ? QString() : up;
    }
    // The folder first, with every missing one above it: a folder that cannot be made (a
    // read-only stick, another user's folder) never becomes the one the next start opens.
    if (!PathBytes::makePath(chosen)) {
        const QString why = PathBytes::errorText(errno);
        showSheet(QStringLiteral("Could not save \"%1\" !\nCould not create \"%2\": %3")
                      .arg(QFileInfo(chosen).fileName(), chosen, why));
        showSheet(L::kErrorSavingSettings());
        return true;
    }
    const QString previousDefault = QuarnPrefs::GetPref(QStringLiteral("DefaultSettingsFolder"), QString());
    QuarnPrefs::SetPref(QStringLiteral("DefaultSettingsFolder"), chosen);
    if (!BouquetsModule::SaveUserSettings(chosen)) {
        // A save the user stopped waiting for has said so; nothing failed on disk, and the
        // folder is the other program's to save into.
        if (BouquetsModule::state().SaveWaitCancelled)
            return true;
        // Into the open folder: what it put in place there is the model's own (see File > Save).
        SettingsSetCheck::noteSaveCut(chosen);
        for (const QString& folder : std::as_const(made)) {
            if (::rmdir(PathBytes::encode(folder).constData()) != 0)
                break;
        }
        if (!made.isEmpty() && !PathBytes::exists(chosen))
            QuarnPrefs::SetPref(QStringLiteral("DefaultSettingsFolder"), previousDefault);
        showSheet(L::kErrorSavingSettings());
        return true;
    }
    BouquetsModule::state().mySettingsFolder = chosen;
    SettingsSetCheck::noteSaved(chosen);
    setTitleSource(QFileInfo(chosen).fileName());
    // What is open is now what the folder holds.
    if (m_edits == editsSaved)
        SetHasChanged(false);
    return true;
}

void wBouquets::doOpenSettingsFolder() {
    if (AskChanges(L::kReallyOpenSettings())) {
        const bool adding = optionKey();
        // A folder a save cut short left aside is back before the dialog shows its parent.
        for (const QString& known : {QuarnPrefs::GetPref(QStringLiteral("DefaultSettingsFolder"), QString()),
                                     BouquetsModule::state().mySettingsFolder})
            BouquetsModule::RecoverSettingsFolder(known);
        const QString folder = hooks().chooseFolder
                                   ? hooks().chooseFolder(L::kOpen())
                                   : FileDialogs::getExistingDirectory(sheetParent(), L::kSelectSettingsFolder());
        if (!folder.isEmpty()) {
            startNextSaveAsBeside(folder);
            QuarnPrefs::SetPref(QStringLiteral("DefaultSettingsFolder"), folder);
            if (links().clearStreamLists)
                links().clearStreamLists(true);
            BouquetsModule::OpenSettingsFolder(folder, adding);
            showInfo(L::kDisplaySettings());
            UpdateAllServicesListbox();
        }
    }
    closeInfo();
}

// A service database file alone replaces the services; the bouquets keep their entries and
// take the new names.
void wBouquets::OpenLamedbOnly(const QString& file) {
    // The services replace the edited ones.
    if (AllServicesHasChanged && !AskChanges(L::kReallyOpenSettings()))
        return;
    const int bouquetRow = lbUserBouquet->ListIndex();
    if (Globals::state().PiconWindowIsOpen && links().openTool)
        links().openTool(QStringLiteral("wPiconEditor:close"), QVariant());
    const QString name = QFileInfo(file).fileName();
    QString text;
    if (!ChannelFiles::readText(file, text)) {
        showSheet(QStringLiteral("Error reading \"") + name + QStringLiteral("\" !"));
        return;
    }
    // An empty file is no service database either; the parser refuses any other foreign text
    // and the model stays as it was.
    if (text.trimmed().isEmpty()) {
        showSheet(name + QStringLiteral(", line 1: no \"services\" section found"));
        return;
    }
    showInfo(L::kReading() + QStringLiteral(" Services"));
    if (!ServiceModul::GetAllServicesFromText(text, false, name)) {
        closeInfo();
        return;
    }
    storeShownMode();
    showInfo(L::kGettingChannelNames());
    ServiceModul::GetNamesOfAllBouquetChannels();
    listShownMode();
    SetServiceInUse();
    UpdateAllServicesListbox();
    closeInfo();
    SetHasChanged(true);
    AllServicesHasChanged = true;
    lbUserBouquet->setListIndex(bouquetRow);
}

// ---- services removed, found, played ----

void wBouquets::RemoveSelectedServices() {
    const int count = Globals::CountSelectedRows(*lbAllServices);
    if (count == 0)
        return;
    const QString question =
        count == 1 ? L::kReallyDeleteChannel() + QLatin1Char('"') + lbAllServices->Cell(lbAllServices->ListIndex(), 0) +
                         QStringLiteral("\" ?")
                   : L::kReallyDeleteChannels() + QString::number(count) + QStringLiteral(" ?");
    if (!askYesNo(question, QString(), Globals::DefaultAnswer::Safe))
        return;
    // The fill walks the service list; it stops before anything is removed.
    m_fill->cancel();
    DbServiceList& services = ServiceModul::state().myServices;
    for (const auto& s : services)
        s->ServiceAction = false;
    for (int i = 0; i < lbAllServices->ListCount(); ++i)
        if (lbAllServices->Selected(i))
            if (const auto s = serviceAt(i))
                s->ServiceAction = true;
    services.removeIf([](const std::shared_ptr<DbService>& s) { return s->ServiceAction; });
    UpdateAllServicesListbox();
    AllServicesHasChanged = true;
    SetHasChanged(true);
    ServiceModul::CreateServiceNameDictionary();
    RemoveMissingBouquetService();
    closeInfo();
}

// Only entries that name a database service that is gone go; markers, sub-bouquets,
// alternatives, streams and numbered or hidden entries stay.
void wBouquets::RemoveMissingBouquetService() {
    const DbServiceList& services = ServiceModul::state().myServices;
    const auto& box = Dreambox::state();
    ServiceUse::pruneMissing(box.UserTvBouquet, services);
    ServiceUse::pruneMissing(box.UserRadioBouquet, services);
    selectBouquetAgain();
}

// Steps through the bouquet entries of a service, one hit per call. An entry with a name of
// its own is a use of its service too, as for the in-use marks.
void wBouquets::SearchServiceInUserBouquet(const QString& reference) {
    // The rows are the bouquets' order; the array follows them first.
    storeShownMode();
    const BouquetList& bouquets = tvMode() ? Dreambox::state().UserTvBouquet : Dreambox::state().UserRadioBouquet;
    for (int b = LastServiceSearchBouquet; b < bouquets.size(); ++b) {
        const BouquetList& entries = bouquets.at(b)->Channels;
        for (int c = (b == LastServiceSearchBouquet ? LastServiceSearchChannel : 0); c < entries.size(); ++c) {
            if (BouquetsModule::CleanedServiceReference(entries.at(c)->Service).compare(reference, Qt::CaseInsensitive) ==
                0) {
                lbUserBouquet->setListIndex(b);
                lbUserChannels->setListIndex(c);
                LastServiceSearchBouquet = b;
                LastServiceSearchChannel = c + 1;
                return;
            }
        }
    }
    Beep::beep();
    LastServiceSearchBouquet = 0;
    LastServiceSearchChannel = 0;
}

// The next bouquet entry of a service, first among the TV then among the radio bouquets.
void wBouquets::FindInUserbouquet(const QString& reference) {
    storeShownMode();
    const bool again = LastSearchedService.compare(reference, Qt::CaseInsensitive) == 0;
    if (!again) {
        LastSearchedService = reference;
        LastSearchedServiceBouquet = 0;
        LastSearchedServiceChannel = -1;
        LastSearchedFoundInRadio = false;
    }
    const Dreambox::State& box = Dreambox::state();
    for (int pass = LastSearchedFoundInRadio ? 1 : 0; pass < 2; ++pass) {
        const BouquetList& bouquets = pass == 0 ? box.UserTvBouquet : box.UserRadioBouquet;
        const bool samePass = pass == (LastSearchedFoundInRadio ? 1 : 0);
        for (int b = samePass ? LastSearchedServiceBouquet : 0; b < bouquets.size(); ++b) {
            const BouquetList& entries = bouquets.at(b)->Channels;
            const int from = samePass && b == LastSearchedServiceBouquet ? LastSearchedServiceChannel + 1 : 0;
            for (int c = from; c < entries.size(); ++c) {
                if (BouquetsModule::CleanedServiceReference(entries.at(c)->Service).compare(reference,
                                                                                          Qt::CaseInsensitive) != 0)
                    continue;
                const bool radio = pass == 1;
                if (radio != rbUserRadio->Value()) {
                    if (radio) {
                        rbUserRadio->setValue(true);
                        rbUserRadio_Action();
                    } else {
                        rbUserTv->setValue(true);
                        rbUserTv_Action();
                    }
                }
                lbUserBouquet->setListIndex(b);
                lbUserChannels->setListIndex(c);
                lbUserChannels->setFocus(Qt::OtherFocusReason);
                LastSearchedFoundInRadio = radio;
                LastSearchedServiceBouquet = b;
                LastSearchedServiceChannel = c;
                return;
            }
        }
    }
    LastSearchedService.clear();
    Beep::beep();
}

// Selects the service of the selected bouquet entry in the all-channels list.
void wBouquets::FindUserChannelInAllChannelsList() {
    const QString ref = entryReference(lbUserChannels->ListIndex());
    if (ref.isEmpty() || isMarker(ref) || Globals::isAlternative(ref))
        return;
    selectServiceInAllChannels(BouquetsModule::CleanedServiceReference(ref));
}

// The list must show every service first; a refill for that selects once it is complete.
void wBouquets::selectServiceInAllChannels(const QString& reference) {
    const auto select = [this, reference] {
        for (int i = 0; i < lbAllServices->ListCount(); ++i)
            if (const auto s = serviceAt(i); s && s->ServiceRef().compare(reference, Qt::CaseInsensitive) == 0) {
                lbAllServices->setListIndex(i);
                lbAllServices->setFocus(Qt::OtherFocusReason);
                return;
            }
    };
    if (lbAllServices->ListCount() != ServiceModul::state().myServices.size() || isFilling()) {
        ResetAllServicesListBox();
        // Connected first: a short list is complete before the refill returns.
        auto* once = new QObject(this);
        connect(this, &wBouquets::allServicesFilled, once, [select, once] {
            delete once;
            select();
        });
        UpdateAllServicesListbox();
        return;
    }
    select();
}

void wBouquets::ShowEpgOfSelectedService(const QString& reference, const QString& name) {
    if (PaneLinks::hooks().showEpgOfService)
        PaneLinks::hooks().showEpgOfService(reference, name);
}

// The address of an IPTV reference that plays through rtmpdump (an rtmp address, or one
// with options after a blank); empty for everything else.
QString wBouquets::rtmpdumpAddress(const QString& reference) {
    if (!ServiceModul::isIPTV(reference))
        return {};
    const QString address = Globals::CleanUpIPTVService(reference);
    if (Globals::AdvancedIPTVurl(address) || address.left(7).compare(QLatin1String("rtmp://"), Qt::CaseInsensitive) == 0)
        return address;
    return {};
}

void wBouquets::StreamToVLC(const QString& name, const QString& reference) {
    const QPointer<wBouquets> self(this);
    const auto play = [self, name, reference] {
        if (!self)
            return;
        const QString rtmp = rtmpdumpAddress(reference);
        if (!rtmp.isEmpty()) {
            if (links().streamWithRtmpdump)
                links().streamWithRtmpdump(rtmp);
            else
                Globals::doVLCStreamWith_rtmptdump(rtmp);
            return;
        }
        if (links().streamToVlc)
            links().streamToVlc(name, reference);
    };
    if (!Dreambox::isEnigma1()) {
        play();
        return;
    }
    // An Enigma1 receiver streams what it shows: zap first and give it time to tune.
    ReceiverQueue::post(
        this, [reference] { Dreambox::zap(reference); },
        [self, play] {
            if (self)
                QTimer::singleShot(self->Enigma1ZapPauseMs, self, play);
        });
}

// The picon file name of a reference, for the clipboard.
void wBouquets::CopyAsPicon(const QString& reference) {
    QString name = reference;
    const qsizetype cut = name.indexOf(QLatin1String("::"));
    if (cut >= 0)
        name = name.left(cut + 1);
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    name = name.toUpper().replace(QLatin1Char(':'), QLatin1Char('_')) + QStringLiteral(".png");
    QGuiApplication::clipboard()->setText(name);
}
