#pragma once
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "core/QuarnPrefs.h"

// A fake nmap on PATH that records its arguments and prints a report.
class FakeNmap {
public:
    explicit FakeNmap(const QString& report, int sleepSeconds = 0) {
        const QString script = dir.filePath("nmap");
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        // Written beside it and moved into place: a reader never sees a list still on its way.
        f.write("#!/bin/sh\nd=\"$(dirname \"$0\")\"\nprintf '%s\\n' \"$@\" > \"$d/args.txt.part\"\n"
                "mv \"$d/args.txt.part\" \"$d/args.txt\"\n");
        if (sleepSeconds > 0)
            f.write(QStringLiteral("sleep %1\n").arg(sleepSeconds).toUtf8());
        f.write("cat <<'EOF'\n" + report.toUtf8() + "\nEOF\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath = qgetenv("PATH");
        qputenv("PATH", dir.path().toUtf8() + ":" + oldPath);
        QuarnPrefs::SetPref("Path_nmap", QString());
    }
    ~FakeNmap() { qputenv("PATH", oldPath); }
    QStringList args() const {
        QFile f(dir.filePath("args.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir dir;
    QByteArray oldPath;
};
