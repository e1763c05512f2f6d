#pragma once
// The program's own sources, read by tests that check a rule across all of them.
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

namespace SourceFiles {

// Calls visit with the path and text of every file under src/ whose name matches patterns.
inline void forEach(const QStringList& patterns, const std::function<void(const QString&, const QString&)>& visit) {
    QDirIterator it(QStringLiteral(VELTRANO_SOURCE_DIR "/src"), patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            visit(f.fileName(), QString::fromUtf8(f.readAll()));
    }
}

} // namespace SourceFiles
