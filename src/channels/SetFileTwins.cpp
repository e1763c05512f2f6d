#include "channels/SetFileTwins.h"

#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <algorithm>

#include <sys/stat.h>

#include "channels/BouquetsModule.h"
#include "channels/BouquetsModuleInternal.h"
#include "channels/FolderSwap.h"
#include "core/ChannelFiles.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "receiver/Bouquet.h"

namespace BouquetsModule::detail {
namespace {

// A file the save puts into the folder; of a bouquet in the lists, with the bouquet's name.
struct SavedFile {
    QString name;
    bool ofBouquet = false;
    QString bouquet;
};

// The files of the set that a save puts into folder under names of their own: the bouquet
// files, the alternatives and the files the open could not read elsewhere, which are carried
// over. Each name once: two bouquets that share a file put one file there.
QList<SavedFile> filesSavedInto(const QString& folder) {
    QList<SavedFile> out;
    QSet<QString> seen;
    auto add = [&](const QString& name, const Bouquet* bouquet) {
        if (!seen.contains(name)) {
            seen.insert(name);
            out.append({name, bouquet != nullptr, bouquet ? bouquet->Name : QString()});
        }
    };
    for (const auto& file : userBouquetFiles())
        add(file.name, file.copies.first().bouquet);
    for (const auto& alternative : state().myAlternatives)
        add(alternative->FileName, nullptr);
    const QString real = QFileInfo(folder).canonicalFilePath();
    for (const auto& unread : state().UnreadFiles) {
        if (real.isEmpty() || QFileInfo(QFileInfo(unread.path).absolutePath()).canonicalFilePath() != real)
            add(QFileInfo(unread.path).fileName(), nullptr);
    }
    return out;
}

// Groups of those files whose names a disk blind to letter case takes for one.
QList<QList<SavedFile>> twinsAmong(const QList<SavedFile>& files) {
    QMap<QString, QList<SavedFile>> byKey;
    for (const SavedFile& file : files)
        byKey[FolderWalk::toUpper(file.name)].append(file);
    QList<QList<SavedFile>> twins;
    for (auto group : std::as_const(byKey)) {
        if (group.size() < 2)
            continue;
        // Named in byte order, capitals first, however the folder listed them.
        std::sort(group.begin(), group.end(),
                  [](const SavedFile& a, const SavedFile& b) { return a.name < b.name; });
        twins.append(group);
    }
    return twins;
}

// Whether the disk of folder (or, where it is not there yet, of the nearest folder above it)
// takes two spellings of a name for one file: a new file there is found under its name in
// capitals as well. Unknown (why in *why) where a look or a listing that tells failed.
FolderWalk::Same takesSpellingsForOne(const QString& folder, QString* why) {
    QString dir = folder;
    for (;;) {
        struct stat st;
        if (PathBytes::look(dir, &st, true)) {
            if (S_ISDIR(st.st_mode))
                break;
        } else if (const int e = errno; !PathBytes::isAbsence(e)) {
            // A folder that cannot be looked at may be there, on a disk of its own.
            *why = QStringLiteral("Could not look at \"%1\": %2").arg(dir, PathBytes::errorText(e));
            return FolderWalk::Same::Unknown;
        }
        const QString up = QFileInfo(dir).absolutePath();
        if (up == dir)
            return FolderWalk::Same::No;
        dir = up;
    }
    // A temporary of a save, which the next open or save there clears should this program end
    // before it goes.
    QString notMade;
    const QString probe =
        FolderSwap::makeTempBeside(ChannelFiles::join(dir, QStringLiteral("case-probe")), &notMade);
    // Where nothing can be made, the save fails on its own and says why.
    if (probe.isEmpty())
        return FolderWalk::Same::No;
    const qsizetype slash = probe.lastIndexOf(QLatin1Char('/'));
    const QString other = probe.left(slash + 1) + FolderWalk::toUpper(probe.mid(slash + 1));
    const FolderWalk::Same one = FolderWalk::whetherSameFile(probe, other, why);
    PathBytes::remove(probe);
    return one;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString caseTwinsRefusal(const QString& folder) {
    const QList<QList<SavedFile>> twins = twinsAmong(filesSavedInto(folder));
    if (twins.isEmpty())
        return {};
    // Where it cannot be told, the disk may take them for one: saved, one could replace the other.
    QString unknown;
    const FolderWalk::Same one = takesSpellingsForOne(folder, &unknown);
    if (one == FolderWalk::Same::No)
        return {};
    QStringList pairs;
    // The bouquets to give new files: all but one of each group, and only where every group is
    // of bouquets in the lists (an alternatives file or one that could not be read is no
    // bouquet to copy).
    QStringList toCopy;
    bool byCopies = true;
    for (const auto& group : twins) {
        QStringList names;
        qsizetype bouquets = 0;
        for (const SavedFile& file : group) {
            names << quoted(file.name);
            if (file.ofBouquet && bouquets++ > 0)
                toCopy << quoted(file.bouquet);
        }
        byCopies = byCopies && bouquets == group.size();
        pairs << names.join(QStringLiteral(" and "));
    }
    QString text =
        one == FolderWalk::Same::Yes
            ? QStringLiteral("This disk takes file names that differ only in letter case for one file, "
                             "and the set has files whose names differ only so: %1. Saved here, one "
                             "would replace the other. Save the set onto another disk, such as this "
                             "computer's own")
                  .arg(pairs.join(QStringLiteral("; ")))
            : QStringLiteral("Whether this disk takes file names that differ only in letter case for one "
                             "file could not be told (%1), and the set has files whose names differ only so: "
                             "%2. Saved here, one could replace the other. Save the set onto another disk, "
                             "such as this computer's own")
                  .arg(unknown, pairs.join(QStringLiteral("; ")));
    if (byCopies) {
        text +=
            toCopy.size() == 1
                ? QStringLiteral("; or, to keep it on this disk, give the bouquet %1 a new file: copy the "
                                 "bouquet, paste it into the bouquet list (the copy gets a file name of its "
                                 "own) and remove the old one.")
                      .arg(toCopy.first())
                : QStringLiteral("; or, to keep it on this disk, give the bouquets %1 new files: copy each, "
                                 "paste it into the bouquet list (the copy gets a file name of its own) and "
                                 "remove the old one.")
                      .arg(toCopy.join(QStringLiteral(", ")));
    } else {
        text += QLatin1Char('.');
    }
    return text + QLatin1Char('\n') + nothingChangedText();
}

} // namespace BouquetsModule::detail
