/*
 * Turns the text of the exports file into entries and back, and replaces the file with elevated
 * rights. Parse() and ExportPath() read lines, ExportLine() writes a new one with the escapes
 * ExportPath() undoes, and ExportsText() joins them for the file that is then handed to
 * Writer::start(). Writer is a small state machine on one asynchronous Shell: m_step is 0 when
 * idle, 1 while copying, 2 during "exportfs -ra" and 3 while showmount lists the result. Each
 * completed command enters stepDone(), which either starts the next step or resets m_step and
 * emits finished().
 */
#include "receiver/NfsExports.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>

#include "core/LanguageConstants.h"
#include "platform/sys/Shell.h"

namespace NfsExports {

QString ExportsFile() {
    return QStringLiteral("/etc/exports");
}

QList<Entry> Parse(const QString& text) {
    QList<Entry> entries;
    for (const QString& piece : text.split(QLatin1Char('\n'))) {
        QString line = piece;
        // Drops the CR of a CRLF file; ExportsText() later joins with LF alone.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // A comment line is kept with an empty path, which marks it as exporting nothing.
        entries.append({line, ExportPath(line)});
    }
    return entries;
}

QString ExportPath(const QString& line) {
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('#')))
        return QString();
    QString raw;
    if (t.startsWith(QLatin1Char('"'))) {
        const qsizetype end = t.indexOf(QLatin1Char('"'), 1);
        // An unclosed quote takes the rest of the line as the path.
        raw = end < 0 ? t.mid(1) : t.mid(1, end - 1);
    } else {
        const qsizetype end = t.indexOf(QRegularExpression(QStringLiteral("\\s")));
        raw = end < 0 ? t : t.left(end);
    }
    // An escape stands for one byte, as exportfs reads it; the bytes together are UTF-8.
    QByteArray out;
    qsizetype plain = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // i + 3 must still be an index of raw, so a backslash with fewer than three characters
        // after it stays as text.
        if (raw.at(i) == QLatin1Char('\\') && i + 3 < raw.size()) {
            const QString digits = raw.mid(i + 1, 3);
            bool ok = std::all_of(digits.begin(), digits.end(),
                                  [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); });
            const int code = ok ? digits.toInt(&ok, 8) : 0;
            // Three octal digits reach 511; a value over 255, such as \400, is no byte and stays
            // as written.
            if (ok && code <= 0xFF) {
                // The plain run before the escape goes out first. For /a\040b the escape is at i =
                // 2: "/a" is added, then byte 32, and plain becomes 6, where "b" starts.
                out += QStringView(raw).mid(plain, i - plain).toUtf8();
                out += char(code);
                i += 3;
                plain = i + 1;
            }
        }
    }
    out += QStringView(raw).mid(plain).toUtf8();
    return QString::fromUtf8(out);
}

QString ExportLine(const QString& path, const QString& client, uint uid, uint gid) {
    QString name;
    for (qsizetype i = 0; i < path.size();) {
        // A surrogate pair is taken as one character, since half a pair has no UTF-8 form of its
        // own.
        const qsizetype n =
            path.at(i).isHighSurrogate() && i + 1 < path.size() && path.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QStringView ch = QStringView(path).mid(i, n);
        const char32_t c = n == 2 ? QChar::surrogateToUcs4(ch.at(0), ch.at(1)) : ch.at(0).unicode();
        i += n;
        if (QChar::isSpace(c) || c == U'"' || c == U'\\' || c == U'#' ||
            QChar::category(c) == QChar::Other_Control) {
            // Escapes are bytes to exportfs: a character beyond ASCII goes as its UTF-8 bytes.
            for (const char b : ch.toUtf8())
                name += QStringLiteral("\\%1").arg(uint(uchar(b)), 3, 8, QLatin1Char('0'));
        } else {
            name += ch;
        }
    }
    return name + QLatin1Char(' ') + client +
           QStringLiteral("(rw,sync,no_subtree_check,all_squash,anonuid=%1,anongid=%2)").arg(uid).arg(gid);
}

bool ValidClient(const QString& client) {
    // The whole text must match, so an empty client fails, as does one with spaces, commas,
    // parentheses, "/" or "*", which would change the meaning of the export line.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9.:-]*")));
    return re.match(client).hasMatch();
}

QString ExportsText(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

QStringList ElevationCommand(bool* ok) {
    *ok = true;
    // An empty list with ok true means the command runs directly; only ok tells it from the empty
    // list at the end.
    if (::geteuid() == 0)
        return {};
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (!pkexec.isEmpty())
        return {pkexec};
    const QString sudo = QStandardPaths::findExecutable(QStringLiteral("sudo"));
    // With -n sudo fails at once instead of waiting for a password.
    if (!sudo.isEmpty())
        return {sudo, QStringLiteral("-n")};
    *ok = false;
    return {};
}

Writer::Writer(QObject* parent) : QObject(parent), m_shell(new Shell(this)) {
    m_shell->mode = Shell::Mode::Asynchronous;
    connect(m_shell, &Shell::completed, this, &Writer::stepDone);
}

Writer::~Writer() = default;

QString Writer::program(const QString& name) const {
    if (QFileInfo(name).isAbsolute())
        return QFileInfo(name).isExecutable() ? name : QString();
    // exportfs lives in the system folders, which a user's PATH may leave out.
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

// A missing showmount is no reason here, because it only costs the final check.
QString Writer::CannotRunReason() const {
    if (config.autoElevate) {
        bool ok = false;
        ElevationCommand(&ok);
        if (!ok)
            return LanguageConstants::kNfsNoElevation();
    }
    if (program(config.exportfsProgram).isEmpty())
        return LanguageConstants::kNfsExportfsMissing();
    if (program(config.copyProgram).isEmpty())
        return LanguageConstants::kNfsCopyMissing();
    return QString();
}

// finished() can be emitted before this returns, so connect to it first.
void Writer::start(const QString& preparedFile, const QStringList& expected) {
    const QString reason = CannotRunReason();
    if (!reason.isEmpty()) {
        emit finished(false, reason);
        return;
    }
    bool ok = true;
    m_elevate = config.autoElevate ? ElevationCommand(&ok) : config.elevate;
    m_prepared = preparedFile;
    m_expected = expected;
    m_step = 1;
    // "--" keeps cp from reading a path that starts with "-" as an option.
    run(m_elevate +
        QStringList{program(config.copyProgram), QStringLiteral("--"), m_prepared, config.target});
}

void Writer::run(const QStringList& command) {
    // With an empty elevation list the first element is the program itself, otherwise it is pkexec
    // or sudo.
    if (!m_shell->execute(command.first(), command.mid(1))) {
        if (m_step == 3) { // the listing is only a check
            m_step = 0;
            emit finished(true, LanguageConstants::kNfsShowmountNotStarted().arg(m_shell->errorText()));
            return;
        }
        fail(LanguageConstants::kNfsCommandNotStarted().arg(command.first(), m_shell->errorText()));
    }
}

void Writer::fail(const QString& message) {
    // Reset before the signal, so that a slot already sees isRunning() false.
    m_step = 0;
    emit finished(false, message);
}

void Writer::stepDone(int exitCode) {
    const QString output = m_shell->readAll().trimmed();
    switch (m_step) {
    case 1:
        if (exitCode != 0) {
            fail(LanguageConstants::kNfsCannotReplace().arg(
                config.target, output.isEmpty() ? LanguageConstants::kNfsRefused() : output));
            return;
        }
        // Set before run(), which looks at m_step when the command does not start.
        m_step = 2;
        run(m_elevate + QStringList{program(config.exportfsProgram), QStringLiteral("-ra")});
        return;
    case 2:
        if (exitCode != 0) {
            fail(LanguageConstants::kNfsExportfsFailed().arg(
                output.isEmpty() ? LanguageConstants::kNfsRefused() : output));
            return;
        }
        m_step = 3;
        if (program(config.showmountProgram).isEmpty()) {
            // The exports are already in force here, so the missing check is a warning with ok
            // true.
            m_step = 0;
            emit finished(true, LanguageConstants::kNfsShowmountMissing());
            return;
        }
        run({program(config.showmountProgram), QStringLiteral("-e"), config.showmountHost});
        return;
    case 3: {
        m_step = 0;
        if (exitCode != 0) {
            emit finished(true, LanguageConstants::kNfsServerNoAnswer().arg(output));
            return;
        }
        QStringList exported;
        // The first line of showmount's output is a heading. Of "/srv/tv box" the part before the
        // space, "/srv/tv", is kept.
        for (const QString& line : output.split(QLatin1Char('\n')).mid(1))
            exported << line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        QStringList missing;
        for (const QString& path : m_expected)
            if (!exported.contains(path))
                missing << path;
        emit finished(true, missing.isEmpty() ? QString()
                                              : LanguageConstants::kNfsNotExported().arg(missing.join(", ")));
        return;
    }
    default:
        return;
    }
}

} // namespace NfsExports
