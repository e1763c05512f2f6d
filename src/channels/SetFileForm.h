#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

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

struct Form {
    // Where the file was read or last written, with what identified it then.
    QString path;
    // Where its bytes were read when that is not path yet: the temporary that holds path's new
    // text while a save cut short cannot be finished. Empty otherwise.
    QString readFrom;
    qint64 size = -1;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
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
    // Hash of the bytes read, for a file that makes a folder a settings set
    // (SettingsSetCheck::hashOfRead); 0 for other files and while unknown.
    quint64 bytesHash = 0;
};

// The form of the file at path, from its bytes (with a byte-order mark, if it has one).
Form formOf(const QString& path, const QByteArray& bytes);
// Takes path's identity (size, time, inode, mode) as it is now, the form then being of path alone;
// false when it is gone.
bool identify(Form& form, const QString& path);
// Where the file the form was taken of still is, unchanged: form.path, or form.readFrom while
// path is not that file yet; empty when neither is.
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
