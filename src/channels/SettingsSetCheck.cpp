#include "channels/SettingsSetCheck.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "channels/BouquetsModule.h"
#include "channels/FolderSwap.h"
#include "channels/SetFileForm.h"
#include "core/ChannelFiles.h"
#include "platform/sys/PathBytes.h"

namespace SettingsSetCheck {

namespace {

using SetFileForm::Content;
using SetFileForm::Identity;

// The files that make a folder a settings set.
constexpr int kNames = 4;
const QLatin1String kSetFiles[kNames] = {QLatin1String("lamedb"), QLatin1String("services"),
                                         QLatin1String("bouquets.tv"), QLatin1String("bouquets.radio")};
// What follows the file's name in a temporary of FolderSwap::makeTempBeside: ".saving-XXXXXX".
constexpr qsizetype kTempTail = 14;
// A file read in more than one block (lamedb, satellites.xml), where a bouquet file takes one.
constexpr qint64 kLargeFile = 64 * 1024;

// What a look at a path finds. Any error but "no such file" is one that cannot be looked at: it
// proves nothing absent. An interrupted look is made again, as reads are.
enum class Found { File, Missing, NoFile, Unreadable };

// *settled: the identity was settled at the look (SetFileForm::settledAt()).
Found fileAt(const QString& path, Identity* id, bool* settled = nullptr) {
    const QByteArray p = PathBytes::encode(path);
    struct stat st;
    const qint64 look = SetFileForm::lookStart();
    if (PathBytes::retried([&] { return ::stat(p.constData(), &st); }) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Found::Missing : Found::Unreadable;
    if (!S_ISREG(st.st_mode))
        return Found::NoFile;
    *id = SetFileForm::identityOf(st);
    if (settled)
        *settled = SetFileForm::settledAt(st, look);
    return Found::File;
}

// A folder opened once for a look: each of its files (thousands of bouquet files) is looked at
// through the handle, not by a path the system walks again for each.
class Handle {
public:
    explicit Handle(const QString& folder) : m_folder(folder) {
        const QByteArray path = PathBytes::encode(folder);
        m_fd =
            PathBytes::retried([&] { return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    }
    ~Handle() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // As fileAt() of the folder's item.
    Found at(const QString& item, Identity* id, bool* settled = nullptr) const {
        if (m_fd < 0)
            return fileAt(ChannelFiles::join(m_folder, item), id, settled);
        const QByteArray name = PathBytes::encode(item);
        struct stat st;
        const qint64 look = SetFileForm::lookStart();
        if (PathBytes::retried([&] { return ::fstatat(m_fd, name.constData(), &st, 0); }) != 0)
            return errno == ENOENT || errno == ENOTDIR ? Found::Missing : Found::Unreadable;
        if (!S_ISREG(st.st_mode))
            return Found::NoFile;
        *id = SetFileForm::identityOf(st);
        if (settled)
            *settled = SetFileForm::settledAt(st, look);
        return Found::File;
    }
    std::optional<Identity> identityAt(const QString& item, bool* settled = nullptr) const {
        Identity id;
        return at(item, &id, settled) == Found::File ? std::optional<Identity>(id) : std::nullopt;
    }
    // As at(), through an open of the file (the look at it is the open file's, begun at *look):
    // where it is a file, *fd is left open for the caller to read and close.
    Found open(const QString& item, Identity* id, int* fd, struct stat* st, qint64* look, int* error) const {
        *fd = -1;
        const QByteArray name = PathBytes::encode(m_fd < 0 ? ChannelFiles::join(m_folder, item) : item);
        const int f = PathBytes::retried([&] {
            return ::openat(m_fd < 0 ? AT_FDCWD : m_fd, name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        });
        if (f < 0) {
            *error = errno;
            // A socket cannot be opened.
            if (*error == ENOENT || *error == ENOTDIR)
                return Found::Missing;
            return *error == ENXIO ? Found::NoFile : Found::Unreadable;
        }
        *look = SetFileForm::lookStart();
        if (PathBytes::retried([&] { return ::fstat(f, st); }) != 0) {
            *error = errno;
            ::close(f);
            return Found::Unreadable;
        }
        if (!S_ISREG(st->st_mode)) {
            ::close(f);
            return Found::NoFile;
        }
        *fd = f;
        *id = SetFileForm::identityOf(*st);
        return Found::File;
    }
    // The disk the folder is on; none where it could not be opened.
    std::optional<quint64> device() const {
        struct stat st;
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
            return std::nullopt;
        return quint64(st.st_dev);
    }

private:
    QString m_folder;
    int m_fd = -1;
};

// f(i, state) for each i from `from` below n; where there are more than perThread, on threads of
// their own (a look at each of thousands of bouquet files, or a read of each, every one a call to
// the system), all ended before this returns. Each thread has a state of its own, first start.
// Each i below alone (the large files) is taken by a thread on its own.
template <class State, class F>
void forEachOf(qsizetype from, qsizetype n, qsizetype perThread, State start, const F& f,
               qsizetype alone = 0) {
    const qsizetype threads =
        std::min<qsizetype>({8, qsizetype(std::thread::hardware_concurrency()), (n - from) / perThread});
    if (threads <= 1) {
        State state = start;
        for (qsizetype i = from; i < n; ++i)
            f(i, state);
        return;
    }
    // A few neighbouring indexes at a time: what each f writes of its own (an item's slot of an
    // array) then seldom shares a cache line with what another thread writes meanwhile. The
    // first ones one at a time: two large files taken together would keep one thread long after
    // the others are done.
    constexpr qsizetype kRun = 4;
    std::atomic<qsizetype> next{from};
    auto run = [&] {
        State state = start;
        for (;;) {
            const qsizetype step = next.load(std::memory_order_relaxed) < alone ? 1 : kRun;
            const qsizetype i = next.fetch_add(step);
            if (i >= n)
                break;
            for (qsizetype j = i; j < std::min(n, i + step); ++j)
                f(j, state);
        }
    };
    std::vector<std::thread> pool;
    for (qsizetype t = 1; t < threads; ++t)
        pool.emplace_back(run);
    run();
    for (std::thread& t : pool)
        t.join();
}

// The index of the set file named name (letter case ignored), or -1.
int setNameIndex(QStringView name) {
    for (int i = 0; i < kNames; ++i) {
        if (name.size() == kSetFiles[i].size() && name.compare(kSetFiles[i], Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The set files of a folder, found in one pass over it.
struct Look {
    // The item of each set file: the one of exactly its name, else of those whose names equal it
    // with letter case ignored the least in byte order (as ChannelFiles::FolderItems finds it).
    QString items[kNames];
    // Temporaries of files of the folder (".NAME.saving-XXXXXX"), each with the item it is for.
    QList<QPair<QString, QString>> temps;
    // The folder could not be listed (whole), though it may be there.
    bool unreadable = false;
    // Items the listing gave as no plain file (links, FIFOs, devices, folders); whether it gave
    // the kind of every item.
    QSet<QString> notPlain;
    bool kindsKnown = true;
    // The listing said item is a plain file: it may be opened without a look first.
    bool plain(const QString& item) const { return kindsKnown && !unreadable && !notPlain.contains(item); }
};

Look lookAt(const QString& folder, bool temps) {
    Look look;
    QByteArray taken[kNames];
    const QByteArray path = PathBytes::encode(folder);
    DIR* dir = PathBytes::retried([&] { return ::opendir(path.constData()); }, [](DIR* d) { return !d; });
    if (!dir) {
        look.unreadable = errno != ENOENT && errno != ENOTDIR;
        return look;
    }
    for (;;) {
        const dirent* entry = PathBytes::retried(
            [&] {
                errno = 0;
                return ::readdir(dir);
            },
            [](const dirent* e) { return !e && errno != 0; });
        if (!entry) {
            look.unreadable = errno != 0;
            break;
        }
        const char* name = entry->d_name;
        const qsizetype length = qsizetype(std::strlen(name));
        if (entry->d_type == DT_UNKNOWN)
            look.kindsKnown = false;
        else if (entry->d_type != DT_REG && name[0] != '.')
            look.notPlain.insert(PathBytes::decode(QByteArray(name, length)));
        if (name[0] == '.') {
            if (!temps || length <= kTempTail + 1)
                continue;
            const QString item = PathBytes::decode(QByteArray(name, length));
            if (FolderSwap::isTempName(item))
                look.temps.append({item, item.mid(1, item.size() - 1 - kTempTail)});
            continue;
        }
        // Only names that can equal a set file's without regard to case are decoded: each begins
        // with its letter in either case, or "ſ", which folds to "s"; none has more than three bytes
        // for each of its characters.
        if (length < 6 || length > 3 * 14 || !std::strchr("lLsSbB\xC5", name[0]))
            continue;
        const QByteArray bytes(name, length);
        const QString item = PathBytes::decode(bytes);
        const int i = setNameIndex(item);
        if (i < 0)
            continue;
        QString& found = look.items[i];
        if (found.isEmpty() || (found != kSetFiles[i] && (item == kSetFiles[i] || bytes < taken[i]))) {
            found = item;
            taken[i] = bytes;
        }
    }
    ::closedir(dir);
    return look;
}

bool sameFolder(const QString& a, const QString& b) {
    if (QDir::cleanPath(a) == QDir::cleanPath(b))
        return true;
    const QString real = PathBytes::canonical(a);
    return !real.isEmpty() && real == PathBytes::canonical(b);
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// A file known to be the model's own: as it was seen, and what it held (none: it could not be
// read, and only the same identity, where identities prove, is the same file). Its identity tells
// that the file is unchanged only where it was settled as it was seen (SetFileForm::settledAt()).
struct Entry {
    Identity id;
    std::optional<Content> content;
    bool settled = false;

    // Seen as id (settled or not at that look), holding content: settled where content was read
    // with that identity, as the look found it where it could not be read.
    static Entry of(const Identity& id, bool lookSettled, const std::optional<Content>& content) {
        return Entry{id, content, content ? content->id == id && content->settled : lookSettled};
    }
    bool provenBy(const Identity& now) const { return settled && id == now; }
};

// The file at path as it is now, with what it holds; none where it is no file.
std::optional<Entry> entryOf(const QString& path) {
    Identity id;
    bool settled = false;
    if (fileAt(path, &id, &settled) != Found::File)
        return std::nullopt;
    return Entry::of(id, settled, SetFileForm::contentOf(path));
}

// The form's identity proves the file at id unchanged since the open read it (or a save wrote it).
bool formProves(const SetFileForm::Form& form, const Identity& id) {
    return form.steady && form.settled && form.identity() == id;
}

bool provenIn(const QList<Entry>* list, const Identity& id) {
    return list && std::any_of(list->begin(), list->end(), [&id](const Entry& e) { return e.provenBy(id); });
}

// Notes in seen (the notes of one file) that its file holds what the open read, as content (with
// its identity) says: once for each identity, or a list grows with every look that is answered No.
// Only an identity settled as the bytes were read proves anything later: one that is not is no note.
void noteIn(QList<Entry>& seen, const Content& content) {
    if (!content.settled)
        return;
    const Entry fresh{*content.id, content, content.settled};
    if (std::any_of(seen.begin(), seen.end(), [&fresh](const Entry& e) { return e.id == fresh.id; }))
        return;
    // Room for the few identities a file takes between two saves (a stick mounted again, read under
    // another time offset) at once: a list grown on a thread that did not make it costs that thread
    // the lock of another one's memory.
    constexpr qsizetype kFewIdentities = 4;
    if (seen.isEmpty())
        seen.reserve(kFewIdentities);
    seen.append(fresh);
}

// A file every look judges besides the set files it finds (itemsKnown()): each file the open read
// in the folder, with the form of that read, and each a save left, with none.
struct Known {
    QString item;
    const SetFileForm::Form* read = nullptr;
    // Found to hold what the open read, where the disk keeps it now (a stick mounted again): the next
    // look needs no read where an identity noted here proves. The threads of a look note each file
    // here as they read it, each only the files it looks at: they share no lock.
    QList<Entry> seen;
};

// What is known of the set in the model's folder.
struct Own {
    QString folder;
    QString real;
    // By item: what the last save there wrote, and what saves of the model cut short there left.
    QHash<QString, QList<Entry>> saved;
    // Set files the open did not read, as the first look after the open found them.
    QList<Entry> sighted[kNames];
    bool sightedTaken = false;
    // The forms and items of the files the open read, as of the open or the last save here: a save
    // elsewhere (into the receiver, an export) moves the module's own to where it wrote.
    QHash<QString, SetFileForm::Form> forms;
    QHash<QString, QString> readItems;
    // The files the last look could not look at or read, each with why.
    QStringList unread;
    // What itemsKnown() found, while forms and the items of saved stay as they were, with what the
    // looks since found of each (Known::seen); the place there of each that is named as a set file.
    std::vector<Known> known;
    QHash<QString, qsizetype> knownSetFiles;
    bool knownTaken = false;
    // How many of known, at its front, are large files.
    qsizetype knownLarge = 0;
    // What the last noteSaveStarts() found, for a save that fails after it.
    bool looked = false;
    QHash<QString, Identity> lookedAt;
    QHash<QString, Identity> lookedTemps;
};

std::optional<Own>& own() {
    static std::optional<Own> o;
    return o;
}

// What the open read, as the module has it now.
void takeForms(Own& o) {
    o.forms = BouquetsModule::state().Forms;
    o.readItems = BouquetsModule::state().ReadItems;
    o.knownTaken = false;
}

Own& ownOf(const QString& folder) {
    std::optional<Own>& o = own();
    if (!o || !sameFolder(o->folder, folder)) {
        o.emplace();
        o->folder = folder;
        o->real = PathBytes::canonical(folder);
        takeForms(*o);
    }
    return *o;
}

// What one look works out once: which folder a form was taken in, and which file systems keep
// identities that prove.
class LookCache {
public:
    explicit LookCache(const Own& o) : m_own(o) {}

    // The form was taken of a file of the model's folder.
    bool inFolder(const SetFileForm::Form& form) {
        // Most are the folder's path joined with a name: no path to work out.
        const QString& folder = m_own.folder;
        if (form.path.size() > folder.size() + 1 && form.path.startsWith(folder) &&
            form.path.at(folder.size()) == QLatin1Char('/') &&
            form.path.indexOf(QLatin1Char('/'), folder.size() + 1) < 0)
            return true;
        const QString from = folderOf(form.path);
        auto it = m_inFolder.constFind(from);
        if (it == m_inFolder.constEnd()) {
            const bool here = QDir::cleanPath(from) == QDir::cleanPath(m_own.folder) ||
                              (!m_own.real.isEmpty() && PathBytes::canonical(from) == m_own.real);
            it = m_inFolder.insert(from, here);
        }
        return *it;
    }
    // Whether the identity id of the file at path() proves what it holds
    // (SetFileForm::identityProves): found once for each disk.
    template <class Path> bool proves(const Identity& id, const Path& path) {
        auto it = m_proves.constFind(id.device);
        if (it == m_proves.constEnd())
            it = m_proves.insert(id.device, SetFileForm::identityProves(path()));
        return *it;
    }

private:
    const Own& m_own;
    QHash<QString, bool> m_inFolder;
    QHash<quint64, bool> m_proves;
};

// The form of the file the open read for set file i, where it read it in the folder; its item goes
// to key.
const SetFileForm::Form* formRead(const Own& o, LookCache& cache, int i, QString* key) {
    const QString name = kSetFiles[i];
    *key = o.readItems.value(name, name);
    const auto it = o.forms.constFind(*key);
    return it != o.forms.constEnd() && cache.inFolder(*it) ? &*it : nullptr;
}

// A file that a look could not look at or read, and why, as the question before a save names it.
QString unreadText(const QString& item, int error) {
    return QStringLiteral("\"%1\" (%2)").arg(item, PathBytes::errorText(error));
}

// The file of item holds the bytes the open read (content, read now): the next look needs no read
// where the identity proves and was settled as they were read; elsewhere it would be read again
// anyway.
void noteSeen(LookCache& cache, const QString& folder, const QString& item, QList<Entry>* seen,
              const Content& content) {
    if (seen && content.id && cache.proves(*content.id, [&] { return ChannelFiles::join(folder, item); }))
        noteIn(*seen, content);
}

// Whether the file at path, item of the folder as it is now (id), is the model's own: it holds what
// the open read (read, may be null), what a save left (o.saved) or what an earlier look found own
// (seen, sighted; each may be null). The identity answers only where it proves; elsewhere the bytes
// are read.
bool judged(Own& o, LookCache& cache, const QString& folder, const QString& item, const Identity& id,
            const SetFileForm::Form* read, QList<Entry>* seen, QList<Entry>* sighted,
            const std::optional<std::optional<Content>>& readBefore = std::nullopt, int readError = 0) {
    QString joined;
    auto path = [&]() -> const QString& {
        if (joined.isEmpty())
            joined = ChannelFiles::join(folder, item);
        return joined;
    };
    QList<Entry>* lists[3] = {nullptr, seen, sighted};
    if (const auto it = o.saved.find(item); it != o.saved.end())
        lists[0] = &*it;
    if (cache.proves(id, path)) {
        if (read && formProves(*read, id))
            return true;
        for (const QList<Entry>* list : lists) {
            if (list &&
                std::any_of(list->begin(), list->end(), [&id](const Entry& e) { return e.provenBy(id); }))
                return true;
        }
    }
    // Read from the temporary of a save cut short, which the next save finishes: own while that
    // holds what was read.
    if (read && !read->readFrom.isEmpty()) {
        Identity temp;
        if (fileAt(read->readFrom, &temp) == Found::File) {
            if (formProves(*read, temp) &&
                cache.proves(temp, [read]() -> const QString& { return read->readFrom; }))
                return true;
            const std::optional<Content> bytes = SetFileForm::contentOf(read->readFrom);
            if (bytes && read->bytesHash != 0 && bytes->hash == read->bytesHash)
                return true;
        }
    }
    if (!read && std::all_of(std::begin(lists), std::end(lists),
                             [](const QList<Entry>* list) { return !list || list->isEmpty(); }))
        return false;
    const std::optional<Content> content = readBefore ? *readBefore : SetFileForm::contentOf(path());
    if (!content) {
        o.unread << unreadText(item, readBefore ? readError : errno);
        return false;
    }
    if (read && read->bytesHash != 0 && content->hash == read->bytesHash) {
        noteSeen(cache, folder, item, seen, *content);
        return true;
    }
    for (QList<Entry>* list : lists) {
        if (!list)
            continue;
        for (Entry& e : *list) {
            if (e.content && e.content->sameBytes(*content)) {
                if (content->id)
                    e = Entry{*content->id, e.content, content->settled};
                return true;
            }
        }
    }
    return false;
}

// The file of item, as the open read it (read), holds other bytes now: the module's form of it no
// longer tells by its identity that it is unchanged (SetFileForm::heldAt), so that a save writes
// it anew rather than keep what another program put there.
void tookBack(const QString& item, const SetFileForm::Form& read) {
    auto& forms = BouquetsModule::state().Forms;
    const auto it = forms.find(item);
    if (it != forms.end() && it->path == read.path && it->identity() == read.identity())
        it->steady = false;
}

// Every item a look judges besides the set files it finds (Known). Found once for every look until
// the forms or what a save left change; what looks found of an item (a save cut short keeps it)
// stays with it.
std::vector<Known>& itemsKnown(Own& o, LookCache& cache) {
    if (o.knownTaken)
        return o.known;
    QHash<QString, QList<Entry>> carried;
    for (Known& k : o.known) {
        if (!k.seen.isEmpty())
            carried.insert(k.item, std::move(k.seen));
    }
    std::vector<Known>& items = o.known;
    items.clear();
    o.knownSetFiles.clear();
    o.knownTaken = true;
    // Where each goes in the order below: large files first, the largest first (a negative rank),
    // then by file number; two of one number as they were added.
    struct Key {
        qint64 rank = 0;
        quint64 inode = 0;
        size_t at = 0;
        bool operator<(const Key& other) const {
            return std::tie(rank, inode, at) < std::tie(other.rank, other.inode, other.at);
        }
    };
    std::vector<Key> order;
    items.reserve(size_t(o.forms.size()));
    order.reserve(size_t(o.forms.size()));
    const auto add = [&](const QString& item, const SetFileForm::Form* read, const Identity& id) {
        order.push_back({id.size >= kLargeFile ? -id.size : 0, id.inode, items.size()});
        items.push_back({item, read, carried.take(item)});
    };
    for (auto it = o.forms.cbegin(); it != o.forms.cend(); ++it) {
        if (cache.inFolder(*it))
            add(it.key(), &*it, it->identity());
    }
    for (auto it = o.saved.cbegin(); it != o.saved.cend(); ++it) {
        const auto form = o.forms.constFind(it.key());
        if (form == o.forms.constEnd() || !cache.inFolder(*form))
            add(it.key(), nullptr, it->isEmpty() ? Identity{} : it->last().id);
    }
    // One order for every look, not that of a hash: the large files first (each read takes a
    // thread of its own, and one begun last would keep the look waiting after every other file is
    // done), then the rest by file number, which is mostly the order the files were made in and
    // that in which the disk keeps its records of them side by side.
    std::sort(order.begin(), order.end());
    std::vector<Known> sorted;
    sorted.reserve(items.size());
    o.knownLarge = 0;
    for (const Key& key : order) {
        if (key.rank < 0)
            ++o.knownLarge;
        Known& k = items[key.at];
        if (setNameIndex(k.item) >= 0)
            o.knownSetFiles.insert(k.item, qsizetype(sorted.size()));
        sorted.push_back(std::move(k));
    }
    items.swap(sorted);
    return items;
}

// Forgets what every look found: the forms or what a save left are new.
void forgetSeen(Own& o) {
    o.known.clear();
    o.knownSetFiles.clear();
    o.knownTaken = false;
    o.knownLarge = 0;
}

// The items whose identities noteSaveStarts() takes and noteSaveCut() compares.
QSet<QString> itemsOfSave(Own& o, const Look& look) {
    LookCache cache(o);
    QSet<QString> items;
    for (const Known& k : itemsKnown(o, cache))
        items.insert(k.item);
    for (const QString& item : look.items) {
        if (!item.isEmpty())
            items.insert(item);
    }
    return items;
}

// The temporaries of set files the look found, for a save that fails after it.
void takeTemps(Own& o, const Handle& handle, const Look& look) {
    o.lookedTemps.clear();
    for (const auto& [item, of] : look.temps) {
        if (const std::optional<Identity> id = handle.identityAt(item))
            o.lookedTemps.insert(item, *id);
    }
    o.looked = true;
}

} // namespace

bool holdsSet(const QString& folder) {
    const Look found = lookAt(folder, false);
    // What cannot be looked at may be a set: the user is asked.
    if (found.unreadable)
        return true;
    for (const QString& item : found.items) {
        Identity id;
        const Found file = item.isEmpty() ? Found::Missing : fileAt(ChannelFiles::join(folder, item), &id);
        if (file == Found::File || file == Found::Unreadable)
            return true;
    }
    return false;
}

bool isOwnSet(const QString& folder) {
    Own& o = ownOf(folder);
    // A look that an earlier failed save took is not this save's.
    o.looked = false;
    o.unread.clear();
    const Look look = lookAt(folder, false);
    // A folder or a set file that cannot be looked at is not known to be the set: the user is
    // asked.
    if (look.unreadable) {
        o.unread << unreadText(QDir(folder).dirName(), errno);
        return false;
    }
    LookCache cache(o);
    QList<QPair<int, Entry>> sightings;
    QSet<QString> judgedItems;
    // Every file is judged, also after one was found another's: a save after a Yes writes each
    // that holds other bytes anew.
    bool ownSet = true;
    const auto judge = [&](const QString& item, const Identity& id, const SetFileForm::Form* read,
                           QList<Entry>* seen, QList<Entry>* sighted,
                           const std::optional<std::optional<Content>>& content, int readError) {
        if (judged(o, cache, folder, item, id, read, seen, sighted, content, readError))
            return;
        ownSet = false;
        if (read)
            tookBack(item, *read);
    };
    // The set files the listing found, each with the open's form of it where the open read that very
    // item: looked at by its path and read where that must be with the other files, all at once, then
    // judged.
    struct SetFile {
        int index = 0;
        const SetFileForm::Form* read = nullptr;
        // Not read by the open: at the first look after the open, it is as it is then.
        bool sighting = false;
    };
    std::vector<SetFile> setFiles;
    for (int i = 0; i < kNames; ++i) {
        const QString& item = look.items[i];
        if (item.isEmpty())
            continue;
        judgedItems.insert(item);
        QString key;
        const SetFileForm::Form* read = formRead(o, cache, i, &key);
        if (read && key != item)
            read = nullptr;
        setFiles.push_back({i, read, !read && !o.sightedTaken && !o.saved.contains(item)});
    }
    // Every other file the open read here (the bouquet files, satellites.xml, the parental lists)
    // or a save left: a save writes over each. Each is looked at, and read where its identity does
    // not tell, all at once; then judged.
    const Handle handle(folder);
    const std::optional<quint64> device = handle.device();
    const bool proves = device && cache.proves(Identity{-1, 0, 0, 0, *device}, [&folder] { return folder; });
    std::vector<Known>& items = itemsKnown(o, cache);
    struct Seen {
        Found file = Found::Missing;
        Identity id;
        bool settled = false;
        bool known = false;
        std::optional<std::optional<Content>> content;
        // It holds the bytes the open read (noted as it was read where its disk is the folder's, else
        // noteLater).
        bool asRead = false;
        bool noteLater = false;
        // Why it could not be looked at or read.
        int error = 0;
    };
    // One order for the files: the first of the others (its look tells whether the rest are read
    // at once), then the set files (lamedb, the largest, begun early), then the rest.
    const qsizetype known = qsizetype(items.size());
    const qsizetype sets = qsizetype(setFiles.size());
    const qsizetype total = known + sets;
    // The probe is looked at and read before any thread begins: a small file where there is one.
    const auto firstOther = [&](qsizetype from, qsizetype to) {
        while (from < to && judgedItems.contains(items[size_t(from)].item))
            ++from;
        return from;
    };
    qsizetype probe = firstOther(std::min(o.knownLarge, known), known);
    if (probe >= known)
        probe = firstOther(0, known);
    const qsizetype probing = probe < known ? 1 : 0;
    struct Work {
        const QString* item;
        const SetFileForm::Form* read;
        const SetFile* set;
        // What earlier looks found of it; null for none.
        QList<Entry>* seen;
    };
    const auto workAt = [&](qsizetype i) -> Work {
        qsizetype other = probe;
        if (i >= probing) {
            if (i - probing < sets) {
                const SetFile& f = setFiles[size_t(i - probing)];
                const QString& item = look.items[f.index];
                const auto at = o.knownSetFiles.constFind(item);
                return {&item, f.read, &f,
                        at == o.knownSetFiles.constEnd() ? nullptr : &items[size_t(*at)].seen};
            }
            other = i - probing - sets;
            if (probing && other >= probe)
                ++other;
        }
        Known& k = items[size_t(other)];
        return {&k.item, k.read, nullptr, &k.seen};
    };
    std::vector<Seen> seen(static_cast<size_t>(total));
    const auto knownById = [&](const Work& w, const Identity& id) {
        if (w.set && w.set->sighting)
            return false;
        const auto savedProves = [&] {
            const auto it = o.saved.constFind(*w.item);
            return it != o.saved.constEnd() && provenIn(&*it, id);
        };
        return proves && id.device == *device &&
               ((w.read && formProves(*w.read, id)) || provenIn(w.seen, id) || savedProves() ||
                (w.set && provenIn(&o.sighted[w.set->index], id)));
    };
    // What a read of the file found (none: it could not be read, errno saying why).
    const auto took = [&](Seen& one, const Work& w, const std::optional<Content>& content) {
        if (!content)
            one.error = errno;
        one.content = content;
        one.asRead = content && w.read && w.read->bytesHash != 0 && content->hash == w.read->bytesHash;
        // Where the folder's disk proves, what a later look needs no read for: noted by the thread
        // that read it, in the notes of this file alone.
        if (one.asRead && w.seen && proves && content->id && content->id->device == *device)
            noteIn(*w.seen, *content);
        else if (one.asRead)
            one.noteLater = true;
    };
    // Opened through the folder's handle: that open's look is the only one, and the file is read
    // where its identity does not tell.
    const auto openAndRead = [&](qsizetype i, const Work& w) {
        Seen& one = seen[size_t(i)];
        int fd = -1;
        struct stat st;
        qint64 began = 0;
        one.file = handle.open(*w.item, &one.id, &fd, &st, &began, &one.error);
        if (one.file != Found::File)
            return;
        one.settled = SetFileForm::settledAt(st, began);
        one.known = knownById(w, one.id);
        if (!one.known)
            took(one, w, SetFileForm::contentOfOpen(fd, st, began));
        ::close(fd);
    };
    // Where identities prove, a look costs little beside starting a thread, and most files need no
    // more; where the files before needed reading (all moved an hour), the next is opened at once.
    // Where they prove nothing every file is read, and each open and read waits for a FUSE or
    // network server: each file is read at once, on threads from a few files on. Only a file the
    // folder's listing gave as a plain file is opened without a look: a FIFO or a device is not.
    // reading: the last file looked at needed reading.
    const auto visit = [&](qsizetype i, bool& reading) {
        const Work w = workAt(i);
        Seen& one = seen[size_t(i)];
        const bool mayRead = !w.read || w.read->readFrom.isEmpty();
        if (w.set) {
            // Looked at and read by its path.
            const QString path = ChannelFiles::join(folder, *w.item);
            one.file = fileAt(path, &one.id, &one.settled);
            if (one.file == Found::Unreadable)
                one.error = errno;
            if (one.file != Found::File)
                return;
            one.known = knownById(w, one.id);
            if (!one.known && mayRead)
                took(one, w, SetFileForm::contentOf(path));
            return;
        }
        if (judgedItems.contains(*w.item))
            return;
        if (mayRead && (!proves || reading) && look.plain(*w.item)) {
            openAndRead(i, w);
            reading = !one.known;
            return;
        }
        one.file = handle.at(*w.item, &one.id, &one.settled);
        if (one.file == Found::Unreadable)
            one.error = errno;
        if (one.file != Found::File)
            return;
        one.known = knownById(w, one.id);
        reading = !one.known && mayRead;
        if (reading)
            openAndRead(i, w);
    };
    bool firstRead = !proves;
    if (total > 0)
        visit(0, firstRead);
    // The set files (lamedb first) and the other large files, each on a thread of its own.
    forEachOf(qsizetype(1), total, firstRead ? 16 : 256, firstRead, visit, probing + sets + o.knownLarge);
    for (qsizetype i = 0; i < total; ++i) {
        const Work w = workAt(i);
        Seen& one = seen[size_t(i)];
        if (one.file == Found::Unreadable) {
            o.unread << unreadText(*w.item, one.error);
            ownSet = false;
        }
        // One gone is written anew: nothing of another set is lost.
        if (one.file != Found::File || one.known)
            continue;
        if (w.set && w.set->sighting) {
            const std::optional<Content> content =
                one.content ? *one.content : SetFileForm::contentOf(ChannelFiles::join(folder, *w.item));
            sightings.append({w.set->index, Entry::of(one.id, one.settled, content)});
            continue;
        }
        if (one.asRead) {
            if (one.noteLater)
                noteSeen(cache, folder, *w.item, w.seen, **one.content);
            continue;
        }
        judge(*w.item, one.id, w.read, w.seen, w.set ? &o.sighted[w.set->index] : nullptr, one.content,
              one.error);
    }
    if (!ownSet)
        return false;
    // What came with another set is no file of the open's.
    for (const auto& [i, entry] : std::as_const(sightings))
        o.sighted[i].append(entry);
    o.sightedTaken = true;
    return true;
}

QString unreadInLastLook() {
    const std::optional<Own>& o = own();
    if (!o)
        return {};
    // A disk that fails every look fails thousands: the question names the first few.
    constexpr qsizetype kNamed = 10;
    const QStringList& unread = o->unread;
    if (unread.size() <= kNamed)
        return unread.join(QStringLiteral(", "));
    return QStringLiteral("%1 and %2 more")
        .arg(unread.mid(0, kNamed).join(QStringLiteral(", ")))
        .arg(unread.size() - kNamed);
}

void noteOpened(const QString& folder) {
    Own& o = ownOf(folder);
    takeForms(o);
    o.saved.clear();
    forgetSeen(o);
    for (QList<Entry>& s : o.sighted)
        s.clear();
    LookCache cache(o);
    const Look look = lookAt(folder, false);
    for (int i = 0; i < kNames; ++i) {
        if (look.items[i].isEmpty())
            continue;
        QString key;
        if (formRead(o, cache, i, &key) && key == look.items[i])
            continue;
        if (const std::optional<Entry> entry = entryOf(ChannelFiles::join(folder, look.items[i])))
            o.sighted[i].append(*entry);
    }
    o.sightedTaken = true;
    o.looked = false;
}

void noteSaved(const QString& folder) {
    Own& o = ownOf(folder);
    takeForms(o);
    o.saved.clear();
    forgetSeen(o);
    LookCache cache(o);
    // What the save left that no form here tells of: set files it did not write, and files it kept
    // from another folder (a save into a new folder keeps the forms of the files read elsewhere).
    QSet<QString> items;
    for (const QString& item : lookAt(folder, false).items) {
        if (!item.isEmpty())
            items.insert(item);
    }
    for (auto it = o.forms.cbegin(); it != o.forms.cend(); ++it)
        items.insert(it.key());
    for (const QString& item : std::as_const(items)) {
        const auto form = o.forms.constFind(item);
        if (form != o.forms.constEnd() && cache.inFolder(*form) && form->bytesHash != 0)
            continue;
        if (const std::optional<Entry> entry = entryOf(ChannelFiles::join(folder, item)))
            o.saved[item].append(*entry);
    }
    o.knownTaken = false;
    o.sightedTaken = true;
    o.looked = false;
}

void noteSaveStarts(const QString& folder) {
    std::optional<Own>& opt = own();
    if (!opt || !sameFolder(opt->folder, folder))
        return;
    Own& o = *opt;
    const Look look = lookAt(folder, true);
    const Handle handle(folder);
    o.lookedAt.clear();
    for (const QString& item : itemsOfSave(o, look)) {
        if (const std::optional<Identity> id = handle.identityAt(item))
            o.lookedAt.insert(item, *id);
    }
    takeTemps(o, handle, look);
}

void noteSaveCut(const QString& folder) {
    std::optional<Own>& opt = own();
    if (!opt || !opt->looked || !sameFolder(opt->folder, folder))
        return;
    Own& o = *opt;
    o.looked = false;
    // What is not where the look before the save found it, the save put there: it held the lock.
    const Look look = lookAt(folder, true);
    const Handle handle(folder);
    for (const QString& item : itemsOfSave(o, look)) {
        bool settled = false;
        const std::optional<Identity> id = handle.identityAt(item, &settled);
        const auto before = o.lookedAt.constFind(item);
        if (id && (before == o.lookedAt.constEnd() || *before != *id))
            o.saved[item].append(
                Entry::of(*id, settled, SetFileForm::contentOf(ChannelFiles::join(folder, item))));
    }
    for (const auto& [item, of] : look.temps) {
        const QString path = ChannelFiles::join(folder, item);
        bool settled = false;
        const std::optional<Identity> id = handle.identityAt(item, &settled);
        const auto before = o.lookedTemps.constFind(item);
        if (id && (before == o.lookedTemps.constEnd() || *before != *id))
            o.saved[of].append(Entry::of(*id, settled, SetFileForm::contentOf(path)));
    }
    o.knownTaken = false;
}

void reset() {
    own().reset();
}

} // namespace SettingsSetCheck
