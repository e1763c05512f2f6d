// Settings folders: the service database file, checking, opening and saving a folder.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "channels/BouquetsModule.h"
#include "channels/BouquetsModuleInternal.h"
#include "channels/ChannelsHost.h"
#include "channels/FolderBuild.h"
#include "channels/FolderLock.h"
#include "channels/FolderRead.h"
#include "channels/FolderSwap.h"
#include "channels/ServiceModul.h"
#include "channels/SetFileTwins.h"
#include "channels/SettingsSetCheck.h"
#include "channels/SettingsUpload.h"
#include "core/ChannelFiles.h"
#include "core/LanguageConstants.h"
#include "platform/sys/FileContents.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxHooks.h"
#include "receiver/ReceiverQueue.h"

namespace BouquetsModule {
namespace {

bool nameIs(const QString& item, QLatin1String name) {
    return item.compare(name, Qt::CaseInsensitive) == 0;
}

// A file that could not be read as the open and the save name it: with why.
QString withWhy(const QString& file, const QString& why) {
    return file + QStringLiteral(" (") + why + QLatin1Char(')');
}

// The alternatives files and, with lists, the parental lists of folder that cannot be read: their
// readers pass over them, and a save must not take them for files the set no longer has.
void noteUnreadExtras(const QString& folder, bool lists) {
    for (const QString& item : ChannelFiles::folderItems(folder)) {
        const bool extra =
            item.startsWith(QLatin1String("alternatives."), Qt::CaseInsensitive) ||
            (lists && (nameIs(item, QLatin1String("whitelist")) || nameIs(item, QLatin1String("blacklist"))));
        const QString path = ChannelFiles::join(folder, item);
        if (!extra)
            continue;
        // One that cannot be looked at is not known to be no file.
        struct stat st;
        const bool file =
            PathBytes::look(path, &st, true) ? S_ISREG(st.st_mode) : !PathBytes::isAbsence(errno);
        if (file && !detail::readFailure(path).isEmpty())
            detail::noteUnread(path);
    }
}


// Why an item cannot be carried into a new folder, where that lasts: a save file by file leaves it
// as it is.
struct CarryFailure {
    bool stays = false;
    QString why; // empty: the system's reason in errno
};

// Carries an item over into the folder being built as it is: a link as a link, a folder with
// its rights, a file under a second name or as a copy with its mode and times. Anything else (a
// FIFO, a socket, a device) goes under a second name only: a copy would be another one, and such
// an item is never opened. An item of another owner that its copy cannot be given (only an
// administrator gives a file away) is not carried either: it would change hands. name: the item's
// path in the folder saved. copied collects the regular files made, to be flushed. False with
// errno set where it fails; failure->stays then tells that the failure is this item's own and
// lasts (no right to it, no second name of it can be made, its owner cannot be kept).
bool copyRecursively(const QString& from, const QString& to, const QString& name, QStringList& copied,
                     FileAttributes::Lost* lost, CarryFailure* failure) {
    auto failed = [failure](bool stays) {
        const int e = errno;
        failure->stays = stays || e == EACCES || e == EPERM;
        errno = e;
        return false;
    };
    struct stat st;
    if (!PathBytes::look(from, &st, false))
        return failed(false);
    // A copy made: false where it did not get the item's owner.
    auto ownerKept = [&] {
        struct stat made;
        if (!PathBytes::look(to, &made, false) || made.st_uid == st.st_uid)
            return true;
        failure->why = (name.contains(QLatin1Char('/')) ? QStringLiteral("\"%1\" belongs").arg(name)
                                                        : QStringLiteral("it belongs")) +
                       QStringLiteral(" to the user \"%1\"").arg(FileAttributes::userName(st.st_uid));
        errno = EPERM;
        return failed(true);
    };
    if (S_ISLNK(st.st_mode))
        return FileAttributes::copy(from, to, lost) ? ownerKept() : failed(false);
    if (S_ISDIR(st.st_mode)) {
        if (::mkdir(PathBytes::encode(to).constData(), 0700) != 0)
            return failed(false);
        // Only a whole listing is carried: the new folder takes the old one's place.
        bool whole;
        const QStringList items = PathBytes::list(from, &whole);
        if (!whole)
            return failed(false);
        for (const QString& item : items) {
            // Files written through links into this folder are put in place later.
            if (FolderSwap::isTempName(item))
                continue;
            if (!copyRecursively(ChannelFiles::join(from, item), ChannelFiles::join(to, item),
                                 name + QLatin1Char('/') + item, copied, lost, failure))
                return false;
        }
        // Last: a folder without write permission is filled first.
        FileAttributes::carry(from, to, lost);
        return ownerKept();
    }
    if (!S_ISREG(st.st_mode))
        return FileAttributes::link(from, to) || failed(true);
    // A second name for the same file costs nothing and keeps it byte for byte.
    if (!FileAttributes::link(from, to)) {
        if (!FileAttributes::copy(from, to, lost))
            return failed(false);
        if (!ownerKept())
            return false;
    }
    copied << to;
    return true;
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

void cannotSave(const QString& name, const QString& why) {
    host().showInfo(QStringLiteral("Could not save \"") + name + QStringLiteral("\" !") +
                        (why.isEmpty() ? QString() : QLatin1Char('\n') + why),
                    true);
}

// What an open replaces, to put back when the folder is refused.
struct ModelSnapshot {
    ServiceModul::State services = ServiceModul::state();
    State bouquets = state();
    BouquetList tv = Dreambox::state().UserTvBouquet;
    BouquetList radio = Dreambox::state().UserRadioBouquet;
    QString whitelist = Dreambox::state().ParentalWhitelist;
    QString blacklist = Dreambox::state().ParentalBlacklist;

    void restore() const {
        ServiceModul::state() = services;
        state() = bouquets;
        auto& box = Dreambox::state();
        box.UserTvBouquet = tv;
        box.UserRadioBouquet = radio;
        box.ParentalWhitelist = whitelist;
        box.ParentalBlacklist = blacklist;
    }
};

} // namespace

namespace detail {

QString readFailure(const QString& path) {
    // A file that cannot be looked at is read through no more than a file that cannot be opened.
    struct stat st;
    if (!PathBytes::look(path, &st, true) && !PathBytes::isAbsence(errno))
        return PathBytes::errorText(errno);
    QFile file;
    QString why;
    if (!PathBytes::openForReading(file, path, &why))
        return why;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = PathBytes::retried([&] { return ::read(file.handle(), buffer, sizeof buffer); });
        if (n == 0)
            return QString();
        if (n < 0)
            return PathBytes::errorText(errno);
    }
}

namespace {

// Why a read failed, asked again: a failure that is gone by now still gets a reason.
QString whyUnread(const QString& path) {
    const QString why = readFailure(path);
    return why.isEmpty() ? LanguageConstants::kSetFileReadFailed() : why;
}

} // namespace

void refuseUnreadable(const QString& path) {
    refuseRead(
        LanguageConstants::kSetFileUnreadableRefused().arg(QFileInfo(path).fileName(), whyUnread(path)));
}

void noteUnread(const QString& path) {
    auto& unread = state().UnreadFiles;
    if (std::none_of(unread.begin(), unread.end(),
                     [&path](const State::UnreadFile& u) { return u.path == path; }))
        unread.append({path, whyUnread(path)});
}

bool isUnread(const QString& name) {
    const auto& unread = state().UnreadFiles;
    const QString item = itemOf(name);
    return std::any_of(unread.begin(), unread.end(),
                       [&item](const State::UnreadFile& u) { return QFileInfo(u.path).fileName() == item; });
}

} // namespace detail

QString OpenLamedbOrServicesFile(const QString& folder) {
    const ChannelFiles::FolderItems items(folder);
    for (const QString& found : items.all()) {
        const bool e2 = found.compare(QLatin1String("lamedb"), Qt::CaseInsensitive) == 0;
        const bool e1 = found.compare(QLatin1String("services"), Qt::CaseInsensitive) == 0;
        if (!e1 && !e2)
            continue;
        // The file of exactly that name where there is one.
        const QString name = e2 ? QStringLiteral("lamedb") : QStringLiteral("services");
        const QString item = items.find(name);
        detail::noteReadAs(name, item);
        QByteArray bytes;
        const QString path = ChannelFiles::join(folder, item);
        const detail::ReadResult read = detail::readSetBytes(path, bytes);
        if (read == detail::ReadResult::Unreadable)
            detail::refuseUnreadable(path);
        if (read != detail::ReadResult::Ok)
            return QStringLiteral("NotFound");
        ServiceModul::state().myServicesFileText = ChannelFiles::decode(bytes);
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
    const QString target = ChannelFiles::join(folder, detail::itemOf(name));
    // A database the user made read-only is not replaced, and a read-only medium is told once,
    // with the system's reason and, in a save file by file, that nothing was changed.
    QString why;
    struct stat st;
    if (!PathBytes::fileStat(folder, &st))
        why = PathBytes::errorText(errno);
    else if (!S_ISDIR(st.st_mode))
        why = PathBytes::errorText(ENOTDIR);
    else if (const PathBytes::Presence there = PathBytes::presence(target);
             there == PathBytes::Presence::Unknown)
        // Not known to be writable: a database the user made read-only would be replaced.
        why = PathBytes::errorText(errno);
    else if (there == PathBytes::Presence::Present &&
             ::access(PathBytes::encode(target).constData(), W_OK) != 0)
        why = PathBytes::errorText(errno);
    if (!why.isEmpty()) {
        QString text = QStringLiteral("Could not save \"") + name + QStringLiteral("\" !\n") + why;
        if (detail::SaveContext* save = detail::currentSave(); save && save->placeLater) {
            text += QLatin1Char('\n') + detail::nothingChangedText();
            save->failureTold = true;
        }
        host().showInfo(text, true);
        return false;
    }
    // Written in pieces: a big database is never held whole a second time, encoded, nor
    // at all when it is made from the model.
    auto write = [](const QString& path, const SetFileForm::Form* form) {
        const ServiceModul::ServicesFileText& text = ServiceModul::state().myServicesFileText;
        ServiceModul::ComposedPieces composed;
        qsizetype at = 0;
        auto nextPiece = [&]() -> QString {
            if (text.pending())
                return composed.next();
            const QString& whole = text;
            if (at >= whole.size())
                return {};
            // Cut after a line end, so that no character is cut in two.
            qsizetype end = whole.indexOf(QLatin1Char('\n'), std::min(whole.size(), at + 32 * 1024));
            end = end < 0 ? whole.size() : end + 1;
            const qsizetype from = std::exchange(at, end);
            return whole.mid(from, end - from);
        };
        const bool crlf = form && form->lineEnd == SetFileForm::LineEnd::CRLF;
        QByteArray start = form && form->bom ? SetFileForm::bom() : QByteArray();
        const bool ok = detail::writeSetPieces(path, [&]() -> QByteArray {
            QString piece = nextPiece();
            if (crlf)
                piece.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            return std::exchange(start, QByteArray()) + ChannelFiles::encode(piece);
        });
        if (ok && detail::currentSave())
            detail::currentSave()->servicesWritten = true;
        return ok;
    };
    if (!detail::writeSetFileWith(folder, name, ServiceModul::ServicesContentHash(), 0, write)) {
        detail::showWriteFailure(QStringLiteral("Error saving \"") + name + QStringLiteral("\" !"), true);
        return false;
    }
    return true;
}

bool SaveSatellitesXml(const QString& folder) {
    if (!detail::writeSetFile(folder, QStringLiteral("satellites.xml"), ServiceModul::state().mySatellitesXML,
                              detail::kRawLayout)) {
        detail::showWriteFailure(QStringLiteral("Error writing satellites.xml"));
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

namespace {

// Takes the lock of a settings folder for an open or a save: while another program opens or
// saves it, this waits, and says so after a moment. busy() when the wait ended without it.
FolderLock lockSettingsFolder(const QString& folder) {
    bool shown = false;
    FolderLock lock = FolderLock::take(folder, [&](const std::function<void()>& endWait) {
        shown = true;
        host().showWait(
            QStringLiteral("\"%1\" is being opened or saved by another program: waiting until it is done.")
                .arg(QFileInfo(folder).fileName()),
            endWait);
    });
    if (shown)
        host().closeInfo();
    return lock;
}

// Reads the folder into the model once; true when the folder was replaced meanwhile and is to
// be read again (the model is then as it was).
bool readSettingsFolder(const QString& folder, bool justAdding, const FolderRead& read) {
    // A folder that is only added, or that is refused, leaves the loaded model as it was.
    const ModelSnapshot before;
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
    state().ReadError.clear();
    state().MissingBouquetFiles.clear();
    state().UnreadFiles.clear();
    if (!justAdding) {
        state().Forms.clear();
        state().ReadItems.clear();
        state().KeptListEntries.clear();
    }
    // The forms of the files read are noted for a full open only: an added folder's files
    // are written under new names.
    state().NotingForms = !justAdding;
    struct StopNoting {
        ~StopNoting() { state().NotingForms = false; }
    } stopNoting;
    auto refuse = [&before, &folder, &read]() {
        before.restore();
        state().LastOpenedSettingFolder = folder;
        return read.readAgain();
    };
    // Refused for a file that was read in part or not at all: half a set would be saved as the
    // whole one.
    auto refuseForReadError = [&refuse]() {
        const QString error = state().ReadError;
        if (refuse())
            return true;
        state().ReadError = error;
        host().showInfo(error, true);
        return false;
    };
    // Every listing of the folder whole: what one cut short did not list would be missing from the
    // set read (a bouquet list, its bouquets), and a save would leave it out.
    const ChannelFiles::WholeListings listings;
    auto noteUnlisted = [&listings]() {
        if (listings.failure().isEmpty())
            return false;
        detail::refuseRead(
            listings.failure() + QLatin1Char('\n') +
            QStringLiteral("The folder was not read: what was not listed would be missing from "
                           "the set, and a save would leave it out."));
        return true;
    };
    const QString kind = OpenLamedbOrServicesFile(folder);
    if (noteUnlisted())
        return refuseForReadError();
    if (kind == QLatin1String("NotFound")) {
        if (read.readAgain())
            return refuse();
        if (!state().ReadError.isEmpty())
            return refuseForReadError();
        QString text = QStringLiteral("Missing file: \"lamedb\" or \"services\" !");
        if (!ChannelFiles::findItem(folder, QStringLiteral("lamedb5")).isEmpty())
            text += QStringLiteral("\nThe folder holds \"lamedb5\", which is not read: the receiver can "
                                   "write \"lamedb\" as well.");
        host().showInfo(text, true);
        return refuse();
    }
    if (justAdding) {
        services.myServicesFileText = before.services.myServicesFileText;
    } else {
        if (!ServiceModul::getSatelliteXmlFromSettingFolder(folder)) {
            // A satellites.xml of the folder is read, else the user was asked: this one failed.
            const QString satellites = ChannelFiles::findItem(folder, QStringLiteral("satellites.xml"));
            if (satellites.isEmpty())
                return refuse();
            detail::refuseUnreadable(ChannelFiles::join(folder, satellites));
            return refuseForReadError();
        }
        const QString sourceName =
            kind == QLatin1String("e2") ? QStringLiteral("lamedb") : QStringLiteral("services");
        if (!ServiceModul::GetAllServicesFromText(services.myServicesFileText, false,
                                                  FolderRead::named(ChannelFiles::join(folder, sourceName)))) {
            const QString error = services.LastReadError;
            const bool again = refuse();
            services.LastReadError = error;
            return again;
        }
        // The text as read is not needed once parsed: what a save writes is made from the model.
        services.myServicesFileText.compose();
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
        noteUnreadExtras(folder, !justAdding);
    }
    // Files missing, cut off or unreadable now may be a folder of another program's that was
    // removed as it was read.
    if (read.readAgain())
        return refuse();
    noteUnlisted();
    if (!state().ReadError.isEmpty()) {
        const bool again = refuseForReadError();
        detail::refreshEditor();
        return again;
    }
    state().JustAddingBouquets = false;
    state().AddedAlternativesRenames.clear();
    if (!justAdding)
        detail::noteContents();
    // The files of an added folder that could not be read are no files of the loaded set.
    const QList<State::UnreadFile> unread =
        justAdding ? std::exchange(state().UnreadFiles, before.bouquets.UnreadFiles) : state().UnreadFiles;
    host().settingsFolderOpened(QFileInfo(folder).fileName());
    QStringList told;
    if (!state().MissingBouquetFiles.isEmpty()) {
        told << (justAdding ? QStringLiteral("The bouquet lists name files that are missing; their "
                                             "bouquets were not added:\n")
                            : QStringLiteral("The bouquet lists name files that are missing; the lists "
                                             "keep them as they are:\n")) +
                    state().MissingBouquetFiles.join(QLatin1Char('\n'));
    }
    if (!unread.isEmpty()) {
        QStringList files;
        for (const auto& u : unread)
            files << withWhy(QFileInfo(u.path).fileName(), u.why);
        told << (justAdding ? LanguageConstants::kSetFilesUnreadableNotAdded()
                            : LanguageConstants::kSetFilesUnreadableKept()) +
                    QLatin1Char('\n') + files.join(QLatin1Char('\n'));
    }
    if (!told.isEmpty())
        host().showInfo(told.join(QStringLiteral("\n\n")), true);
    return false;
}

// What the user can do about a record that cannot be read, however long it stays so.
QString unreadRecordWayOut(const QString& record) {
    return QStringLiteral(
               "If it cannot be read for good (a file of another user, a damaged disk, a record of "
               "another version of the program), remove the hidden file "
               "\"%1\" by hand. That gives up the save that was cut short: the next open reads the "
               "folder as it lies, where that save may have put some of its files in place and not "
               "others, and removes the temporary files that hold the rest of what it wrote.")
        .arg(record);
}

// Why notes of temporaries made elsewhere could not be read (whys), what stays, and what the
// user can do about the notes (their quoted paths).
QString notesUnreadText(const QString& name, const QStringList& whys, const QStringList& notes) {
    return QStringLiteral(
               "Notes that a save of \"%1\" left of its temporary files beside files in other folders "
               "could not be read:\n%2\nEach stays, with the temporary file it may name, and each open of "
               "the folder tries again to read it; this is not said again while the program runs.\n"
               "If a note cannot be read for good, remove the hidden file by hand: %3. That gives up only "
               "the clean-up it is kept for: a temporary file that a save cut short may have left beside a "
               "file that a link of the folder names (\".NAME.saving-XXXXXX\" beside that file) is then "
               "not removed by the program. It holds no part of the set, and can be removed by hand too.")
        .arg(name, whys.join(QLatin1Char('\n')), notes.join(QStringLiteral(", ")));
}

// Names for a message: the first few, and how many more.
QString namesShort(const QStringList& names) {
    constexpr qsizetype kShown = 10;
    if (names.size() <= kShown)
        return names.join(QStringLiteral(", "));
    return QStringLiteral("%1 and %2 more")
        .arg(names.mid(0, kShown).join(QStringLiteral(", ")))
        .arg(names.size() - kShown);
}

// Says what finishing the saves file by file of folder (a resolved path) that were cut short
// did, at an open or a save: a save does not say again what the folder's open said.
FolderSwap::CutSave clearCutSave(const QString& folder, const QString& name, bool atSave) {
    FolderSwap::CutSave cut = FolderSwap::finishCutSave(folder);
    if (!cut.unlisted.isEmpty()) {
        // What was not listed may be the record of a save cut short, and files of the set.
        host().showInfo(
            (atSave
                 ? QStringLiteral("\"%1\" was not saved: its folder could not be listed whole, so whether "
                                  "its last save was cut short is not known.\n%2\n")
                           .arg(name, cut.unlisted) +
                       detail::nothingChangedText()
                 : QStringLiteral("\"%1\" was not read: its folder could not be listed whole, so whether its "
                                  "last save was cut short is not known, and a set read from it could miss "
                                  "files it holds.\n%2")
                       .arg(name, cut.unlisted)),
            true);
        return cut;
    }
    QStringList lines;
    if (!cut.unread.isEmpty()) {
        lines << QStringLiteral("The last save of \"%1\" had been cut short, and its record could not be read:\n%2")
                     .arg(name, cut.unread);
        lines << QStringLiteral("The record and the temporary files of that save stay as they are, and the next open "
                                "tries again.");
        if (!atSave)
            lines << QStringLiteral("\"%1\" was not read: it may hold part of the old set and part of the new one.")
                         .arg(name);
        lines << unreadRecordWayOut(cut.unreadRecord);
    } else if (!cut.unfinished.isEmpty()) {
        lines << QStringLiteral("The last save of \"%1\" had been cut short and could not be finished:\n%2")
                     .arg(name, cut.unfinished);
        lines << (cut.readOnly ? QStringLiteral("The medium cannot be written to: the save is finished once it can "
                                                "be, at the next open or save of the folder.")
                               : QStringLiteral("It stays: the next open tries again to finish it, and a save of the "
                                                "folder replaces it with the set saved."));
        if (!atSave && (!cut.readFrom.isEmpty() || !cut.gone.isEmpty()))
            lines << QStringLiteral("What was read is the set that save leaves.");
    } else if (!cut.changed.isEmpty()) {
        lines << QStringLiteral("The last save of \"%1\" had been cut short, and the folder was changed since: "
                                "nothing of that save was done%2.")
                     .arg(name, atSave ? QString() : QStringLiteral(", and the folder was read as it is"));
        lines << QStringLiteral("Changed since: %1.").arg(cut.changed.join(QStringLiteral(", ")));
        lines << (cut.placedBefore.isEmpty()
                      ? QStringLiteral("That save had put none of its files in place yet.")
                      : QStringLiteral("That save had already put these files in place: %1.")
                            .arg(cut.placedBefore.join(QStringLiteral(", "))));
        if (!cut.recordStays.isEmpty())
            lines << QStringLiteral(
                         "Its record and its temporary files stay, as the record could not be removed: "
                         "%1\nThe next open says this again, and a save of the folder replaces that save.")
                         .arg(cut.recordStays);
    } else if (cut.finished || !cut.recordStays.isEmpty()) {
        if (cut.finished && !cut.placedNow && !cut.oldRemoved.isEmpty()) {
            // Every file of that save was in place: only files of the old set it could not remove
            // were left, and those went now.
            lines << QStringLiteral(
                         "The last save of \"%1\" was finished now: it had left files of the old set "
                         "in the folder, which were removed: %2.")
                         .arg(name, namesShort(cut.oldRemoved));
        } else {
            lines << (cut.finished
                          ? QStringLiteral("The last save of \"%1\" had been cut short and was finished now.")
                                .arg(name)
                          : QStringLiteral("The last save of \"%1\" had been cut short and is finished.")
                                .arg(name));
        }
        if (!cut.recordStays.isEmpty())
            lines << QStringLiteral(
                         "Its record stays, as the disk did not confirm all of it or it could not be "
                         "removed:\n%1\nThe next open checks the folder against it again, and a save of "
                         "the folder replaces it.")
                         .arg(cut.recordStays);
    }
    // Told once while the program runs, at an open: a note stays as long as it cannot be read, and
    // a save replacing the folder whole leaves it with the old one.
    QStringList whys, notes;
    for (const auto& note : cut.notesUnread) {
        if (!atSave && !state().NotesTold.contains(folder + QLatin1Char('\n') + note.path)) {
            state().NotesTold.insert(folder + QLatin1Char('\n') + note.path);
            whys << note.why;
            notes << QLatin1Char('"') + note.path + QLatin1Char('"');
        }
    }
    if (!notes.isEmpty())
        lines << notesUnreadText(name, whys, notes);
    if (lines.isEmpty())
        return cut;
    const QString text = lines.join(QLatin1Char('\n'));
    const QString pending = !cut.unread.isEmpty()       ? cut.unread
                            : !cut.unfinished.isEmpty() ? cut.unfinished
                                                        : cut.recordStays;
    const QString told = QStringList{folder, pending, cut.changed.join(QLatin1Char('\n'))}.join(QLatin1Char('\n'));
    if (pending.isEmpty() || !atSave || state().CutSaveTold != told)
        host().showInfo(text, true);
    state().CutSaveTold = pending.isEmpty() ? QString() : told;
    return cut;
}

// The set a save cut short leaves in a folder, for an open while that save cannot be finished:
// a folder of links in the program's temp folder, named as the folder, with an item for each
// item of the folder, linked to where its text is (the temporary of a file the save replaces),
// and none for the files the save removes. Removed again with this.
class CutSaveView {
public:
    CutSaveView(const QString& folder, const QString& name, const FolderSwap::CutSave& cut) {
        QByteArray root = PathBytes::encode(Paths::tempFolder() + QStringLiteral("/cut-save-XXXXXX"));
        if (!::mkdtemp(root.data())) {
            why = PathBytes::errorText(errno);
            return;
        }
        m_root = PathBytes::decode(root);
        const QString view = m_root + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("set") : name);
        if (::mkdir(PathBytes::encode(view).constData(), 0700) != 0) {
            why = PathBytes::errorText(errno);
            return;
        }
        QHash<QString, QString> readFrom;
        for (const auto& [item, temp] : cut.readFrom)
            readFrom.insert(item, temp);
        const QSet<QString> gone(cut.gone.begin(), cut.gone.end());
        QSet<QString> linked;
        auto link = [&](const QString& item, const QString& to) {
            linked.insert(item);
            if (::symlink(PathBytes::encode(to).constData(), PathBytes::encode(view + QLatin1Char('/') + item).constData()) ==
                0)
                return true;
            why = PathBytes::errorText(errno);
            return false;
        };
        // An item not listed would be missing from the set read.
        bool whole = false;
        const QStringList items = PathBytes::list(folder, &whole);
        if (!whole) {
            why = QStringLiteral("Could not list \"%1\": %2").arg(folder, PathBytes::errorText(errno));
            return;
        }
        for (const QString& item : items) {
            if (FolderSwap::isTempName(item) || gone.contains(item))
                continue;
            if (!link(item, readFrom.value(item, folder + QLatin1Char('/') + item)))
                return;
        }
        for (auto it = readFrom.cbegin(); it != readFrom.cend(); ++it) {
            if (!linked.contains(it.key()) && !link(it.key(), it.value()))
                return;
        }
        m_folder = view;
    }
    ~CutSaveView() {
        if (!m_root.isEmpty())
            FolderWalk::removeTree(m_root);
    }
    CutSaveView(const CutSaveView&) = delete;
    CutSaveView& operator=(const CutSaveView&) = delete;

    // The folder to read; empty when it could not be made, and then why says why.
    const QString& folder() const { return m_folder; }
    QString why;

private:
    QString m_root;
    QString m_folder;
};

// What an open read from view noted by the view's paths (the folders, the files it could not
// read) names the folder itself; the rest was named so as it was read (FolderRead::named).
void readFromFolder(const QString& view, const QString& folder) {
    auto& s = state();
    if (s.LastOpenedSettingFolder == view)
        s.LastOpenedSettingFolder = folder;
    if (s.mySettingsFolder == view)
        s.mySettingsFolder = folder;
    const QString prefix = view + QLatin1Char('/');
    for (auto& u : s.UnreadFiles) {
        if (u.path.startsWith(prefix))
            u.path = folder + QLatin1Char('/') + u.path.mid(prefix.size());
    }
}

// A folder replaced as it is read each time (a program that takes no lock, saving again and
// again) is kept as the last read found it.
constexpr int kReadTries = 5;

// An old set that a swap cut short left aside, kept where the user sees it (a folder was made under
// the name since), or a file beside the set that may be its old item and was left as it is: told,
// as every save that builds beside a name tells it.
void tellKept(const QString& folder, const QStringList& kept) {
    if (!kept.isEmpty())
        host().showInfo(FolderBuild::keptNotice(FolderSwap::resolve(folder), kept), true);
}

} // namespace

void OpenSettingsFolder(const QString& given, bool justAdding) {
    // Not while another program saves it: the folder read is the one it leaves.
    const FolderLock lock = lockSettingsFolder(given);
    if (lock.busy())
        return;
    // A save cut short may have left the folder aside: put back before anything is read.
    QStringList kept;
    const QString folder = FolderSwap::restore(given, &kept);
    tellKept(folder, kept);
    const QString real = FolderSwap::resolve(folder);
    state().CutSaveTold.clear();
    // What an earlier open noted is not taken for what this one finds.
    FileContents::forget();
    const FolderSwap::CutSave cut = clearCutSave(real, QFileInfo(given).fileName(), false);
    // A record that could not be read may leave any mix of the old set and the new one.
    if (!cut.unread.isEmpty() || !cut.unlisted.isEmpty())
        return;
    // A save that cannot be finished now (a medium that cannot be written to) is read as it
    // leaves the folder: never the mix of old and new files the folder holds meanwhile.
    std::optional<CutSaveView> view;
    QString from = folder;
    if (!cut.unfinished.isEmpty() && (!cut.readFrom.isEmpty() || !cut.gone.isEmpty())) {
        view.emplace(real, QFileInfo(folder).fileName(), cut);
        if (view->folder().isEmpty()) {
            host().showInfo(QStringLiteral("\"%1\" was not read: it holds part of the old set and part of the "
                                           "new one, and the set that save leaves could not be put together: %2")
                                .arg(QFileInfo(given).fileName(), view->why),
                            true);
            return;
        }
        from = view->folder();
    }
    // What each file read holds is hashed meanwhile, for a save in place to record: only that of a
    // folder that cannot be replaced whole records it.
    std::optional<FileContents::Hashing> hashing;
    if (FolderSwap::blockOf(real) != FolderSwap::Block::None)
        hashing.emplace();
    // A refused open puts the model back as it was, forms and all.
    const auto formsBefore = state().Forms;
    for (int tries = 1;; ++tries) {
        const FolderRead read(from, tries == kReadTries, view ? folder : QString());
        if (!readSettingsFolder(from, justAdding, read))
            break;
    }
    if (view)
        readFromFolder(from, folder);
    // What the open did not read of the set is judged at a save by what it holds now.
    if (!justAdding && !state().mySettingsFolder.isEmpty() && state().mySettingsFolder == folder &&
        !state().Forms.isSharedWith(formsBefore))
        SettingsSetCheck::noteOpened(folder);
}

namespace detail {

QStringList namedBouquetFiles(const QString& folder, const ChannelFiles::FolderItems& items, bool enigma1,
                              QString* unread, QString* unreadWhy) {
    QStringList names;
    const QStringList lists = enigma1 ? QStringList{QStringLiteral("userbouquets.tv.epl"),
                                                    QStringLiteral("userbouquets.radio.epl")}
                                      : QStringList{QStringLiteral("bouquets.tv"), QStringLiteral("bouquets.radio")};
    for (const QString& list : lists) {
        const QString item = items.find(list);
        QString text;
        if (item.isEmpty())
            continue;
        if (!ChannelFiles::readText(ChannelFiles::join(folder, item), text)) {
            const int e = errno;
            if (unread && unread->isEmpty())
                *unread = ChannelFiles::join(folder, item);
            if (unreadWhy && unreadWhy->isEmpty())
                *unreadWhy = QStringLiteral("Could not read \"%1\": %2")
                                 .arg(ChannelFiles::join(folder, item), PathBytes::errorText(e));
            continue;
        }
        text.remove(QLatin1Char('\r'));
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = detail::firstEntryLine(lines); i < lines.size(); ++i) {
            const QString name =
                enigma1 ? (lines.at(i).startsWith(QLatin1String("#SERVICE: "), Qt::CaseInsensitive)
                               ? detail::eplLineFileName(lines.at(i))
                               : QString())
                        : detail::indexLineFileName(lines.at(i));
            if (ChannelFiles::isBouquetFileName(name))
                names << name;
        }
    }
    return names;
}

QStringList settingsSetItems(const ChannelFiles::FolderItems& all, const QString& folder, bool enigma1,
                             bool enigma2, bool extras, QString* unreadIndex) {
    QStringList names;
    if (enigma2)
        names << QStringLiteral("lamedb") << QStringLiteral("bouquets.tv") << QStringLiteral("bouquets.radio");
    if (enigma1)
        names << QStringLiteral("services") << QStringLiteral("userbouquets.tv.epl")
              << QStringLiteral("userbouquets.radio.epl");
    names << QStringLiteral("satellites.xml");
    if (enigma1)
        names += namedBouquetFiles(folder, all, true, nullptr, unreadIndex);
    if (enigma2)
        names += namedBouquetFiles(folder, all, false, nullptr, unreadIndex);
    if (extras)
        names << QStringLiteral("whitelist") << QStringLiteral("blacklist");
    // Each name is the file an open reads for it: an item spelled like it in another letter case
    // beside that one is no file of the set.
    QSet<QString> taken;
    QStringList items;
    for (const QString& name : std::as_const(names)) {
        const QString item = all.find(name);
        if (!item.isEmpty() && !taken.contains(item)) {
            taken.insert(item);
            items << item;
        }
    }
    if (extras) {
        for (const QString& item : all.all()) {
            if (item.startsWith(QLatin1String("alternatives."), Qt::CaseInsensitive) && !taken.contains(item))
                items << item;
        }
    }
    return items;
}

} // namespace detail

namespace {

bool inFolder(const QString& file, const QString& realFolder) {
    return !realFolder.isEmpty() &&
           QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath() == realFolder;
}

// The items of folder (a resolved path) that the opened set could not read: the save leaves
// them there as they are.
QStringList unreadIn(const QString& folder) {
    const QString real = QFileInfo(folder).canonicalFilePath();
    QStringList items;
    for (const auto& u : state().UnreadFiles) {
        // One that cannot be looked at now is not known to be gone: it stays as well.
        if (inFolder(u.path, real) && PathBytes::presence(u.path) != PathBytes::Presence::Absent)
            items << QFileInfo(u.path).fileName();
    }
    return items;
}

// Copies the files the opened set could not read from other folders than path (the folder
// saved) into the folder into, where they can be read by now; the others are noted as not
// carried. In a save that puts its files in place last, each copy is made beside its file and
// waits with the others. Answers the items copied; their paths go to copied.
QStringList carryUnreadFromElsewhere(const QString& path, const QString& into, QStringList& copied) {
    const QString real = QFileInfo(path).canonicalFilePath();
    detail::SaveContext& save = *detail::currentSave();
    QStringList items;
    for (const auto& u : state().UnreadFiles) {
        if (inFolder(u.path, real))
            continue;
        const QString item = QFileInfo(u.path).fileName();
        const QString to = ChannelFiles::join(into, item);
        QString why;
        const QString copy = save.placeLater ? FolderSwap::makeTempBeside(to, &why) : to;
        if (!copy.isEmpty() && FileAttributes::copy(FileAttributes::linkTarget(u.path), copy, nullptr)) {
            items << item;
            copied << copy;
            if (save.placeLater)
                save.toPlace.append({copy, to});
        } else {
            if (copy != to && !copy.isEmpty())
                PathBytes::remove(copy);
            save.notCarried << withWhy(u.path, u.why);
        }
    }
    return items;
}

// What keeps a folder from being replaced whole, so that its set is saved file by file around
// the items that stay as they are.
struct Stay {
    QString item;
    // Why the item cannot be carried into a new folder; empty: a file of the set that could not be
    // read, and cannot be given a second name or copied either.
    QString why;
};
using Stays = QList<Stay>;

// Bouquet files a save left as they were that may be files of the old set the new one has not:
// an index of the old set could not be read (why), so which files it named is not known.
struct OldMayStay {
    QStringList items;
    QString why;
};

// The bouquet files of items (a folder's listing) that a save leaves as they are while the old
// set's index could not be read: all but those of the old set found (oldSet), those the save
// writes and the files it could not read.
QStringList bouquetsLeft(const QStringList& items, const QSet<QString>& oldSet, const QSet<QString>& written,
                         const QStringList& unread) {
    QStringList out;
    for (const QString& item : items) {
        if (!ChannelFiles::isBouquetFileName(item) || FolderSwap::isTempName(item) || oldSet.contains(item) ||
            unread.contains(item))
            continue;
        // On a disk blind to letter case another spelling of a file written is that file.
        if (std::none_of(written.begin(), written.end(),
                         [&item](const QString& w) { return w.compare(item, Qt::CaseInsensitive) == 0; }))
            out << item;
    }
    return out;
}

// The items of folder as a save takes them for its old set, listed whole; false (why in *why)
// where the listing stopped short: what it did not list is not known to be no file of that set.
// A folder that is not there holds nothing.
bool listWhole(const QString& folder, QStringList* items, QString* why) {
    bool whole = false;
    *items = PathBytes::list(folder, &whole);
    if (whole || PathBytes::isAbsence(errno)) {
        if (!whole)
            items->clear();
        return true;
    }
    *why = QStringLiteral("Could not list \"%1\": %2").arg(folder, PathBytes::errorText(errno));
    return false;
}

// Whether an item of the old set's names is no file (a folder, a FIFO, a socket, a device, also
// through a link): an open does not read it as one, and a save that does not write that name
// leaves it as it is. Asked only of the items a save would leave out.
bool isNoFile(const QString& path) {
    struct stat st;
    return PathBytes::look(path, &st, true) && !S_ISREG(st.st_mode);
}

// Builds the set in a new folder beside path and swaps it in. *busy: path turned out not to
// be replaceable at all; nothing was changed. *stays: the items of path that cannot be carried into
// the new folder for a reason of their own (no right to one, no second name of it, an owner that
// cannot be kept, a file of the set that could not be read); nothing was changed, the set is to be
// saved file by file around them.
// owed: items the saves it replaces were still to remove (the set read is the one they leave),
// which the new folder does not get. *mayStay: bouquet files carried over that may be the old
// set's.
bool saveBySwap(const QString& path, const QString& name, bool* busy, Stays* stays,
                const QStringList& replacing, const QStringList& owed, OldMayStay* mayStay) {
    QString why;
    // What the saves it replaces left beside linked files goes with them; the rest goes with the
    // old folder.
    const QStringList leftElsewhere = FolderSwap::tempsElsewhere(path, replacing);
    const QString building = FolderSwap::makeBuildFolder(path, &why);
    if (building.isEmpty()) {
        cannotSave(name, why);
        return false;
    }
    detail::SaveContext& save = *detail::currentSave();
    save.direct = true;
    auto abandon = [&building, &save, &path](const QString& n, const QString& w) {
        FolderWalk::removeTree(building);
        for (const auto& [temp, file] : std::as_const(save.throughLinks))
            PathBytes::remove(temp);
        save.throughLinks.clear();
        FolderSwap::dropTempNotes(path);
        if (!w.isEmpty())
            cannotSave(n, w);
        return false;
    };
    const bool existed = QFileInfo(path).isDir();
    // The folder's group, set-group-id bit and default ACL first, so that what is made in it
    // gets what it would get in the old one.
    if (existed)
        FileAttributes::carry(path, building, &save.lost);
    QStringList toSync;
    {
        ChannelFiles::DirectWrites direct;
        // The writer that fails tells which file.
        if (!writeSettingsSet(building))
            return abandon(name, QString());
        toSync = direct.written();
    }

    carryUnreadFromElsewhere(path, building, toSync);
    // Only the files of the set are replaced or removed: everything else in the folder (other
    // files of the receiver, bouquets it keeps as deleted, lamedb5, ...) is carried over, and so
    // are the files of the set that could not be read.
    if (existed) {
        // What is not listed would not be carried over, and would go with the old folder; the old
        // set is told from the same listing.
        QStringList items;
        if (!listWhole(path, &items, &why))
            return abandon(name, why);
        QString unreadIndex;
        const QStringList setItems =
            detail::settingsSetItems(ChannelFiles::FolderItems::ofListing(items), path, true, true,
                                     Dreambox::isEnigma2(), &unreadIndex);
        const QStringList unread = unreadIn(path);
        QSet<QString> oldSet(setItems.begin(), setItems.end());
        for (const QString& item : unread)
            oldSet.remove(item);
        QSet<QString> built;
        for (const QString& item : ChannelFiles::folderItems(building))
            built.insert(item);
        QStringList carried;
        for (const QString& item : items) {
            if (built.contains(item) || FolderSwap::isTempName(item) || owed.contains(item) ||
                (oldSet.contains(item) && !isNoFile(ChannelFiles::join(path, item))))
                continue;
            // On a disk blind to letter case, "USERBOUQUET.Y.TV" is the new "userbouquet.y.tv". One
            // that cannot be looked at in the new folder is not known to be there: not carried, it
            // would go with the old folder. Once an item stays, the folder is saved file by file,
            // which touches none of them: the rest are only tried, to name each one that stays.
            const PathBytes::Presence there = PathBytes::presence(ChannelFiles::join(building, item));
            if (there == PathBytes::Presence::Unknown) {
                const QString why = PathBytes::errorText(errno);
                if (!stays->isEmpty())
                    continue;
                return abandon(name, QStringLiteral("Could not look at \"%1\": %2")
                                         .arg(ChannelFiles::join(building, item), why));
            }
            if (there == PathBytes::Presence::Present)
                continue;
            // A second name of a file that cannot be read needs no flush (its bytes are on disk)
            // and could not be opened for one; a copy can.
            QStringList made;
            CarryFailure failure;
            if (!copyRecursively(ChannelFiles::join(path, item), ChannelFiles::join(building, item), item,
                                 made, &save.lost, &failure)) {
                const QString why = failure.why.isEmpty() ? PathBytes::errorText(errno) : failure.why;
                // A failure of the disk (a read error, an interruption, no space) refuses the save,
                // as the item would go with the old folder; one of the item's own leaves it to a save
                // file by file, which does not touch it.
                if (unread.contains(item))
                    *stays << Stay{item, QString()};
                else if (failure.stays)
                    *stays << Stay{item, why};
                else if (stays->isEmpty())
                    return abandon(name, QStringLiteral("Could not copy \"%1\": %2").arg(item, why));
                continue;
            }
            if (!stays->isEmpty())
                continue;
            for (const QString& file : made) {
                QFile f;
                if (!unread.contains(item) || PathBytes::openForReading(f, file))
                    toSync << file;
            }
            built.insert(item);
            carried << item;
        }
        if (!stays->isEmpty())
            return abandon(name, QString());
        if (!unreadIndex.isEmpty()) {
            const QSet<QString> none;
            *mayStay = {bouquetsLeft(carried, none, none, unread), unreadIndex};
        }
    } else {
        QFile::setPermissions(building, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    }
    FileContents::hashWhatWaits();
    if (!FolderSwap::syncToDisk(toSync, &why))
        return abandon(name, why);
    // Files shared through links of the folder: one that a link names inside the folder takes its
    // new text in the new folder now. Those elsewhere take theirs only once the new folder is in
    // place, from a record in it: a cut before leaves them old with the old folder, one after is
    // finished by the next open.
    QString record;
    if (!save.throughLinks.isEmpty()) {
        QList<QPair<QString, QString>> inside, elsewhere;
        for (const auto& link : std::as_const(save.throughLinks))
            (link.second.startsWith(building + QLatin1Char('/')) ? inside : elsewhere) << link;
        if (!FolderSwap::flushTempNotes(path, &why))
            return abandon(name, why);
        if (!inside.isEmpty()) {
            qsizetype placed = 0;
            const bool inPlace = FolderSwap::putLinkedInPlace(inside, &why, &placed);
            for (const auto& [temp, file] : std::as_const(inside))
                FolderSwap::dropTempNotes(path, temp);
            // Those inside are in the new folder now, or gone where one could not be put there.
            save.throughLinks = elsewhere;
            if (!inPlace)
                return abandon(name, why);
            if (!why.isEmpty() && save.notOnDisk.isEmpty())
                save.notOnDisk = why;
        }
        if (!elsewhere.isEmpty() && !FolderSwap::recordLinked(building, elsewhere, &record, &why))
            return abandon(name, why);
    }
    why.clear();
    if (!FolderSwap::swapIn(building, path, &why, busy)) {
        // The record went with the new folder; the temporaries elsewhere go now.
        for (const auto& [temp, file] : std::as_const(save.throughLinks))
            PathBytes::remove(temp);
        save.throughLinks.clear();
        FolderSwap::dropTempNotes(path);
        if (!*busy)
            cannotSave(name, why);
        return false;
    }
    save.throughLinks.clear();
    if (!why.isEmpty() && save.notOnDisk.isEmpty())
        save.notOnDisk = why;
    if (!record.isEmpty()) {
        // The folder is new: what stops now is finished by the next open, from the record.
        if (!FolderSwap::placeRecorded(path, record, &why)) {
            cannotSave(name, why);
            return false;
        }
        if (!why.isEmpty() && save.notOnDisk.isEmpty())
            save.notOnDisk = why;
    }
    FolderSwap::removeTempsElsewhere(leftElsewhere);
    return true;
}

// Writes the set into path itself, for a folder that cannot be replaced whole: every file is
// written beside its old copy and flushed first; only then do they take their names, and files
// of the old set that the new one has not go, from a record that lets the next open finish a
// save cut short meanwhile. A failure before the renames leaves the folder as it was; one among
// them is told with the files that are new and those that are still old. owed: items the saves
// it replaces were still to remove, which it removes too.
bool saveFileByFile(const QString& path, const QString& name, const QStringList& replacing,
                    const QStringList& owed, OldMayStay* mayStay) {
    QString why;
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path)) {
        cannotSave(name, QStringLiteral("Could not create \"%1\"").arg(path));
        return false;
    }
    detail::SaveContext& save = *detail::currentSave();
    save.placeLater = true;
    auto temps = [&save] {
        QStringList out;
        for (const auto& [temp, file] : std::as_const(save.toPlace))
            out << temp;
        return out;
    };
    auto unchanged = [&](const QString& reason) {
        for (const QString& temp : temps())
            PathBytes::remove(temp);
        save.toPlace.clear();
        FolderSwap::dropTempNotes(path);
        if (!save.failureTold)
            cannotSave(name, (reason.isEmpty() ? QString() : reason + QLatin1Char('\n')) + detail::nothingChangedText());
        return false;
    };
    // A file of the old set not listed would stay, unsaid.
    QStringList items;
    if (!listWhole(path, &items, &why))
        return unchanged(why);
    QString unreadIndex;
    const QStringList oldSet = detail::settingsSetItems(ChannelFiles::FolderItems::ofListing(items), path,
                                                        true, true, Dreambox::isEnigma2(), &unreadIndex);
    {
        // Files kept as they are ask whether the old spelling is the new one's: the folder is
        // listed once for all, its names change only by temporaries meanwhile.
        const FolderWalk::OneListing listing;
        // The writer that fails tells which file, why, and that nothing was changed.
        if (!writeSettingsSet(path))
            return unchanged(detail::writeFailure());
    }
    QSet<QString> written;
    for (const auto& w : save.written)
        written.insert(w.item);
    QStringList ignored;
    // Files that could not be read stay, or come from where they are.
    for (const QString& item : unreadIn(path) + carryUnreadFromElsewhere(path, path, ignored))
        written.insert(item);
    FileContents::hashWhatWaits();
    if (!FolderSwap::flushTempNotes(path, &why) || !FolderSwap::syncToDisk(temps(), &why, true))
        return unchanged(why);
    QStringList remove;
    for (const QString& item : oldSet) {
        // A file the new set also writes under another spelling is kept where the disk is blind to
        // letter case: the removal checks that it is not a file just put in place.
        if (!written.contains(item) && !isNoFile(ChannelFiles::join(path, item)))
            remove << ChannelFiles::join(path, item);
    }
    for (const QString& item : owed) {
        if (!written.contains(item) && !oldSet.contains(item))
            remove << ChannelFiles::join(path, item);
    }
    qsizetype placed = 0;
    bool recordStays = false;
    const bool inPlace = FolderSwap::putAllInPlace(path, save.toPlace, remove, &why, &placed, &save.oldStay,
                                                   replacing, &recordStays);
    save.toPlace.clear();
    if (!inPlace) {
        // A record that could not go keeps the temporaries and notes it names.
        if (placed == 0 && !recordStays)
            return unchanged(why);
        // A rename needs no space: this is rare, and the folder is part new, part old (or old, with
        // this save's record) until the next open or save finishes it.
        cannotSave(name, why);
        return false;
    }
    if (!why.isEmpty() && save.notOnDisk.isEmpty())
        save.notOnDisk = why;
    if (!unreadIndex.isEmpty())
        *mayStay = {bouquetsLeft(items, QSet<QString>(oldSet.begin(), oldSet.end()), written, unreadIn(path)),
                    unreadIndex};
    return true;
}

QString fileByFileNotice(FolderSwap::Block block, const QString& name, const Stays& stays) {
    const QString how = QStringLiteral("\"%1\" was saved file by file, not in one step: every file was written "
                                       "first and then put in place, and the next open finishes a save cut "
                                       "short while they were put in place.")
                            .arg(name);
    QStringList said;
    Stays own;
    Stays byName = stays;
    std::sort(byName.begin(), byName.end(), [](const Stay& a, const Stay& b) { return a.item < b.item; });
    for (const Stay& stay : std::as_const(byName)) {
        if (stay.why.isEmpty())
            said << LanguageConstants::kSetFileUnreadableStays().arg(name, stay.item);
        else
            own << stay;
    }
    if (own.size() == 1) {
        said << QStringLiteral(
                    "\"%1\" holds \"%2\", which cannot be carried into a new folder (%3). It was left "
                    "as it is, and only the files of the set were written.")
                    .arg(name, own.first().item, own.first().why);
    } else if (!own.isEmpty()) {
        QStringList named;
        for (const Stay& stay : std::as_const(own))
            named << QStringLiteral("\"%1\" (%2)").arg(stay.item, stay.why);
        said << QStringLiteral(
                    "\"%1\" holds %2, which cannot be carried into a new folder. They were left as "
                    "they are, and only the files of the set were written.")
                    .arg(name, named.join(QStringLiteral(", ")));
    }
    if (!said.isEmpty())
        return said.join(QLatin1Char(' ')) + QLatin1Char(' ') + how;
    if (block == FolderSwap::Block::MountPoint)
        return QStringLiteral("\"%1\" is a mount point. ").arg(name) + how;
    return QStringLiteral("The folder holding \"%1\" cannot be written to. ").arg(name) + how;
}

} // namespace

bool SaveUserSettings(const QString& folder) {
    UpdateUserTvAndRadioBouquets();
    // A folder reached through a link is replaced where it really is.
    const QString path = FolderSwap::resolve(folder);
    const QString name = QFileInfo(folder).fileName();
    // One save of a folder at a time, and no open of it meanwhile, in this program and others.
    state().SaveWaitCancelled = false;
    const FolderLock lock = lockSettingsFolder(folder);
    if (lock.busy()) {
        state().SaveWaitCancelled = true;
        host().showInfo(
            QStringLiteral("\"%1\" was not saved: the wait for the other program was cancelled.").arg(name),
            true);
        return false;
    }
    // Over nothing the lock file is the only lock there is: where something else has its name,
    // nothing keeps another save out, and no recovery could tell what this one left.
    if (!lock.held()) {
        if (const QString way = FolderLock::inTheWay(path); !way.isEmpty()) {
            cannotSave(name, QStringLiteral("\"%1\" has the name of its lock file and is no file").arg(way));
            return false;
        }
    }
    const detail::OneBouquetFileList bouquetFiles;
    if (const QString twins = detail::caseTwinsRefusal(path); !twins.isEmpty()) {
        cannotSave(name, twins);
        return false;
    }
    // What an earlier cut swap left that could not be told whole is not saved over.
    FolderSwap::Failure unfinished;
    tellKept(path, FolderSwap::recover(path, &unfinished));
    if (unfinished.failed()) {
        cannotSave(name, unfinished.text());
        return false;
    }
    const FolderSwap::CutSave cut = clearCutSave(path, name, true);
    if (!cut.unlisted.isEmpty())
        return false;
    // A save whose record cannot be read may be finished by the next open: nothing replaces it.
    // One that cannot be finished is replaced by this save once it is in place; on a medium that
    // cannot be written to, the save tells that itself.
    if (!cut.unread.isEmpty()) {
        host().showInfo(
            QStringLiteral("\"%1\" was not saved: the record of its last save could not be read (%2).")
                    .arg(name, cut.unread) +
                QLatin1Char('\n') + unreadRecordWayOut(cut.unreadRecord) + QLatin1Char('\n') +
                QStringLiteral("What is open now can be saved into another folder meanwhile."),
            true);
        return false;
    }
    QString why;
    if (!FolderSwap::mayReplace(path, &why)) {
        cannotSave(name, why);
        return false;
    }
    // From here on, what comes into the folder is this save's, should it fail: it holds the lock.
    SettingsSetCheck::noteSaveStarts(folder);
    detail::SaveContext save;
    save.replacing = QFileInfo(path).isDir() ? QFileInfo(path).canonicalFilePath() : QString();
    detail::setCurrentSave(&save);
    struct EndSave {
        ~EndSave() { detail::setCurrentSave(nullptr); }
    } endSave;

    QStringList notices;
    FolderSwap::Block block = QFileInfo(path).isDir() ? FolderSwap::blockOf(path) : FolderSwap::Block::None;
    bool saved = false;
    Stays stays;
    OldMayStay mayStay;
    if (block == FolderSwap::Block::None) {
        bool busy = false;
        saved = saveBySwap(path, name, &busy, &stays, cut.pending, cut.gone, &mayStay);
        if (!saved && !busy && stays.isEmpty())
            return false;
        if (!saved) {
            if (busy)
                block = FolderSwap::Block::MountPoint;
            save.written.clear();
            save.servicesWritten = false;
            save.direct = false;
            save.lost = {};
            save.notCarried.clear();
            mayStay = {};
        }
    }
    if (!saved) {
        // What is written is hashed for the save's record on a thread of its own meanwhile.
        const FileContents::Hashing hashing;
        if (!saveFileByFile(path, name, cut.pending, cut.gone, &mayStay))
            return false;
        notices << fileByFileNotice(block, name, stays);
    }
    detail::formsFollowSave(save, path);
    if (!save.notOnDisk.isEmpty()) {
        notices << QStringLiteral("\"%1\" was saved, but the disk did not confirm that all of it was written:\n%2")
                       .arg(name, save.notOnDisk);
    }
    if (save.servicesWritten && Dreambox::isEnigma2() &&
        !ChannelFiles::findItem(path, QStringLiteral("lamedb5")).isEmpty()) {
        notices << QStringLiteral("\"lamedb5\" was kept as it was and no longer holds the services saved in "
                                  "\"lamedb\". The receiver or other tools may read either file: remove "
                                  "\"lamedb5\", or have the receiver write it again.");
    }
    if (!save.oldStay.isEmpty())
        notices << QStringLiteral("\"%1\" was saved, but not all of its old files could be removed:\n%2")
                       .arg(name, save.oldStay);
    if (!mayStay.items.isEmpty()) {
        notices << QStringLiteral(
                       "\"%1\" was saved, but these bouquet files were left as they were: %2.\nThey "
                       "may be bouquets of the old set that the saved one no longer has: which "
                       "files the old set had could not be told, as its list could not be read "
                       "(%3).\nNothing was removed that was not known to be the old set's; remove "
                       "those files by hand where they are no longer needed.")
                       .arg(name, namesShort(mayStay.items), mayStay.why);
    }
    if (!save.notCarried.isEmpty()) {
        notices << LanguageConstants::kSetFilesUnreadableNotCarried().arg(name) + QLatin1Char('\n') +
                       save.notCarried.join(QLatin1Char('\n'));
    }
    if (!save.lost.items.isEmpty()) {
        notices << QStringLiteral("\"%1\" was saved, but not everything it had could be kept: %2.")
                       .arg(name, save.lost.items.join(QStringLiteral("; ")));
    }
    if (!notices.isEmpty())
        host().showInfo(notices.join(QStringLiteral("\n\n")), true);
    return true;
}

bool RecoverSettingsFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    QStringList kept;
    const QString restored = FolderSwap::restore(folder, &kept);
    tellKept(restored, kept);
    return QFileInfo(restored).isDir();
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

namespace {

// The restart counts only when the command reached the receiver; a refused login or a lost
// connection is shown and the upload reports failure.
void restartAfterUpload(const std::function<void(bool)>& finish) {
    if (!Dreambox::hooks().restartBoxOrEnigma) {
        host().showInfo(QStringLiteral("Error Reload Settings!"), true);
        finish(false);
        return;
    }
    const QString label =
        Dreambox::isEnigma1() ? LanguageConstants::kRebootBox() : LanguageConstants::kRestartEnigma();
    host().showInfo(label + QStringLiteral("..."), false);
    Dreambox::hooks().restartBoxOrEnigma([finish, label](bool ok, const QString& error) {
        if (ok)
            host().closeInfo();
        else
            host().showInfo(label + QStringLiteral(": ") + error, true);
        finish(ok);
    });
}

} // namespace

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
                             // A cancel that changed nothing was the user's own; after an earlier
                             // cut upload was finished, the user learns what the receiver holds.
                             if (!upload->cancelledUntouched())
                                 host().showInfo(message, true);
                             finish(false);
                             return;
                         }
                         if (Dreambox::RestartChosenAfterUpload()) {
                             restartAfterUpload(finish);
                             return;
                         }
                         host().showInfo(LanguageConstants::kReloadingSettings() + QStringLiteral("...\n") +
                                             LanguageConstants::kThisCanTakeAWhile(),
                                         false);
                         // A switch to another receiver drops the reload: the settings are on the
                         // receiver left, which keeps its old ones loaded; the edits stay marked.
                         // The progress ends unless a job of the new receiver has put up its own.
                         auto watch = DeliveryWatch::make([finish, sentTo = Dreambox::state(),
                                                           progress = DeliveryWatch::takeProgress()] {
                             if (DeliveryWatch::ownsProgress(progress))
                                 host().closeInfo();
                             if (!Dreambox::sameReceiver(sentTo, Dreambox::state()))
                                 host().showInfo(
                                     QStringLiteral(
                                         "The settings were sent to \"%1\", but it was not asked to "
                                         "reload them: the receiver in use changed to \"%2\".")
                                         .arg(sentTo.BoxName, Dreambox::state().BoxName),
                                     true);
                             finish(false);
                         });
                         ReceiverQueue::post(
                             qApp, [] { return Dreambox::ReloadUserBouquets(); },
                             [finish, watch](bool reloaded) {
                                 watch->delivered();
                                 // The failure's message takes the progress's place.
                                 host().closeInfo();
                                 if (!reloaded)
                                     host().showInfo(QStringLiteral("Error Reload Settings!"), true);
                                 finish(reloaded);
                             });
                     });
    if (!upload->start(folder)) {
        upload->deleteLater();
        host().showInfo(upload->errorText().isEmpty() ? QStringLiteral("This is not a Settings Folder !")
                                                      : upload->errorText(),
                        true);
        finish(false);
        return;
    }
    host().settingsUploadStarted(*upload);
}

} // namespace BouquetsModule
