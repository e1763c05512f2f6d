// Runs every file of the given folders through one fuzz target: the seeds and every input that
// once failed stay tested without clang or libFuzzer.
//   fuzz_replay <target> <folder or file>...
#include "FuzzTarget.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

#include <cstdio>

namespace Fuzz {
// The map is a local static of this function, so the registrations that run before main find it
// constructed, whatever the order of the target files.
QMap<QString, Entry>& registry();
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <folder or file>...\n", argv[0]);
        return 2;
    }
    Fuzz::initialize();
    const QString name = QString::fromLocal8Bit(argv[1]);
    // An unknown name yields a null pointer, which the next test catches.
    const auto entry = Fuzz::registry().value(name);
    if (!entry) {
        std::fprintf(stderr, "no target \"%s\"; there are: %s\n", argv[1],
                     qPrintable(Fuzz::registry().keys().join(", ")));
        return 2;
    }
    QStringList files;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        } else {
            // A path that does not exist also lands here and ends the run with status 2 when it
            // fails to open.
            files << path;
        }
    }
    // Directory iteration has no fixed order; sorting makes runs repeatable.
    files.sort();
    if (files.isEmpty()) {
        std::fprintf(stderr, "no inputs for \"%s\"\n", argv[1]);
        return 2;
    }
    for (const QString& file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
            return 2;
        }
        const QByteArray data = f.readAll();
        // Printed before the call, because a failed check aborts the process: the last name on
        // stderr is then the input that failed.
        std::fprintf(stderr, "%s\n", qPrintable(file));
        entry(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
    }
    std::printf("%s: %lld inputs\n", argv[1], qlonglong(files.size()));
    return 0;
}
