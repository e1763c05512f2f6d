#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

struct stat;

// How a file of an opened settings set was written (line ends, byte-order mark, the form of
// its "#SERVICE" lines, the heading of a list, its mode) and what it held, so that a save
// writes a file again only when what it holds changed, and then in the form it had.
namespace SetFileForm {

enum class LineEnd { LF, CRLF, CR };

// CRLF when every line ends in CR LF, CR when the text has CRs but no LF, LF otherwise.
LineEnd lineEndOf(QStringView text);
LineEnd lineEndOf(const QByteArray& bytes);

// The lines of text without their line ends, as views into text: a CRLF text loses one CR
// per line, a CR text is cut at its CRs, an LF text keeps its CRs (a name may end in one).
QList<QStringView> lines(QStringView text, LineEnd end);
// text with CR LF line ends made LF; any other text as it is.
QString withLFs(const QString& text);

inline const QByteArray& bom() {
    static const QByteArray b("\xEF\xBB\xBF");
    return b;
}

// Where the disk keeps a file and the times it gives it.
struct Identity {
    qint64 size = -1;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const Identity&) const = default;
};
Identity identityOf(const struct stat& st);

// Whether an identity that stayed the same proves that the file at path holds what it held: only
// where its file system keeps a change time that no program can set back (ext2/3/4, XFS, Btrfs,
// tmpfs, F2FS and their like). On FUSE (exFAT and NTFS sticks among them), FAT, exFAT, NTFS and
// network file systems a program can give other bytes of the same size the old times, or the
// change time is only the modification time: there only the bytes tell.
bool identityProves(const QString& path);

// The time a look at a file begins, on the coarse clock the kernel takes file times from; taken
// before the look.
qint64 lookStart();
// Whether the identity st gives, at a look that began at lookNs, tells of every later change: its
// change time lies at least the clock's grain before the look, so that any change after it gets
// another one. A file changed within the grain of the look may be changed again in the same tick
// and keep its size and every time ("racily clean"): only its bytes tell then. The grain is the
// coarse clock's, or the unit the file's times show where that is coarser (whole seconds: ext4
// with small inodes, FAT's two seconds).
bool settledAt(const struct stat& st, qint64 lookNs);
// For tests: the clock lookStart() reads (nanoseconds since the epoch, as CLOCK_REALTIME_COARSE
// gives them); empty: the real one.
void setClockHook(std::function<qint64()> hook);

// A hash of bytes, made a block at a time, so that a file's bytes hash alike however they are
// read or written; never 0.
quint64 hashOfBytes(QByteArrayView bytes);
// hashOfBytes() of bytes given in pieces of any size, as a writer makes them; the first bytes are
// kept (head()), for the form of a file written.
class BytesHasher {
public:
    void add(QByteArrayView piece);
    quint64 value() const;
    qint64 size() const { return m_size; }
    const QByteArray& head() const { return m_head; }

private:
    quint64 m_h = 0x9e3779b97f4a7c15ull;
    QByteArray m_pending;
    QByteArray m_head;
    qint64 m_size = 0;
};
// What a file holds now, read a block at a time through one descriptor (an interrupted call tried
// again as PathBytes::retried() does), with the one look at it that the open file gives: the size
// and hash of its bytes, and its identity as they were read (none where the bytes read were not
// its size), settled where that look tells of every later change (settledAt()). None where it is
// no regular file or cannot be read, errno then saying why.
struct Content {
    qint64 size = -1;
    quint64 hash = 0;
    std::optional<Identity> id;
    bool settled = false;
    bool sameBytes(const Content& other) const { return size == other.size && hash == other.hash; }
};
std::optional<Content> contentOf(const QString& path);
// The same for name in the folder whose handle dirfd is; *found: what the open found there (a file
// of the kind its mode says, or none: st_mode 0).
std::optional<Content> contentAt(int dirfd, const QByteArray& name, struct stat* found = nullptr);
// The same for the open file fd, st being the look at it that began at look (lookStart()); fd is
// left open.
std::optional<Content> contentOfOpen(int fd, const struct stat& st, qint64 look);

struct Form {
    // Where the file was read or last written, with what identified it then.
    QString path;
    // Where its bytes were read when that is not path yet: the temporary that holds path's new
    // text while a save cut short cannot be finished. Empty otherwise.
    QString readFrom;
    qint64 size = -1;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    // The identity is that of the bytes hashed (bytesHash): nothing changed the file while it was
    // read.
    bool steady = true;
    // The identity was taken where it tells of every later change (settledAt()): otherwise only the
    // bytes tell that the file is unchanged.
    bool settled = false;
    int mode = -1;
    LineEnd lineEnd = LineEnd::LF;
    bool bom = false;
    // "#SERVICE " or "#SERVICE: " as the file's first such line has it; empty for none.
    QString servicePrefix;
    // The first line of a list file as read.
    QString heading;
    // A bouquet file without a "#NAME" line: its bouquet is named impliedName, and it is
    // written again without one while that is still its name.
    bool named = true;
    QString impliedName;
    // Hash of the text the writer makes of what was read (per copy: a bouquet file may be
    // named in the TV and in the radio list); 0 while unknown.
    quint64 content[2] = {0, 0};
    // Hash of the bytes read or written (hashOfBytes, with a byte-order mark the file has); 0
    // while unknown.
    quint64 bytesHash = 0;

    Identity identity() const { return {size, mtimeNs, ctimeNs, inode, device}; }
};

// The form of the file at path, from its bytes (with a byte-order mark, if it has one).
Form formOf(const QString& path, const QByteArray& bytes);
// Takes path's identity (size, times, inode, mode) as it is now, and whether it is settled, the
// form then being of path alone; false when it is gone.
bool identify(Form& form, const QString& path);
// The same with what path holds now, read for it (bytesHash); false when it cannot be read, and
// bytesHash is then unknown.
bool identifyWithBytes(Form& form, const QString& path);
// Where the file the form was taken of still is, unchanged: form.path, or form.readFrom while
// path is not that file yet; empty when neither is. Where identities prove (identityProves()),
// its identity and change time tell; elsewhere its identity does. Where the form is not steady
// (the check before a save found other bytes there) or its identity was not settled, the file's
// bytes must be those hashed.
QString heldAt(const Form& form);
// Whether the file the form was taken of is still there unchanged.
bool unchanged(const Form& form);

// A hash of a text; never 0.
quint64 hash(QStringView text);
class Hasher {
public:
    void add(QStringView text);
    quint64 value() const { return h ? h : 1; }

private:
    quint64 h = 0x9e3779b97f4a7c15ull;
};

// How a writer's text is laid out, to be put into a file's own form.
struct Layout {
    // The text is made of lines ending in LF (else it is written as it stands but for the
    // byte-order mark).
    bool lines = true;
    // The prefix the writer gives "#SERVICE" lines; empty: none to adapt.
    QStringView servicePrefix;
    // The first line is a heading the file's own replaces.
    bool heading = false;
    // The first line is a "#NAME" line, left out for a file that had none.
    bool nameLine = false;
    // A text read without its file's byte-order mark: one that begins with U+FEFF of its own
    // (a second mark of the file) gets a mark before it, or reading the file back would take
    // that character for the file's mark and drop it.
    bool ownMarkKept = false;
};

// The bytes of a writer's text in the form of form (nullptr: as the writer made it). A text
// made of lines is never written so that reading it back would take a line end for a CR of
// its own: when every line ends in CR, it is written with CR LF.
QByteArray bytesInForm(const QString& text, const Form* form, const Layout& layout);

} // namespace SetFileForm
