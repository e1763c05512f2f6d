// Alternatives and the parental white and black lists of a settings folder.
#include "channels/BouquetsModule.h"
#include "channels/BouquetsModuleInternal.h"
#include "core/ChannelFiles.h"
#include "channels/ChannelsHost.h"
#include "platform/sys/FileNames.h"
#include "receiver/Dreambox.h"

namespace BouquetsModule {
namespace {

bool sameContent(const AlternativesClass& a, const AlternativesClass& b) {
    return a.Name == b.Name && a.sRefs == b.sRefs;
}

// A file name no loaded alternative has: "alternatives.x.tv" becomes "alternatives.x_2.tv".
QString unusedAlternativesFileName(const QString& fileName) {
    QString stem = fileName;
    QString extension;
    for (const QString& e : {QStringLiteral(".tv"), QStringLiteral(".radio")}) {
        if (fileName.endsWith(e, Qt::CaseInsensitive) && fileName.size() > e.size() + 13) {
            stem = fileName.left(fileName.size() - e.size());
            extension = fileName.right(e.size());
        }
    }
    for (int n = 2;; ++n) {
        const QString candidate = stem + QLatin1Char('_') + QString::number(n) + extension;
        bool taken = false;
        for (const auto& other : state().myAlternatives)
            taken = taken || other->FileName.compare(candidate, Qt::CaseInsensitive) == 0;
        if (!taken)
            return candidate;
    }
}

bool isListedLine(const QString& list, const QString& key) {
    for (QStringView line : QStringView(list).split(QLatin1Char('\n'))) {
        if (line.trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

void OpenAlternatives(const QString& folder, bool justAdding) {
    auto& list = state().myAlternatives;
    if (!justAdding)
        list.clear();
    const qsizetype loaded = list.size();
    for (const QString& item : ChannelFiles::folderItems(folder)) {
        if (!item.left(13).startsWith(QLatin1String("alternatives."), Qt::CaseInsensitive) ||
            item.size() < 13)
            continue;
        QString text;
        const detail::ReadResult read = detail::readSetFile(ChannelFiles::join(folder, item), text);
        if (read == detail::ReadResult::CutOff)
            return;
        if (read != detail::ReadResult::Ok)
            continue;
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (text.isEmpty())
            continue;
        const QStringList lines = text.split(QLatin1Char('\n'));
        auto alternative = std::make_shared<AlternativesClass>();
        alternative->FileName = item;
        alternative->Name = detail::fieldCI(lines.at(0), QStringLiteral("#NAME "), 2);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines.at(i).size() <= 3)
                continue;
            const QString ref = detail::fieldCI(lines.at(i), QStringLiteral("#SERVICE "), 2);
            // A line that holds no reference would come back as an empty "#SERVICE " line.
            if (!ref.isEmpty())
                alternative->sRefs.append(ref);
        }
        if (alternative->sRefs.isEmpty())
            continue;
        alternative->OriginalsRef = alternative->sRefs.first();
        if (justAdding) {
            // An added alternative never takes the file of a loaded one: a group that is
            // loaded already is not added twice, a different one gets a file of its own.
            std::shared_ptr<AlternativesClass> same;
            bool clash = false;
            for (qsizetype i = 0; i < loaded; ++i) {
                const auto& other = list.at(i);
                if (!same && sameContent(*other, *alternative))
                    same = other;
                clash = clash || other->FileName.compare(item, Qt::CaseInsensitive) == 0;
            }
            if (same) {
                if (same->FileName.compare(item, Qt::CaseInsensitive) != 0)
                    state().AddedAlternativesRenames.insert(item.toLower(), same->FileName);
                continue;
            }
            if (clash) {
                alternative->FileName = unusedAlternativesFileName(item);
                state().AddedAlternativesRenames.insert(item.toLower(), alternative->FileName);
            }
        }
        list.append(std::move(alternative));
    }
}

namespace detail {

bool saveAlternatives(const QString& folder) {
    bool ok = true;
    QHash<QString, const AlternativesClass*> written;
    for (const auto& alternative : state().myAlternatives) {
        const QString& key = alternative->FileName;
        const auto it = written.constFind(key);
        if (it != written.constEnd()) {
            if (!sameContent(**it, *alternative)) {
                host().showInfo(QStringLiteral("Two alternatives share the file \"") + alternative->FileName +
                                    QStringLiteral("\" !"),
                                true);
                ok = false;
            }
            continue;
        }
        written.insert(key, alternative.get());
        // A file of the set that could not be read is left as it is.
        if (isUnread(alternative->FileName))
            continue;
        // Made here or taken from a folder listing; never a path.
        if (!FileNames::isPlain(alternative->FileName) ||
            !writeSetFile(folder, alternative->FileName, alternative->FileText(), kBouquetFileLayout)) {
            showWriteFailure(QStringLiteral("Error writing ") + alternative->FileName);
            ok = false;
        }
    }
    return ok;
}

bool saveBlackAndWhiteList(const QString& folder) {
    const auto& box = Dreambox::state();
    bool ok = true;
    for (const auto& [name, text] : {std::pair{QStringLiteral("whitelist"), &box.ParentalWhitelist},
                                     std::pair{QStringLiteral("blacklist"), &box.ParentalBlacklist}}) {
        // An empty list the set did not have is not made; one that could not be read is left
        // as it is.
        if ((text->isEmpty() && !state().Forms.contains(itemOf(name))) || isUnread(name))
            continue;
        if (!writeSetFile(folder, name, *text, kListTextLayout)) {
            showWriteFailure(QStringLiteral("Error writing ") + name);
            ok = false;
        }
    }
    return ok;
}

} // namespace detail

void SaveAlternatives(const QString& folder) {
    detail::saveAlternatives(folder);
}

void OpenBlackAndWhitelist(const QString& folder) {
    auto& box = Dreambox::state();
    auto readList = [&folder](const QString& name) {
        const QString item = ChannelFiles::findItem(folder, name);
        detail::noteReadAs(name, item);
        QByteArray bytes;
        if (item.isEmpty() || detail::readSetBytes(ChannelFiles::join(folder, item), bytes) != detail::ReadResult::Ok)
            return QString();
        return ChannelFiles::decode(bytes);
    };
    box.ParentalWhitelist = readList(QStringLiteral("whitelist"));
    box.ParentalBlacklist = readList(QStringLiteral("blacklist"));
}

void SaveBlackAndWhiteList(const QString& folder) {
    detail::saveBlackAndWhiteList(folder);
}

void SetParentalLock() {
    if (Dreambox::isEnigma1())
        return;
    auto& box = Dreambox::state();
    box.LockedBouquets.clear();
    for (const auto& bouquet : box.UserTvBouquet)
        SetParentalBouquetLock(bouquet);
    for (const auto& bouquet : box.UserRadioBouquet)
        SetParentalBouquetLock(bouquet);
}

void SetParentalBouquetLock(const std::shared_ptr<Bouquet>& bouquet) {
    auto& box = Dreambox::state();
    const QString& list = box.ParentalUseWhitelist ? box.ParentalWhitelist : box.ParentalBlacklist;
    const QString key = bouquet->Service.left(2) + QLatin1Char('0') + bouquet->Service.mid(3);
    // A whole line of the list, as the receiver reads it: a short reference such as
    // "1:0:1:0:0:0:0:0:0:0:" would otherwise lock every bouquet whose line begins with it.
    bouquet->isLocked = isListedLine(list, key);
    if (bouquet->isLocked)
        box.LockedBouquets.append(bouquet);
}

} // namespace BouquetsModule
