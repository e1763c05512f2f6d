#include "channels/SetFileForm.h"

#include <QFile>
#include <QHashFunctions>

#include <sys/stat.h>

#include "core/ChannelFiles.h"
#include "platform/sys/PathBytes.h"

namespace SetFileForm {
namespace {

template <class Text> LineEnd lineEndIn(const Text& text) {
    qsizetype lf = text.indexOf('\n');
    if (lf < 0)
        return text.contains('\r') ? LineEnd::CR : LineEnd::LF;
    for (; lf >= 0; lf = text.indexOf('\n', lf + 1)) {
        if (lf == 0 || text.at(lf - 1) != '\r')
            return LineEnd::LF;
    }
    return LineEnd::CRLF;
}

// Whether every line of an LF text ends in CR (and it has a line).
bool everyLineEndsInCR(QStringView text) {
    qsizetype start = 0;
    bool any = false;
    for (qsizetype lf = text.indexOf(QLatin1Char('\n')); lf >= 0; lf = text.indexOf(QLatin1Char('\n'), start)) {
        if (lf == start || text.at(lf - 1) != QLatin1Char('\r'))
            return false;
        any = true;
        start = lf + 1;
    }
    return any;
}

QString prefixOf(QStringView line) {
    if (!line.startsWith(QLatin1String("#SERVICE"), Qt::CaseInsensitive))
        return {};
    qsizetype n = 8;
    if (n < line.size() && line.at(n) == QLatin1Char(':'))
        ++n;
    while (n < line.size() && line.at(n) == QLatin1Char(' '))
        ++n;
    return line.left(n).toString();
}

} // namespace

LineEnd lineEndOf(QStringView text) {
    return lineEndIn(text);
}

LineEnd lineEndOf(const QByteArray& bytes) {
    return lineEndIn(bytes);
}

QList<QStringView> lines(QStringView text, LineEnd end) {
    const QChar separator = end == LineEnd::CR ? QLatin1Char('\r') : QLatin1Char('\n');
    QList<QStringView> out;
    out.reserve(text.count(separator) + 1);
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, start);
        QStringView line = text.mid(start, (at < 0 ? text.size() : at) - start);
        if (end == LineEnd::CRLF && at >= 0 && line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        out.append(line);
        if (at < 0)
            return out;
        start = at + 1;
    }
}

QString withLFs(const QString& text) {
    if (lineEndOf(QStringView(text)) != LineEnd::CRLF)
        return text;
    QString copy = text;
    copy.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return copy;
}

Form formOf(const QString& path, const QByteArray& bytes) {
    Form form;
    form.bom = bytes.startsWith(bom());
    const QByteArray body = form.bom ? bytes.mid(3) : bytes;
    form.lineEnd = lineEndOf(body);
    // The heading and the "#SERVICE" form from the first lines of the first 64 KiB. Each line
    // is decoded on its own, and only until the form is found: a line end is a byte that no
    // character's bytes hold, so a line decodes as it does inside the whole text.
    const QByteArray head = body.left(64 * 1024);
    const char separator = form.lineEnd == LineEnd::CR ? '\r' : '\n';
    qsizetype start = 0;
    for (qsizetype index = 0; start <= head.size() && (index == 0 || form.servicePrefix.isEmpty()); ++index) {
        qsizetype at = head.indexOf(separator, start);
        qsizetype end = at < 0 ? head.size() : at;
        if (form.lineEnd == LineEnd::CRLF && at >= 0 && end > start && head.at(end - 1) == '\r')
            --end;
        const QString line = ChannelFiles::decode(head.mid(start, end - start));
        if (index == 0)
            form.heading = line;
        else
            form.servicePrefix = prefixOf(line);
        if (at < 0)
            break;
        start = at + 1;
    }
    identify(form, path);
    return form;
}

bool identify(Form& form, const QString& path) {
    struct stat st;
    form.path = path;
    form.readFrom.clear();
    if (::stat(PathBytes::encode(path).constData(), &st) != 0) {
        form.size = -1;
        return false;
    }
    form.size = st.st_size;
    form.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    form.inode = st.st_ino;
    form.device = st.st_dev;
    form.mode = int(st.st_mode & 07777);
    return true;
}

namespace {

bool holds(const Form& form, const QString& path) {
    Form now;
    return identify(now, path) && now.size == form.size && now.mtimeNs == form.mtimeNs &&
           now.inode == form.inode && now.device == form.device;
}

} // namespace

QString heldAt(const Form& form) {
    if (form.size < 0 || form.path.isEmpty())
        return {};
    if (holds(form, form.path))
        return form.path;
    if (!form.readFrom.isEmpty() && holds(form, form.readFrom))
        return form.readFrom;
    return {};
}

bool unchanged(const Form& form) {
    return !heldAt(form).isEmpty();
}

void Hasher::add(QStringView text) {
    h = qHash(text, size_t(h)) * 0x100000001b3ull + quint64(text.size());
}

quint64 hash(QStringView text) {
    Hasher h;
    h.add(text);
    return h.value();
}

QByteArray bytesInForm(const QString& text, const Form* form, const Layout& layout) {
    QString t = text;
    LineEnd end = LineEnd::LF;
    if (layout.lines && form) {
        end = form->lineEnd;
        if (layout.nameLine && !form->named) {
            const QString implied = QStringLiteral("#NAME ") + form->impliedName + QLatin1Char('\n');
            if (t.startsWith(implied))
                t.remove(0, implied.size());
        }
        // A list read without a heading gets the writer's: its first line was an entry.
        if (layout.heading && form->heading.startsWith(QLatin1String("#NAME"), Qt::CaseInsensitive)) {
            const qsizetype lf = t.indexOf(QLatin1Char('\n'));
            t = form->heading + (lf < 0 ? QString() : t.mid(lf));
        }
        const QString& own = form->servicePrefix;
        if (!layout.servicePrefix.isEmpty() && !own.isEmpty() && own != layout.servicePrefix) {
            QString out;
            out.reserve(t.size() + t.size() / 32);
            bool first = true;
            for (QStringView line : QStringView(t).split(QLatin1Char('\n'))) {
                if (!first)
                    out += QLatin1Char('\n');
                first = false;
                if (line.startsWith(layout.servicePrefix)) {
                    out += own;
                    out += line.mid(layout.servicePrefix.size());
                } else {
                    out += line;
                }
            }
            t = out;
        }
        if (end == LineEnd::CR && t.contains(QLatin1Char('\r')))
            end = LineEnd::LF;
    }
    if (layout.lines && end == LineEnd::LF && everyLineEndsInCR(t))
        end = LineEnd::CRLF;
    if (layout.lines && end == LineEnd::CRLF)
        t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    else if (layout.lines && end == LineEnd::CR)
        t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    QByteArray bytes = ChannelFiles::encode(t);
    if ((form && form->bom) || (layout.ownMarkKept && t.startsWith(QChar(0xFEFF))))
        bytes.prepend(bom());
    return bytes;
}

} // namespace SetFileForm
