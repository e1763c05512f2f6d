#include "channels/SettingsSetCheck.h"

#include <QDir>
#include <QHash>
#include <QList>

#include <cerrno>
#include <cstring>
#include <optional>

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

// The files that make a folder a settings set.
constexpr int kNames = 4;
const QLatin1String kSetFiles[kNames] = {QLatin1String("lamedb"), QLatin1String("services"),
                                         QLatin1String("bouquets.tv"), QLatin1String("bouquets.radio")};
// What follows the file's name in a temporary of FolderSwap::makeTempBeside: ".saving-XXXXXX".
constexpr qsizetype kTempTail = 14;

// Where the disk keeps a file and the times it gives it: numbers that change while the bytes stay
// (a stick mounted again, a folder copied back), but that do not stay while the bytes change, the
// change time included (no program can set it back).
struct Identity {
    qint64 size = -1;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const Identity&) const = default;
};

// What a look at a path finds. Any error but "no such file" is one that cannot be looked at: it
// proves nothing absent.
enum class Found { File, Missing, NoFile, Unreadable };

Found fileAt(const QString& path, struct stat* st) {
    if (::stat(PathBytes::encode(path).constData(), st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Found::Missing : Found::Unreadable;
    return S_ISREG(st->st_mode) ? Found::File : Found::NoFile;
}

std::optional<Identity> identityOf(const QString& path) {
    struct stat st;
    if (fileAt(path, &st) != Found::File)
        return std::nullopt;
    return Identity{st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                    qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, quint64(st.st_ino),
                    quint64(st.st_dev)};
}

// What a file holds: its size and a hash of its bytes.
struct Content {
    qint64 size = -1;
    quint64 hash = 0;
    bool operator==(const Content&) const = default;
};

// Bytes are hashed in blocks of one size, however they come (read a block at a time from the file,
// or whole at the open), so that the same bytes hash alike.
constexpr qsizetype kBlock = 64 * 1024;
constexpr quint64 kHashStart = 0x9e3779b97f4a7c15ull;

quint64 hashBlock(quint64 h, QByteArrayView block) {
    return qHash(block, size_t(h)) * 0x100000001b3ull + quint64(block.size());
}

// The hash of bytes as contentOf() makes it of a file that holds them.
quint64 hashOfBytes(QByteArrayView bytes) {
    quint64 h = kHashStart;
    qsizetype at = 0;
    for (; bytes.size() - at >= kBlock; at += kBlock)
        h = hashBlock(h, bytes.sliced(at, kBlock));
    h = hashBlock(h, bytes.sliced(at));
    return h ? h : 1;
}

// A block at a time, so that a large lamedb costs no memory of its size.
std::optional<Content> contentOf(const QString& path) {
    const int fd = ::open(PathBytes::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray block(kBlock, Qt::Uninitialized);
    quint64 h = kHashStart;
    qint64 total = 0;
    // A broken FUSE server may interrupt every read: after this many in a row it cannot be read.
    int interrupted = 0;
    for (bool end = false; !end;) {
        qsizetype filled = 0;
        while (filled < kBlock) {
            const ssize_t n = ::read(fd, block.data() + filled, size_t(kBlock - filled));
            if (n < 0 && errno == EINTR && ++interrupted < 1000)
                continue;
            if (n < 0) {
                ::close(fd);
                return std::nullopt;
            }
            interrupted = 0;
            if (n == 0) {
                end = true;
                break;
            }
            filled += n;
        }
        h = hashBlock(h, QByteArrayView(block.constData(), filled));
        total += filled;
    }
    ::close(fd);
    return Content{total, h ? h : 1};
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
    // Temporaries of set files, each with the set file it is for.
    QList<QPair<QString, int>> temps;
    // The folder could not be listed (whole), though it may be there.
    bool unreadable = false;
};

Look lookAt(const QString& folder, bool temps) {
    Look look;
    QByteArray taken[kNames];
    DIR* dir = ::opendir(PathBytes::encode(folder).constData());
    if (!dir) {
        look.unreadable = errno != ENOENT && errno != ENOTDIR;
        return look;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            look.unreadable = errno != 0;
            break;
        }
        const char* name = entry->d_name;
        const qsizetype length = qsizetype(std::strlen(name));
        if (name[0] == '.') {
            if (!temps || length <= kTempTail + 1)
                continue;
            const QString item = PathBytes::decode(QByteArray(name, length));
            if (!FolderSwap::isTempName(item))
                continue;
            const int i = setNameIndex(QStringView(item).mid(1, item.size() - 1 - kTempTail));
            if (i >= 0)
                look.temps.append({item, i});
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

// A set file known to be the model's own: as it was seen, and what it held (none: it could not be
// read, and only the same identity is the same file).
struct Entry {
    Identity id;
    std::optional<Content> content;
};

// The file at path as it is now, with what it holds; none where it is no file.
std::optional<Entry> entryOf(const QString& path) {
    const std::optional<Identity> id = identityOf(path);
    if (!id)
        return std::nullopt;
    return Entry{*id, contentOf(path)};
}

// What is known of the set in the model's folder.
struct Own {
    QString folder;
    QString real;
    // By set file: what the last save there wrote, and what saves of the model cut short there
    // left.
    QList<Entry> saved[kNames];
    // Set files the open did not read, as the first look after the open found them.
    QList<Entry> sighted[kNames];
    bool sightedTaken = false;
    // The forms and items of the files the open read, as of the open or the last save here: a save
    // elsewhere (into the receiver, an export) moves the module's own to where it wrote.
    QHash<QString, SetFileForm::Form> forms;
    QHash<QString, QString> readItems;
    // What the last isOwnSet() found, for a save that fails after it.
    bool looked = false;
    std::optional<Identity> lookedAt[kNames];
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

// The form of the file the open read for set file i, where it read it in the folder; its item goes
// to key.
const SetFileForm::Form* formRead(const Own& o, int i, QString* key) {
    const QString name = kSetFiles[i];
    *key = o.readItems.value(name, name);
    const auto it = o.forms.constFind(*key);
    if (it == o.forms.constEnd())
        return nullptr;
    const QString from = folderOf(it->path);
    if (QDir::cleanPath(from) == QDir::cleanPath(o.folder) ||
        (!o.real.isEmpty() && PathBytes::canonical(from) == o.real))
        return &*it;
    return nullptr;
}

// Whether the file at path, the folder's item for set file i, is the model's own. A file the open
// did not read is, at the first look after the open, and goes to sightings.
bool isOwn(Own& o, int i, const QString& item, const QString& path, const Identity& id,
           QList<QPair<int, Entry>>& sightings) {
    QString key;
    const SetFileForm::Form* read = formRead(o, i, &key);
    // Where the disk kept it when read, unchanged (or in the temporary of a save cut short that
    // the next save finishes).
    if (read && key == item && !SetFileForm::heldAt(*read).isEmpty())
        return true;
    for (QList<Entry>* list : {&o.saved[i], &o.sighted[i]}) {
        for (const Entry& e : std::as_const(*list)) {
            if (e.id == id)
                return true;
        }
    }
    if (!read && !o.sightedTaken) {
        sightings.append({i, Entry{id, contentOf(path)}});
        return true;
    }
    // Read here, but the disk numbers it anew (a stick mounted again) or gives it another time.
    const bool readHere = read && key == item && read->bytesHash != 0;
    // Read from the temporary of a save cut short, which the next save finishes.
    if (readHere && !read->readFrom.isEmpty()) {
        const std::optional<Content> temp = contentOf(read->readFrom);
        if (temp && temp->hash == read->bytesHash)
            return true;
    }
    if (!readHere && o.saved[i].isEmpty() && o.sighted[i].isEmpty())
        return false;
    const std::optional<Content> content = contentOf(path);
    if (!content)
        return false;
    if (readHere && content->hash == read->bytesHash)
        return true;
    for (QList<Entry>* list : {&o.saved[i], &o.sighted[i]}) {
        for (Entry& e : *list) {
            if (e.content == content) {
                // The same bytes where the disk keeps them now: the next look needs no read.
                e.id = id;
                return true;
            }
        }
    }
    return false;
}

// The temporaries of set files the look found, for a save that fails after it.
void takeTemps(Own& o, const QString& folder, const Look& look) {
    o.lookedTemps.clear();
    for (const auto& [item, i] : look.temps) {
        if (const std::optional<Identity> id = identityOf(ChannelFiles::join(folder, item)))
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
        struct stat st;
        const Found file = item.isEmpty() ? Found::Missing : fileAt(ChannelFiles::join(folder, item), &st);
        if (file == Found::File || file == Found::Unreadable)
            return true;
    }
    return false;
}

bool isOwnSet(const QString& folder) {
    Own& o = ownOf(folder);
    // A look that an earlier failed save took is not this save's.
    o.looked = false;
    const Look look = lookAt(folder, false);
    // A folder or a set file that cannot be looked at is not known to be the set: the user is
    // asked.
    if (look.unreadable)
        return false;
    bool ownSet = true;
    QList<QPair<int, Entry>> sightings;
    for (int i = 0; i < kNames; ++i) {
        if (look.items[i].isEmpty())
            continue;
        const QString path = ChannelFiles::join(folder, look.items[i]);
        struct stat st;
        const Found file = fileAt(path, &st);
        if (file == Found::Unreadable)
            ownSet = false;
        const std::optional<Identity> id = file == Found::File ? identityOf(path) : std::nullopt;
        if (!id)
            continue;
        if (!isOwn(o, i, look.items[i], path, *id, sightings))
            ownSet = false;
    }
    // What came with another set is no file of the open's.
    if (ownSet) {
        for (const auto& [i, entry] : std::as_const(sightings))
            o.sighted[i].append(entry);
        o.sightedTaken = true;
    }
    return ownSet;
}

void noteOpened(const QString& folder) {
    Own& o = ownOf(folder);
    takeForms(o);
    for (QList<Entry>& s : o.sighted)
        s.clear();
    const Look look = lookAt(folder, false);
    for (int i = 0; i < kNames; ++i) {
        if (look.items[i].isEmpty())
            continue;
        QString key;
        if (formRead(o, i, &key) && key == look.items[i])
            continue;
        if (const std::optional<Entry> entry = entryOf(ChannelFiles::join(folder, look.items[i])))
            o.sighted[i].append(*entry);
    }
    o.sightedTaken = true;
    o.looked = false;
}

quint64 hashOfRead(const QString& name, QByteArrayView bytes) {
    return setNameIndex(QStringView(name).mid(name.lastIndexOf(QLatin1Char('/')) + 1)) >= 0
               ? hashOfBytes(bytes)
               : 0;
}

void noteSaved(const QString& folder) {
    Own& o = ownOf(folder);
    takeForms(o);
    const Look look = lookAt(folder, false);
    for (int i = 0; i < kNames; ++i) {
        o.saved[i].clear();
        if (look.items[i].isEmpty())
            continue;
        if (const std::optional<Entry> entry = entryOf(ChannelFiles::join(folder, look.items[i])))
            o.saved[i].append(*entry);
    }
    o.sightedTaken = true;
    o.looked = false;
}

void noteSaveStarts(const QString& folder) {
    std::optional<Own>& opt = own();
    if (!opt || !sameFolder(opt->folder, folder))
        return;
    Own& o = *opt;
    const Look look = lookAt(folder, true);
    for (int i = 0; i < kNames; ++i) {
        o.lookedAt[i].reset();
        if (!look.items[i].isEmpty())
            o.lookedAt[i] = identityOf(ChannelFiles::join(folder, look.items[i]));
    }
    takeTemps(o, folder, look);
}

void noteSaveCut(const QString& folder) {
    std::optional<Own>& opt = own();
    if (!opt || !opt->looked || !sameFolder(opt->folder, folder))
        return;
    Own& o = *opt;
    o.looked = false;
    // What is not where the look before the save found it, the save put there: it held the lock.
    const Look look = lookAt(folder, true);
    for (int i = 0; i < kNames; ++i) {
        if (look.items[i].isEmpty())
            continue;
        const QString path = ChannelFiles::join(folder, look.items[i]);
        const std::optional<Identity> id = identityOf(path);
        if (id && o.lookedAt[i] != id)
            o.saved[i].append({*id, contentOf(path)});
    }
    for (const auto& [item, i] : look.temps) {
        const QString path = ChannelFiles::join(folder, item);
        const std::optional<Identity> id = identityOf(path);
        const auto before = o.lookedTemps.constFind(item);
        if (id && (before == o.lookedTemps.constEnd() || *before != *id))
            o.saved[i].append({*id, contentOf(path)});
    }
}

void reset() {
    own().reset();
}

} // namespace SettingsSetCheck
