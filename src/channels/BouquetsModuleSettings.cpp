// Settings folders: the service database file, checking, opening and saving a folder.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include "channels/BouquetsModule.h"
#include "channels/BouquetsModuleInternal.h"
#include "channels/ChannelFiles.h"
#include "channels/ChannelsHost.h"
#include "channels/ServiceModul.h"
#include "channels/SettingsUpload.h"
#include "core/LanguageConstants.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/ReceiverQueue.h"

namespace BouquetsModule {
namespace {

// Files that belong to a settings set: a save writes them anew, so an old copy that the
// new set does not hold is not carried over.
bool belongsToSettingsSet(const QString& name) {
    static const QStringList exact = {QStringLiteral("lamedb"),
                                      QStringLiteral("services"),
                                      QStringLiteral("satellites.xml"),
                                      QStringLiteral("bouquets.tv"),
                                      QStringLiteral("bouquets.radio"),
                                      QStringLiteral("userbouquets.tv.epl"),
                                      QStringLiteral("userbouquets.radio.epl"),
                                      QStringLiteral("whitelist"),
                                      QStringLiteral("blacklist")};
    for (const QString& e : exact) {
        if (name.compare(e, Qt::CaseInsensitive) == 0)
            return true;
    }
    return name.startsWith(QLatin1String("userbouquet."), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("autobouquet."), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("alternatives."), Qt::CaseInsensitive);
}

bool copyRecursively(const QString& from, const QString& to) {
    const QFileInfo info(from);
    if (info.isSymLink())
        return QFile::link(info.symLinkTarget(), to);
    if (info.isDir()) {
        if (!QDir().mkpath(to))
            return false;
        for (const QString& item : ChannelFiles::folderItems(from)) {
            if (!copyRecursively(ChannelFiles::join(from, item), ChannelFiles::join(to, item)))
                return false;
        }
        return true;
    }
    return QFile::copy(from, to);
}

// Writes the whole set into folder; every file must be written.
bool writeSettingsSet(const QString& folder) {
    if (!SaveLamedbOrServices(folder))
        return false;
    if (!SaveSatellitesXml(folder))
        return false;
    if (!CreateUserbouquetFiles(folder))
        return false;
    if (Dreambox::isEnigma1()) {
        bool tvWritten = false;
        const bool radioWritten = detail::createTvRadioEpl(folder, &tvWritten);
        return tvWritten && radioWritten;
    }
    if (Dreambox::isEnigma2()) {
        const bool alternatives = detail::saveAlternatives(folder);
        const bool lists = detail::saveBlackAndWhiteList(folder);
        return CreateBouquets_tv_radio(folder) && alternatives && lists;
    }
    return false;
}

} // namespace

QString OpenLamedbOrServicesFile(const QString& folder) {
    for (const QString& item : ChannelFiles::folderItems(folder)) {
        const bool e2 = item.compare(QLatin1String("lamedb"), Qt::CaseInsensitive) == 0;
        const bool e1 = item.compare(QLatin1String("services"), Qt::CaseInsensitive) == 0;
        if (!e1 && !e2)
            continue;
        QString text;
        if (!ChannelFiles::readText(ChannelFiles::join(folder, item), text))
            return QStringLiteral("NotFound");
        ServiceModul::state().myServicesFileText = text;
        host().closeInfo();
        return e2 ? QStringLiteral("e2") : QStringLiteral("e1");
    }
    return QStringLiteral("NotFound");
}

bool SaveLamedbOrServices(const QString& folder) {
    QString name;
    if (Dreambox::isEnigma1())
        name = QStringLiteral("services");
    else if (Dreambox::isEnigma2())
        name = QStringLiteral("lamedb");
    else
        return false;
    const QString target = ChannelFiles::join(folder, name);
    if (!QFileInfo(folder).isDir() || (QFileInfo::exists(target) && !QFileInfo(target).isWritable())) {
        host().showInfo(QStringLiteral("Could not save \"") + name + QStringLiteral("\" !"), true);
        return false;
    }
    if (!ChannelFiles::writeText(target, ServiceModul::state().myServicesFileText)) {
        host().showInfo(QStringLiteral("Error saving \"") + name + QStringLiteral("\" !"), true);
        return false;
    }
    return true;
}

bool SaveSatellitesXml(const QString& folder) {
    if (!ChannelFiles::writeText(ChannelFiles::join(folder, QStringLiteral("satellites.xml")),
                                 ServiceModul::state().mySatellitesXML)) {
        host().showMessage(QStringLiteral("Error writing satellites.xml"));
        return false;
    }
    return true;
}

bool CheckIsSettingsFolder(const QString& folder) {
    const bool e1 = Dreambox::isEnigma1();
    const bool e2 = Dreambox::isEnigma2();
    if (e1 || e2) {
        for (const QString& item : ChannelFiles::folderItems(folder)) {
            const bool index = item.compare(QLatin1String("bouquets.tv"), Qt::CaseInsensitive) == 0 ||
                               item.compare(QLatin1String("bouquets.radio"), Qt::CaseInsensitive) == 0;
            const bool epl =
                item.compare(QLatin1String("userbouquets.radio.epl"), Qt::CaseInsensitive) == 0 ||
                item.compare(QLatin1String("userbouquets.tv.epl"), Qt::CaseInsensitive) == 0;
            if (index) {
                if (e2)
                    return true;
                host().showInfo(
                    QStringLiteral("You can't upload \"enigma2 Settings\" to an \"enigma1 Box\" !"), true);
                return false;
            }
            if (epl) {
                if (e1)
                    return true;
                host().showInfo(
                    QStringLiteral("You can't upload \"enigma1 Settings\" to an \"enigma2 Box\" !"), true);
                return false;
            }
        }
    }
    host().showInfo(QStringLiteral("This is not a Settings Folder !"), true);
    return false;
}

void OpenSettingsFolder(const QString& folder, bool justAdding) {
    auto& box = Dreambox::state();
    auto& services = ServiceModul::state();
    if (box.BoxOS.isEmpty())
        box.BoxOS = QStringLiteral("enigma2");
    host().settingsFolderOpening();
    box.ParentalLockIsActiv = false;
    host().resetFilterButtons();
    state().LastOpenedSettingFolder = folder;
    state().JustAddingBouquets = justAdding;
    state().AddedAlternativesRenames.clear();

    // A folder that is only added, or that fails to load, leaves the loaded database as it was.
    const QString previousText = services.myServicesFileText;
    const QString previousSatellites = services.mySatellitesXML;
    const QString kind = OpenLamedbOrServicesFile(folder);
    if (kind == QLatin1String("NotFound")) {
        host().showInfo(QStringLiteral("Missing file: \"lamedb\" or \"services\" !"), true);
        state().JustAddingBouquets = false;
        return;
    }
    if (justAdding) {
        services.myServicesFileText = previousText;
    } else {
        if (!ServiceModul::getSatelliteXmlFromSettingFolder(folder)) {
            services.myServicesFileText = previousText;
            services.mySatellitesXML = previousSatellites;
            return;
        }
        const QString sourceName =
            kind == QLatin1String("e2") ? QStringLiteral("lamedb") : QStringLiteral("services");
        if (!ServiceModul::GetAllServicesFromText(services.myServicesFileText, false,
                                                  ChannelFiles::join(folder, sourceName))) {
            services.myServicesFileText = previousText;
            services.mySatellitesXML = previousSatellites;
            return;
        }
        state().mySettingsFolder = folder;
        box.UserRadioBouquet.clear();
        box.UserTvBouquet.clear();
    }

    if (kind == QLatin1String("e1")) {
        // The parental lists of an added folder would replace the loaded ones; its bouquets
        // get new references anyway, so its lists are not taken over.
        if (!justAdding)
            OpenBlackAndWhitelist(folder);
        OpenEplTvRadioFile(folder, QStringLiteral("tv"));
        OpenEplTvRadioFile(folder, QStringLiteral("radio"));
    } else {
        OpenAlternatives(folder, justAdding);
        if (!justAdding)
            OpenBlackAndWhitelist(folder);
        OpenBouqetsTvRadioFile(folder, QStringLiteral("tv"));
        OpenBouqetsTvRadioFile(folder, QStringLiteral("radio"));
    }
    state().JustAddingBouquets = false;
    state().AddedAlternativesRenames.clear();
    host().settingsFolderOpened(QFileInfo(folder).fileName());
}

bool SaveUserSettings(const QString& folder) {
    UpdateUserTvAndRadioBouquets();
    const QFileInfo target(folder);
    const QString path = target.absoluteFilePath();
    const QString parent = target.absolutePath();
    const QString name = target.fileName();
    QTemporaryDir building(
        ChannelFiles::join(parent, QStringLiteral(".") + name + QStringLiteral(".saving-XXXXXX")));
    if (!building.isValid()) {
        host().showInfo(QStringLiteral("Could not save \"") + name + QStringLiteral("\" !"), true);
        return false;
    }
    {
        ChannelFiles::DirectWrites direct;
        if (!writeSettingsSet(building.path()))
            return false;
    }

    // Keep what else the folder holds (cables.xml, terrestrial.xml, ...).
    const bool existed = target.isDir();
    if (existed) {
        for (const QString& item : ChannelFiles::folderItems(path)) {
            if (belongsToSettingsSet(item))
                continue;
            if (!copyRecursively(ChannelFiles::join(path, item), ChannelFiles::join(building.path(), item))) {
                host().showInfo(QStringLiteral("Could not save \"") + name + QStringLiteral("\" !"), true);
                return false;
            }
        }
        QFile::setPermissions(building.path(), QFile::permissions(path));
    } else {
        QFile::setPermissions(building.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther);
    }

    // Swap the new folder in; the old one is removed only once the new one is in place.
    QDir dir(parent);
    QString old;
    if (existed) {
        QTemporaryDir reserve(
            ChannelFiles::join(parent, QStringLiteral(".") + name + QStringLiteral(".old-XXXXXX")));
        if (!reserve.isValid()) {
            host().showInfo(QStringLiteral("Could not save \"") + name + QStringLiteral("\" !"), true);
            return false;
        }
        old = reserve.path();
        reserve.remove();
        if (!dir.rename(path, old)) {
            host().showInfo(QStringLiteral("Could not save \"") + name + QStringLiteral("\" !"), true);
            return false;
        }
    }
    if (!dir.rename(building.path(), path)) {
        if (existed)
            dir.rename(old, path);
        host().showInfo(QStringLiteral("Could not save \"") + name + QStringLiteral("\" !"), true);
        return false;
    }
    building.setAutoRemove(false);
    if (existed)
        QDir(old).removeRecursively();
    return true;
}

void UpdateUserTvAndRadioBouquets() {
    ChannelsHost& h = host();
    if (h.userTvViewDown())
        h.putListboxInUserTvBouquets();
    else if (h.userRadioViewDown())
        h.putListboxInUserRadioBouquets();
}

} // namespace BouquetsModule

namespace BouquetsModule {

void UploadUserSettings(const QString& folder, std::function<void(bool ok)> done) {
    auto* upload = new SettingsUpload(qApp);
    auto finish = [done](bool ok) {
        if (done)
            done(ok);
    };
    QObject::connect(upload, &SettingsUpload::finished, upload,
                     [upload, finish](bool ok, const QString& message) {
                         upload->deleteLater();
                         if (!ok) {
                             host().showInfo(message, true);
                             finish(false);
                             return;
                         }
                         host().showInfo(LanguageConstants::kReloadingSettings() + QStringLiteral("...\n") +
                                             LanguageConstants::kThisCanTakeAWhile(),
                                         false);
                         ReceiverQueue::post(
                             qApp, [] { return Dreambox::ReloadUserBouquets(); },
                             [finish](bool reloaded) {
                                 if (reloaded)
                                     host().closeInfo();
                                 else
                                     host().showInfo(QStringLiteral("Error Reload Settings!"), true);
                                 finish(reloaded);
                             });
                     });
    if (!upload->start(folder)) {
        upload->deleteLater();
        host().showInfo(QStringLiteral("This is not a Settings Folder !"), true);
        finish(false);
    }
}

} // namespace BouquetsModule
