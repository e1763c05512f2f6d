#pragma once
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>

struct stat;

// File and text helpers of the channel database.
namespace ChannelFiles {

// Settings files are kept byte for byte: valid UTF-8 decodes as such, every byte that is
// not part of a valid sequence becomes U+DC80..U+DCFF and is written back as that byte. A
// leading byte-order mark is a character like any other here; readers that take a file's own
// mark off do so before decoding.
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);
// a and b as one text, as it reads back once written: bytes kept undecoded at the end of a and
// the start of b that together make a character are that character.
QString joined(QStringView a, QStringView b);

// Reads a whole file, without its byte-order mark; false when it is missing or cannot be opened.
bool readText(const QString& path, QString& text);
// Writes a whole file through a temporary name; false when it could not be written, and then
// writeError() tells why, as the system says it ("No space left on device").
bool writeText(const QString& path, const QString& text);
bool writeBytes(const QString& path, const QByteArray& bytes);
// The same from pieces made one after another, so that a big file is never held whole:
// next() gives the next piece, an empty one when there is no more.
bool writePieces(const QString& path, const std::function<QByteArray()>& next);
// Why the last write of this thread that failed did.
QString writeError();

// While one lives on this thread, writeText writes files in place: for folders that are
// built aside and swapped in whole once every file was written. It keeps the paths written,
// to flush them to disk before the swap.
class DirectWrites {
public:
    DirectWrites();
    // For a file made already and open for writing (fd, a temporary just made empty): its write
    // goes through fd, with no second open; fd is closed by that write, or here where none came.
    DirectWrites(const QString& path, int fd);
    ~DirectWrites();
    DirectWrites(const DirectWrites&) = delete;
    DirectWrites& operator=(const DirectWrites&) = delete;

    const QStringList& written() const { return written_; }
    // A file put into the folder another way (a link to a file kept as it was).
    static void note(const QString& path);
    // What the open file given looked like once written whole (fstat before its close); null
    // where it was not written through here.
    const struct stat* writtenStat() const;

private:
    friend bool writePieces(const QString& path, const std::function<QByteArray()>& next);
    DirectWrites* previous_;
    QStringList written_;
    QString givenPath_;
    int givenFd_ = -1;
    struct Looked;
    std::unique_ptr<Looked> looked_;
};

// The names of a folder's items in the file system's own order, as the file system spells them
// (a byte that is not UTF-8 kept as PathBytes keeps it): paths made of them are opened, written
// and removed through PathBytes.
QStringList folderItems(const QString& folder);

// While one lives on this thread, a listing of folderItems() (so of FolderItems and findItem) that
// stopped before its end is noted: a reader that takes what it lists for all that a folder holds,
// as an open of a set does, asks at its end whether every listing was whole. A folder that is not
// there is listed whole, as one that holds nothing.
class WholeListings {
public:
    WholeListings();
    ~WholeListings();
    WholeListings(const WholeListings&) = delete;
    WholeListings& operator=(const WholeListings&) = delete;

    // Empty while every listing was whole; else why the first that was not stopped ("Could not
    // list "FOLDER": the system's reason").
    const QString& failure() const { return failure_; }

private:
    friend QStringList folderItems(const QString& folder);
    WholeListings* previous_;
    QString failure_;
};
// The item of the folder named name: the one of exactly that spelling, else, of those whose
// names equal it with letter case ignored, the least in byte order (the same one however the
// disk lists them); empty if none.
QString findItem(const QString& folder, const QString& name);

// A folder listed once, its items then looked up as findItem looks them up: for the hundreds
// of names an index file may give, each a lookup, not a listing.
class FolderItems {
public:
    explicit FolderItems(const QString& folder);
    // The items of a listing given in the order given.
    static FolderItems ofListing(const QStringList& items);
    QString find(const QString& name) const;
    // Every item, in the file system's order.
    const QStringList& all() const { return items_; }

private:
    explicit FolderItems(QStringList items);

    QStringList items_;
    QSet<QString> exact_;
    // The item a lookup takes for each name case-folded.
    QHash<QString, qsizetype> taken_;
};
QString join(const QString& folder, const QString& name);

// A plain name (FileNames::isPlain) of a bouquet file ("userbouquet." or "autobouquet." on, no
// ".."): never one of the set's other files, which a bouquet written under that name would
// overwrite.
bool isBouquetFileName(const QString& name);

// Where word (ASCII) first stands in text from `from` on, letter case ignored as
// QString::indexOf(word, from, Qt::CaseInsensitive) ignores it (a letter folded, "ſ" standing for
// "s" too), in a fraction of its time; -1 where it does not.
qsizetype indexOfWord(QStringView text, QLatin1StringView word, qsizetype from = 0);

// Field n (from 1) of text at separator; empty when out of range.
QStringView field(QStringView text, QStringView separator, qsizetype n);
qsizetype fieldCount(QStringView text, QStringView separator);

// A service reference that carries a stream address (field 11 of 12 or more ":"-fields).
bool isIptvReference(QStringView reference);

// Leading decimal digits (0 when there are none).
qint32 leadingDecimal(QStringView text);
// Leading hexadecimal digits (0 when there are none); the low 32 bits.
quint32 leadingHex(QStringView text);

// Leading "0" characters removed; "0" when nothing is left.
QString clearHex(QStringView text);

// Characters from..from+size of block as a string of its own that shares block's memory: the
// last string of a block to go frees it, and one that is changed copies itself first. For the
// many short texts of a big file, which would otherwise cost a block of memory each.
// block[from + size] must be a null character, as the data of every string ends in one.
QString sharedPart(QString& block, qsizetype from, qsizetype size);

// Each line without a CR at its end, as views into text (which must outlive them).
QList<QStringView> lineViews(QStringView text);

// A 64-bit hash of a service reference that ignores the case of A-Z (references are ASCII in
// practice); never 0, so 0 can mean "none". Taken one character after the other, so that a
// reference made in pieces needs no string of its own.
class ReferenceHasher {
public:
    void add(char16_t u) { h_ = (h_ ^ ((u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u)) * 1099511628211ull; }
    quint64 value() const { return h_ ? h_ : 1; }

private:
    quint64 h_ = 1469598103934665603ull;
};

inline quint64 referenceHash(QStringView reference) {
    ReferenceHasher h;
    for (QChar c : reference)
        h.add(c.unicode());
    return h.value();
}

} // namespace ChannelFiles
