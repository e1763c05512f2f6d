#include "support/TestScript.h"

#include <QFile>

namespace TestScript {

QString write(const QString& path, const QByteArray& body) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}

QString argsRecorder(const QString& path, const QString& argsFile) {
    const QByteArray target = argsFile.toUtf8();
    // Each run writes its own part file: two players started at once must not truncate each
    // other's list before it is moved into place.
    return write(path, "printf '%s\\n' \"$@\" > '" + target + ".part.'$$\nmv '" + target + ".part.'$$ '" +
                           target + "'\nexec sleep 600\n");
}

} // namespace TestScript
