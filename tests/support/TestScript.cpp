#include "support/TestScript.h"

#include "support/Wait.h"

#include <QFile>

namespace TestScript {

bool tryWrite(const QString& path, const QByteArray& body) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = "#!/bin/sh\n" + body;
    bool written = f.write(text) == text.size();
    f.close();
    written = written && f.error() == QFileDevice::NoError;
    const bool executable = f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return written && executable;
}

QString write(const QString& path, const QByteArray& body) {
    tryWrite(path, body);
    return path;
}

namespace {
// Shell lines that write the arguments, one a line, to argsFile whole. Each run writes its own
// part file: two runs at once must not truncate each other's list before it is moved into place.
QByteArray printArgs(const QString& argsFile) {
    const QByteArray target = argsFile.toUtf8();
    return "printf '%s\\n' \"$@\" > '" + target + ".part.'$$\nmv '" + target + ".part.'$$ '" + target + "'\n";
}
} // namespace

bool argsPrinter(const QString& path, const QString& argsFile) {
    return tryWrite(path, printArgs(argsFile));
}

QString argsRecorder(const QString& path, const QString& argsFile) {
    return write(path, printArgs(argsFile) + "exec sleep 600\n");
}

QString pidRecorder(const QString& path, const QString& pidsFile) {
    const QByteArray target = pidsFile.toUtf8();
    // The list grows whole: one run at a time writes it anew beside it and moves it into place.
    return write(path, "(\n  flock 9\n  { cat '" + target + "' 2>/dev/null; echo $$; } > '" + target + ".part.'$$\n  mv '" +
                           target + ".part.'$$ '" + target + "'\n) 9> '" + target + ".lock'\nexec sleep 600\n");
}

std::optional<QByteArray> waitForWholeFile(const QString& path) {
    std::optional<QByteArray> content;
    waitUntil([&] {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            content = f.readAll();
        return content.has_value();
    });
    return content;
}

QStringList recordedPids(const QString& pidsFile) {
    QFile f(pidsFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool running(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state letter follows the name in parentheses; Z is a zombie.
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state < line.size() && line.at(state) != 'Z';
}

} // namespace TestScript
