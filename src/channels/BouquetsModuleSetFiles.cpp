// Reading and writing the files of a settings set in the form each file had.
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "channels/BouquetsModule.h"
#include "channels/BouquetsModuleInternal.h"
#include "channels/ChannelsHost.h"
#include "channels/FolderRead.h"
#include "channels/FolderSwap.h"
#include "channels/ServiceModul.h"
#include "core/ChannelFiles.h"
#include "platform/sys/FileContents.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "receiver/Dreambox.h"

namespace BouquetsModule::detail {
namespace {

SaveContext* g_save = nullptr;
QString g_writeFailure;

bool failWrite(const QString& why) {
    g_writeFailure = why;
    return false;
}

const SetFileForm::Form* formFor(const QString& name) {
    const auto& forms = state().Forms;
    const auto it = forms.constFind(itemOf(name));
    return it == forms.constEnd() ? nullptr : &*it;
}

// What the save notes of rights it could not carry over: only a save that replaces the
// folder the files come from tells of them. The real path of each folder is found once a save.
// The real path of a folder, found once a save for each folder.
QString realFolder(SaveContext* save, const QString& folder) {
    if (!save)
        return QFileInfo(folder).canonicalFilePath();
    auto it = save->realFolders.constFind(folder);
    if (it == save->realFolders.constEnd())
        it = save->realFolders.insert(folder, QFileInfo(folder).canonicalFilePath());
    return *it;
}

QString realFolderOf(SaveContext* save, const QString& file) {
    return realFolder(save, QFileInfo(file).absolutePath());
}

FileAttributes::Lost* lostRights(SaveContext* save, const QString& from) {
    if (!save || save->replacing.isEmpty())
        return nullptr;
    return realFolderOf(save, from) == save->replacing ? &save->lost : nullptr;
}

// Writes the new text of real under a temporary name beside it, with real's rights (or
// modeIfNew, when not negative, where real is missing); the temporary's path, or empty when
// the write failed (nothing is left then).
QString writeBeside(const QString& through, const QString& real,
                    const std::function<bool(const QString& temp)>& write, FileAttributes::Lost* lost,
                    int modeIfNew) {
    QString error;
    // Beside a file in another folder that a link of the set names, the temporary is noted in the
    // link's folder, so that after a crash the next open of it removes just that one.
    const QString linkFolder = QFileInfo(through).absolutePath();
    const bool elsewhere =
        through != real && realFolder(currentSave(), linkFolder) != realFolderOf(currentSave(), real);
    // The temporary beside the file is written through the descriptor that made it.
    int made = -1;
    const QString temp = elsewhere ? FolderSwap::makeTempElsewhere(linkFolder, real, &error)
                                   : FolderSwap::makeTempBeside(real, &error, &made);
    if (temp.isEmpty()) {
        failWrite(error);
        return QString();
    }
    bool ok;
    // What the temporary looks like once written, where it was written through that descriptor.
    struct stat looked;
    bool known = false;
    {
        ChannelFiles::DirectWrites direct(temp, made);
        ok = write(temp);
        if (const struct stat* st = direct.writtenStat()) {
            looked = *st;
            known = true;
        }
    }
    if (!ok) {
        PathBytes::remove(temp);
        if (elsewhere)
            FolderSwap::dropTempNotes(linkFolder, temp);
        return QString();
    }
    // The rights of the file it replaces, or modeIfNew where there is none.
    bool rights = FileAttributes::carry(real, temp, lost, &looked, &known);
    if (!rights && modeIfNew >= 0) {
        rights = true;
        if (!known || (looked.st_mode & 07777) != mode_t(modeIfNew)) {
            known = false;
            ::chmod(PathBytes::encode(temp).constData(), mode_t(modeIfNew));
        }
    }
    // Only its rights changed since it was written: what it holds is known without reading it.
    if (rights && known)
        FileContents::rightsChanged(looked);
    else if (rights)
        FileContents::rightsChanged(temp);
    return temp;
}

// Writes target whole under a name beside it and renames it over target; a link is written
// through (the file it names is replaced, the link stays). In a save that goes file by file
// the rename waits until every file is written. Answers where the new text is (target, or the
// temporary still to be put in place), empty when it could not be written.
QString replaceFile(const QString& target, const std::function<bool(const QString& temp)>& write,
                    FileAttributes::Lost* lost, int modeIfNew) {
    const QString real = FileAttributes::linkTarget(target);
    const QString temp = writeBeside(target, real, write, lost, modeIfNew);
    if (temp.isEmpty())
        return QString();
    if (SaveContext* save = currentSave(); save && save->placeLater) {
        save->toPlace.append({temp, real});
        return temp;
    }
    QString error;
    const bool placed = FolderSwap::flushTempNotes(QFileInfo(target).absolutePath(), &error) &&
                        FolderSwap::putInPlace(temp, real, &error);
    if (temp.section(QLatin1Char('/'), 0, -2) != QFileInfo(target).absolutePath())
        FolderSwap::dropTempNotes(QFileInfo(target).absolutePath(), temp);
    if (!placed) {
        PathBytes::remove(temp);
        failWrite(error);
        return QString();
    }
    if (!error.isEmpty()) {
        if (SaveContext* save = currentSave()) {
            if (save->notOnDisk.isEmpty())
                save->notOnDisk = error;
        } else {
            host().showInfo(QStringLiteral("\"%1\" was written, but the disk did not confirm it:\n%2")
                                .arg(QFileInfo(target).fileName(), error),
                            true);
        }
    }
    return target;
}

// Puts the file kept as it was at target: nothing to do when it is there already, a second
// name for it when the save replaces its folder, a copy otherwise (two folders never share
// a file that an editor could change in both). A copy keeps the file's mode and times.
bool keep(const QString& source, const QString& target) {
    // Where it cannot be told whether target is source already, target is not removed or replaced:
    // it may be the very file kept. A path kept as itself stays as it is.
    QString unknown;
    switch (FolderWalk::whetherSameFile(source, target, &unknown)) {
    case FolderWalk::Same::Yes:
        return true;
    case FolderWalk::Same::Unknown:
        return source == target || failWrite(unknown);
    case FolderWalk::Same::No:
        break;
    }
    SaveContext* save = currentSave();
    // Set only where the save replaces the folder source is in: there a link stays a link;
    // into another folder (a copy to upload) goes what it names.
    FileAttributes::Lost* lost = lostRights(save, source);
    const QString from = lost ? source : FileAttributes::linkTarget(source);
    if (save && save->direct) {
        PathBytes::remove(target);
        // Where no second name can be made (file systems without hard links, files of another
        // owner where hard links to them are not allowed), a copy.
        if ((lost && FileAttributes::link(source, target)) || FileAttributes::copy(from, target, lost)) {
            ChannelFiles::DirectWrites::note(target);
            return true;
        }
        return failWrite(PathBytes::errorText(errno));
    }
    return !replaceFile(
                target,
                [&](const QString& temp) {
                    return FileAttributes::copy(from, temp, lost) || failWrite(PathBytes::errorText(errno));
                },
                lost, -1)
                .isEmpty();
}

// A file of the set that is a link, written while its folder is built anew: the new text goes
// beside the file the link names (with its rights, or modeIfNew where it is missing), and the new
// folder gets the same link. A link into the folder itself names the new folder's file once it is
// swapped in: the text goes there.
bool writeThroughLink(SaveContext& save, const QString& link, const QString& target,
                      const std::function<bool(const QString& path)>& write, int modeIfNew) {
    const QString real = FileAttributes::linkTarget(link);
    const QString canonical = PathBytes::canonical(real);
    const QString inside = save.replacing + QLatin1Char('/');
    const QString destination =
        canonical.startsWith(inside)
            ? QFileInfo(target).absolutePath() + QLatin1Char('/') + canonical.mid(inside.size())
            : real;
    const QString temp = writeBeside(link, real, write, &save.lost, modeIfNew);
    if (temp.isEmpty())
        return false;
    // The same link, with its owner and times.
    if (!FileAttributes::copy(link, target, &save.lost)) {
        const int e = errno;
        PathBytes::remove(temp);
        return failWrite(PathBytes::errorText(e));
    }
    save.throughLinks.append({temp, destination});
    return true;
}

// The item of the folder a save by swap replaces that a file of the set (item) takes the place
// of: the file read, where the set was read from that folder; else that folder's own item of the
// name (a Save As into a folder that holds a set of its own). Empty where the save makes the
// folder.
QString replacedItem(SaveContext& save, const SetFileForm::Form* form, const QString& item) {
    if (form && lostRights(&save, form->path))
        return form->path;
    return save.replacing.isEmpty() ? QString() : ChannelFiles::join(save.replacing, item);
}

// What the new file does with the item it replaces in a save by swap, as a save file by file
// does with the file it writes over: a file gives it its rights; a link to a file, or to none yet,
// is written through (the new folder gets the link, its file the new text); anything else (none,
// a folder, a FIFO, a loop of links) gives nothing, and the new file simply takes the name.
enum class Replaced { Nothing, File, Link };
// nullopt (the failure noted) where it cannot be looked at: a link taken for nothing would be
// replaced by a file in the folder built anew, and the file it names kept old.
std::optional<Replaced> whatIsReplaced(const QString& path) {
    auto cannotLook = [&path] {
        failWrite(QStringLiteral("Could not look at \"%1\": %2").arg(path, PathBytes::errorText(errno)));
        return std::nullopt;
    };
    struct stat st;
    // No item has a name too long for the disk: the write tells why it cannot be made.
    if (!PathBytes::look(path, &st, false))
        return PathBytes::isAbsence(errno) || errno == ENAMETOOLONG ? std::optional(Replaced::Nothing)
                                                                    : cannotLook();
    if (S_ISREG(st.st_mode))
        return Replaced::File;
    if (!S_ISLNK(st.st_mode))
        return Replaced::Nothing;
    if (PathBytes::look(path, &st, true))
        return S_ISREG(st.st_mode) ? Replaced::Link : Replaced::Nothing;
    if (PathBytes::isAbsence(errno))
        return Replaced::Link;
    return errno == ELOOP ? std::optional(Replaced::Nothing) : cannotLook();
}

// Keeps what was read of the file of form from where it is now (from, form.path or the temporary
// of a save cut short), in a save by swap where the item it replaces asks for more than a copy. A
// file read from such a temporary that the set names through a link, in a folder the save builds
// anew, is written through that link as a new text of it would be: a copy of the temporary in its
// place would leave the folder without the link. Kept from another folder into one that holds a
// set of its own, the copy takes the place of that folder's file as a new text would: with its
// rights, through its link; where that is the very file kept, it stays as it is.
bool keepAsRead(const SetFileForm::Form& form, const QString& from, const QString& target) {
    SaveContext* save = currentSave();
    if (!save || !save->direct)
        return keep(from, target);
    const bool ownFolder = lostRights(save, form.path) != nullptr;
    if (ownFolder && from == form.path)
        return keep(from, target);
    const QString replaced = replacedItem(*save, &form, QFileInfo(target).fileName());
    if (replaced.isEmpty())
        return keep(from, target);
    const std::optional<Replaced> what = whatIsReplaced(replaced);
    if (!what)
        return false;
    if (*what == Replaced::Nothing || (ownFolder && *what == Replaced::File))
        return keep(from, target);
    if (!ownFolder) {
        QString unknown;
        switch (FolderWalk::whetherSameFile(from, replaced, &unknown)) {
        case FolderWalk::Same::Yes:
            return keep(replaced, target);
        case FolderWalk::Same::Unknown:
            return failWrite(unknown);
        case FolderWalk::Same::No:
            break;
        }
    }
    if (*what == Replaced::File) {
        if (!keep(from, target))
            return false;
        FileAttributes::carry(replaced, target, &save->lost);
        return true;
    }
    return writeThroughLink(
        *save, replaced, target,
        [&](const QString& temp) {
            // The rights the copy brings are the kept file's own, which the replaced one's follow.
            return FileAttributes::copy(FileAttributes::linkTarget(from), temp,
                                        ownFolder ? &save->lost : nullptr) ||
                   failWrite(PathBytes::errorText(errno));
        },
        -1);
}

void noteWritten(const QString& item, int copy, quint64 content, const std::optional<SetFileForm::Form>& form,
                 bool kept = false, const SetFileForm::BytesHasher* bytes = nullptr) {
    if (SaveContext* save = currentSave()) {
        save->written.append({item, copy, content, form, kept});
        if (bytes) {
            save->written.last().bytesHash = bytes->value();
            save->written.last().bytesSize = bytes->size();
        }
    }
}

// The bytes of the file a writer writes now, as it gives them (writeSetBytes(), writeSetPieces()).
SetFileForm::BytesHasher* g_bytesWritten = nullptr;

} // namespace

SaveContext* currentSave() {
    return g_save;
}

void setCurrentSave(SaveContext* save) {
    g_save = save;
}

void refuseRead(const QString& error) {
    host().showInfo(error, false);
    if (state().ReadError.isEmpty())
        state().ReadError = error;
}

ReadResult readSetBytes(const QString& path, QByteArray& bytes) {
    QFile f;
    // An open reads the files of its folder through the folder's handle: all from one folder.
    switch (FolderRead::open(path, f)) {
    case FolderRead::Opened::Missing:
        return ReadResult::Missing;
    case FolderRead::Opened::Unreadable:
        return ReadResult::Unreadable;
    case FolderRead::Opened::Ok:
        break;
    case FolderRead::Opened::Elsewhere: {
        // Missing only where the look found nothing, or no file: one that failed otherwise is a file
        // that could not be read.
        struct stat st;
        if (!PathBytes::look(path, &st, true))
            return PathBytes::isAbsence(errno) ? ReadResult::Missing : ReadResult::Unreadable;
        if (!S_ISREG(st.st_mode))
            return ReadResult::Missing;
        if (!PathBytes::openForReading(f, path))
            return ReadResult::Unreadable;
        break;
    }
    }
    // What identified the file as its bytes were read: a look by the path after the read could see
    // another file, or one changed meanwhile.
    struct stat before;
    const qint64 look = SetFileForm::lookStart();
    const bool looked = PathBytes::retried([&] { return ::fstat(f.handle(), &before); }) == 0;
    // Read through the descriptor: Qt tries an interrupted read again for ever.
    if (!PathBytes::readAll(f.handle(), &bytes))
        return ReadResult::Unreadable;
    // A save in place of this folder's files notes what each held without reading it again.
    FileContents::noteOpen(f.handle(), bytes);
    if (state().NotingForms) {
        // Identified by what was read (through a view: the file its item names), kept by the
        // folder's own item: a save keeps, writes through or replaces that one. An item read from
        // a cut save's temporary is kept from there until that save is finished.
        SetFileForm::Form form = SetFileForm::formOf(path, bytes);
        form.bytesHash = SetFileForm::hashOfBytes(bytes);
        form.steady =
            looked && SetFileForm::identityOf(before) == form.identity() && before.st_size == bytes.size();
        // Settled as of the look before the read: a change while it read must leave another identity.
        form.settled = form.steady && SetFileForm::settledAt(before, look);
        if (const QString named = FolderRead::named(path); named != path) {
            const QString readFrom = FileAttributes::linkText(path);
            if (FolderSwap::isTempName(QFileInfo(readFrom).fileName()))
                form.readFrom = readFrom;
            form.path = named;
        }
        state().Forms.insert(QFileInfo(path).fileName(), form);
    }
    if (bytes.startsWith(SetFileForm::bom()))
        bytes.remove(0, SetFileForm::bom().size());
    return ReadResult::Ok;
}

bool reportCutOff(const QString& path, const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.endsWith('\n') || bytes.endsWith('\r'))
        return false;
    // Every writer ends the last line too: a file that stops inside a line was cut short.
    const bool lf = bytes.contains('\n');
    const qsizetype line = (lf ? bytes.count('\n') : bytes.count('\r')) + 1;
    refuseRead(QStringLiteral("%1, line %2: the file ends inside a line (it is cut off)")
                   .arg(FolderRead::named(path))
                   .arg(line));
    return true;
}

ReadResult readSetFile(const QString& path, QString& text) {
    QByteArray bytes;
    const ReadResult read = readSetBytes(path, bytes);
    if (read != ReadResult::Ok)
        return read;
    if (reportCutOff(path, bytes))
        return ReadResult::CutOff;
    text = ChannelFiles::decode(bytes);
    return ReadResult::Ok;
}

bool holdsAsRead(const QString& name, const QString& text, int copy) {
    const SetFileForm::Form* form = formFor(name);
    return form && form->content[copy] == SetFileForm::hash(text);
}

namespace {

// A disk that holds only names in UTF-8 (an exFAT or FAT stick) refuses any other name with
// EILSEQ, which the system tells as "Invalid or incomplete multibyte or wide character": said
// in words, with what the user can do about it.
QString whyNameRefused(const QString& item, const QString& why) {
    const QString refusal = PathBytes::nameRefusal(item, why);
    if (refusal == why)
        return why;
    QString text = QStringLiteral("This disk cannot hold the file name \"%1\": %2. Save the set onto another "
                                  "disk, such as this computer's own")
                       .arg(item, refusal);
    // A bouquet's file name is the program's to give: a copy of the bouquet gets a new one.
    if (ChannelFiles::isBouquetFileName(item)) {
        text +=
            QStringLiteral("; or, to keep it on this disk, give the bouquet a new file: copy the bouquet, "
                           "paste it into the bouquet list (the copy gets a file name in UTF-8) and remove "
                           "the old one.");
    } else {
        text += QLatin1Char('.');
    }
    return text;
}

bool writeSetFileAs(const QString& folder, const QString& name, quint64 content, int copy,
                    const std::function<bool(const QString& path, const SetFileForm::Form* form)>& write) {
    const SetFileForm::Form* form = formFor(name);
    const QString item = itemOf(name);
    const QString target = ChannelFiles::join(folder, item);
    if (form && form->content[copy] == content) {
        // Kept from where what was read is now: the file, or the temporary of a save cut short.
        if (const QString from = SetFileForm::heldAt(*form);
            !from.isEmpty() && keepAsRead(*form, from, target)) {
            noteWritten(item, copy, content, std::nullopt, true);
            return true;
        }
    }
    SaveContext* save = currentSave();
    // What is written is hashed as it is given: the form of the file knows what it holds without
    // reading it back.
    SetFileForm::BytesHasher bytes;
    auto writeTo = [&](const QString& path) {
        bytes = {};
        SetFileForm::BytesHasher* const outer = std::exchange(g_bytesWritten, &bytes);
        const bool ok = write(path, form);
        g_bytesWritten = outer;
        return ok || failWrite(ChannelFiles::writeError());
    };
    // Where the new text is now: target, or a temporary to be put in place.
    QString written = target;
    if (save && save->direct) {
        // The item of the folder this new one replaces: its rights go to the new file, its link
        // is written through; a file the folder had not gets the rights of the file read.
        const QString replaced = replacedItem(*save, form, item);
        const std::optional<Replaced> what =
            replaced.isEmpty() ? std::optional(Replaced::Nothing) : whatIsReplaced(replaced);
        if (!what)
            return false;
        const int modeIfNew = form ? form->mode : -1;
        if (*what == Replaced::Link) {
            if (!writeThroughLink(*save, replaced, target, writeTo, modeIfNew))
                return false;
        } else {
            if (!writeTo(target))
                return false;
            if (!(*what == Replaced::File && FileAttributes::carry(replaced, target, &save->lost)) &&
                modeIfNew >= 0)
                ::chmod(PathBytes::encode(target).constData(), mode_t(modeIfNew));
        }
    } else {
        written = replaceFile(target, writeTo, save ? &save->lost : nullptr, form ? form->mode : -1);
        if (written.isEmpty())
            return false;
    }
    // A file the set did not have: its form is the one it was written in.
    std::optional<SetFileForm::Form> made;
    if (!form && bytes.size() > 0)
        made = SetFileForm::formOf(written, bytes.head());
    else if (!form) {
        QFile file;
        QByteArray head;
        if (PathBytes::openForReading(file, written) && PathBytes::readAll(file.handle(), &head, 4096))
            made = SetFileForm::formOf(written, head);
    }
    noteWritten(item, copy, content, made, false, bytes.size() > 0 ? &bytes : nullptr);
    return true;
}

} // namespace

bool writeSetFileWith(const QString& folder, const QString& name, quint64 content, int copy,
                      const std::function<bool(const QString& path, const SetFileForm::Form* form)>& write) {
    g_writeFailure.clear();
    if (writeSetFileAs(folder, name, content, copy, write))
        return true;
    g_writeFailure = whyNameRefused(itemOf(name), g_writeFailure);
    return false;
}

QString writeFailure() {
    return g_writeFailure;
}

void showWriteFailure(const QString& message, bool asSheet) {
    QString text = message;
    if (const QString why = writeFailure(); !why.isEmpty())
        text += QLatin1Char('\n') + why;
    // A save file by file puts nothing in place before every file is written: the user is told
    // so here, in the one message of the failure.
    if (SaveContext* save = currentSave(); save && save->placeLater) {
        text += QLatin1Char('\n') + nothingChangedText();
        save->failureTold = true;
    }
    if (asSheet)
        host().showInfo(text, true);
    else
        host().showMessage(text);
}

QString nothingChangedText() {
    return QStringLiteral("Nothing in the folder was changed.");
}

QString itemOf(const QString& name) {
    return state().ReadItems.value(name, name);
}

void noteReadAs(const QString& name, const QString& item) {
    if (state().NotingForms && name != item && !item.isEmpty())
        state().ReadItems.insert(name, item);
}

bool writeSetBytes(const QString& path, const QByteArray& bytes) {
    if (g_bytesWritten)
        g_bytesWritten->add(bytes);
    return ChannelFiles::writeBytes(path, bytes);
}

bool writeSetPieces(const QString& path, const std::function<QByteArray()>& next) {
    return ChannelFiles::writePieces(path, [&] {
        QByteArray piece = next();
        if (g_bytesWritten)
            g_bytesWritten->add(piece);
        return piece;
    });
}

bool writeSetFile(const QString& folder, const QString& name, const QString& text,
                  const SetFileForm::Layout& layout, int copy) {
    return writeSetFileWith(folder, name, SetFileForm::hash(text), copy,
                            [&](const QString& path, const SetFileForm::Form* form) {
                                return writeSetBytes(path, SetFileForm::bytesInForm(text, form, layout));
                            });
}

void noteSaved(const QString& name, int copy, quint64 content) {
    noteWritten(itemOf(name), copy, content, std::nullopt);
}

void noteContents() {
    auto& forms = state().Forms;
    auto set = [&forms](const QString& name, int copy, quint64 content) {
        const auto it = forms.find(itemOf(name));
        if (it != forms.end())
            it->content[copy] = content;
    };
    const quint64 services = ServiceModul::ServicesContentHash();
    set(QStringLiteral("lamedb"), 0, services);
    set(QStringLiteral("services"), 0, services);
    set(QStringLiteral("satellites.xml"), 0, SetFileForm::hash(ServiceModul::state().mySatellitesXML));
    const auto& box = Dreambox::state();
    for (const auto& file : userBouquetFiles()) {
        for (const auto& copy : file.copies)
            set(file.name, copy.copy, SetFileForm::hash(file.text(copy)));
    }
    const bool e1 = Dreambox::isEnigma1();
    set(e1 ? QStringLiteral("userbouquets.tv.epl") : QStringLiteral("bouquets.tv"), 0,
        SetFileForm::hash(listText(true, e1)));
    set(e1 ? QStringLiteral("userbouquets.radio.epl") : QStringLiteral("bouquets.radio"), 0,
        SetFileForm::hash(listText(false, e1)));
    for (const auto& alternative : state().myAlternatives)
        set(alternative->FileName, 0, SetFileForm::hash(alternative->FileText()));
    set(QStringLiteral("whitelist"), 0, SetFileForm::hash(box.ParentalWhitelist));
    set(QStringLiteral("blacklist"), 0, SetFileForm::hash(box.ParentalBlacklist));
}

void formsFollowSave(const SaveContext& save, const QString& folder) {
    auto& forms = state().Forms;
    // Files the save wrote anew (not kept as read), with the hash of the bytes written where the
    // writer gave them: a later save tells them from files another program wrote meanwhile.
    struct Rewritten {
        quint64 hash = 0;
        qint64 size = -1;
        bool kept = false;
    };
    QHash<QString, Rewritten> rewritten;
    for (const auto& w : save.written) {
        Rewritten& r = rewritten[w.item];
        if (w.kept)
            r.kept = true;
        else if (w.bytesHash != 0)
            r.hash = w.bytesHash, r.size = w.bytesSize;
    }
    QSet<QString> followed;
    for (const auto& w : save.written) {
        const QString path = ChannelFiles::join(folder, w.item);
        auto it = forms.find(w.item);
        if (w.made)
            it = forms.insert(w.item, *w.made);
        // A file read elsewhere that is still there as it was stays the one to keep (a save
        // into another folder, for an upload, is no new home for the set).
        if (it == forms.end() || (!w.made && it->path != path && SetFileForm::unchanged(*it)))
            continue;
        followed.insert(w.item);
        SetFileForm::identify(*it, path);
        it->content[w.copy] = w.content;
    }
    for (const QString& item : std::as_const(followed)) {
        const auto r = rewritten.constFind(item);
        // Kept as read, though the other list's copy of it was noted (noteSaved()): it holds the
        // bytes read.
        if (r == rewritten.constEnd() || (r->hash == 0 && r->kept))
            continue;
        SetFileForm::Form& form = forms[item];
        if (r->hash == 0) {
            // A writer that did not give its bytes: what the file holds now is read once.
            SetFileForm::identifyWithBytes(form, ChannelFiles::join(folder, item));
            continue;
        }
        form.bytesHash = r->hash;
        // The identity taken is that of the bytes written where nothing changed their size since; an
        // identity taken within the clock's grain of the write is not settled (identify()), and the
        // next look reads the bytes.
        form.steady = form.size == r->size;
    }
}

} // namespace BouquetsModule::detail
