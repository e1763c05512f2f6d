#include "channels/FolderBuild.h"

#include "channels/FileAttributes.h"
#include "channels/FolderSwap.h"
#include "channels/FolderSwapParts.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace {

QString systemWords(const QString& what, const QString& path, int error) {
    return QStringLiteral("%1 \"%2\": %3").arg(what, path, PathBytes::errorText(error));
}

// Every file and folder under folder, folders after what they hold; false with *error set where a
// listing or a look failed (what is not known is not flushed, so the build is not taken for whole).
bool collect(const QString& folder, QStringList* out, QString* error) {
    bool whole = false;
    const QStringList names = PathBytes::list(folder, &whole);
    if (!whole) {
        *error = systemWords(QStringLiteral("Could not list"), folder, errno ? errno : EIO);
        return false;
    }
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        struct stat st;
        if (!PathBytes::look(path, &st, false)) {
            *error = systemWords(QStringLiteral("Could not look at"), path, errno);
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            if (!collect(path, out, error))
                return false;
        } else if (S_ISREG(st.st_mode)) {
            *out << path;
        }
    }
    *out << folder;
    return true;
}

} // namespace

FolderBuild::~FolderBuild() {
    abandon();
}

QString FolderBuild::replaceQuestion(const QString& path) {
    const QFileInfo chosen(path);
    if (!PathBytes::exists(path))
        return QString();
    if (!FileAttributes::isLink(path))
        return QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(chosen.fileName());
    // The link stays; what it leads to is replaced, so that is what the user is asked about.
    const QString place = FolderSwap::resolve(path);
    struct stat st;
    if (!PathBytes::look(place, &st, false))
        return QStringLiteral(
                   "\"%1\" is a link to \"%2\", which is not there. Do you want to make that folder?")
            .arg(chosen.fileName(), place);
    return QStringLiteral("\"%1\" is a link to \"%2\". Do you want to replace that %3?")
        .arg(chosen.fileName(), place,
             S_ISDIR(st.st_mode) ? QStringLiteral("folder") : QStringLiteral("file"));
}

QString FolderBuild::keptNotice(const QString& place, const QStringList& kept) {
    QStringList lines;
    for (const QString& copy : kept) {
        if (FolderSwap::isLeftAsItIs(place, copy))
            lines << QStringLiteral("A file beside \"%1\" may be its older copy, hidden by a save that was "
                                    "cut short; nothing shows that it is, so it was left as it is: \"%2\".")
                         .arg(place, copy);
        else
            lines << QStringLiteral(
                         "An older copy of \"%1\", left by a save that was cut short, was kept as \"%2\".")
                         .arg(place, copy);
    }
    return lines.join(QLatin1Char('\n'));
}

bool FolderBuild::begin(const QString& path, QString* error) {
    abandon();
    m_kept.clear();
    const QString place = FolderSwap::resolve(path);
    if (FolderSwap::parts::nameOf(place).isEmpty()) {
        *error = QStringLiteral("\"%1\" cannot be replaced").arg(path);
        return false;
    }
    FolderLock lock = FolderLock::tryTake(place);
    if (lock.busy()) {
        *error = QStringLiteral("\"%1\" is being saved by another program").arg(place);
        return false;
    }
    // Over a file or nothing, the lock file is the only lock there is: without it, nothing keeps
    // another save out, and no recovery after a crash may clear or put back what this one leaves.
    if (!lock.held()) {
        if (const QString way = FolderLock::inTheWay(place); !way.isEmpty()) {
            *error =
                QStringLiteral("\"%1\" cannot be saved: \"%2\" has the name of its lock file and is no file")
                    .arg(place, way);
            return false;
        }
    }
    // What a build or a swap of this name cut short left beside it goes first (an old folder left
    // aside with none under the name is put back). Where that could not be told whole, nothing is
    // built over it: the user learns why.
    FolderSwap::Failure unfinished;
    m_kept = FolderSwap::recover(place, &unfinished);
    m_keptFor = place;
    if (unfinished.failed()) {
        *error = unfinished.text();
        return false;
    }
    struct stat st;
    bool there = PathBytes::look(place, &st, false);
    if (!there && !PathBytes::isAbsence(errno)) {
        // Not known to be absent: nothing is built to take its place.
        *error = systemWords(QStringLiteral("Could not look at"), place, errno);
        return false;
    }
    if (there && FolderSwap::blockOf(place) == FolderSwap::Block::MountPoint) {
        *error = QStringLiteral("\"%1\" is a mount point and cannot be replaced").arg(place);
        return false;
    }
    const bool folder = there && S_ISDIR(st.st_mode);
    const mode_t oldMode = folder ? st.st_mode & 07777 : 0;
    QString built;
    int made = EEXIST;
    for (int tries = 0; tries < 100 && built.isEmpty() && made == EEXIST; ++tries) {
        const QString name = FolderSwap::parts::leftoverCandidate(place, FolderSwap::parts::kSaving);
        // As any new folder of the user: the umask decides.
        made = ::mkdir(PathBytes::encode(name).constData(), 0777) == 0 ? 0 : errno;
        if (made == 0)
            built = name;
    }
    if (built.isEmpty()) {
        *error = systemWords(QStringLiteral("Could not create a folder beside"), place, made);
        return false;
    }
    m_place = place;
    m_built = built;
    m_lock = std::move(lock);
    m_replacesFolder = folder;
    m_oldMode = oldMode;
    m_atMost = 07777;
    return true;
}

bool FolderBuild::finish(QString* error) {
    if (m_built.isEmpty()) {
        *error = QStringLiteral("Nothing was built to replace \"%1\"").arg(m_place);
        return false;
    }
    auto giveUp = [this, error](const QString& why) {
        *error = why;
        abandon();
        return false;
    };
    QStringList all;
    QString why;
    if (!collect(m_built, &all, &why))
        return giveUp(why);
    struct stat st;
    if (!PathBytes::look(m_built, &st, false))
        return giveUp(systemWords(QStringLiteral("Could not look at"), m_built, errno));
    const mode_t mode = m_replacesFolder ? m_oldMode : (st.st_mode & 07777 & m_atMost);
    // A disk without permissions (exFAT) gives every folder the same: the folder goes in all the same.
    if ((st.st_mode & 07777) != mode)
        ::chmod(PathBytes::encode(m_built).constData(), mode);
    if (!FolderSwap::syncToDisk(all, &why, true))
        return giveUp(why);
    const QString built = m_built;
    m_built.clear();
    const bool placed = FolderSwap::swapIn(built, m_place, error);
    m_lock = FolderLock();
    return placed;
}

void FolderBuild::abandon() {
    if (!m_built.isEmpty())
        FolderWalk::removeTree(m_built);
    m_built.clear();
    m_lock = FolderLock();
}
