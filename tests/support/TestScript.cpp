#include "support/TestScript.h"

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

bool argsPrinter(const QString& path, const QString& argsFile) {
    return tryWrite(path, "printf '%s\\n' \"$@\" > '" + argsFile.toUtf8() + "'\n");
}

QString argsRecorder(const QString& path, const QString& argsFile) {
    const QByteArray target = argsFile.toUtf8();
    // Each run writes its own part file: two players started at once must not truncate each
    // other's list before it is moved into place.
    return write(path, "printf '%s\\n' \"$@\" > '" + target + ".part.'$$\nmv '" + target + ".part.'$$ '" +
                           target + "'\nexec sleep 600\n");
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
