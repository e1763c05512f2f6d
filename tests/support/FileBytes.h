#pragma once
// Files a test makes and reads by their bytes.
#include "app/SavedBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// In a namespace of its own: many test files keep a helper of the same name, and a unity build
// puts several of them in one unit.
namespace FileBytes {

// The file's bytes; "(no file)" where it cannot be read, so that a comparison names the loss.
inline QByteArray contentOf(const QString& path) {
    return SavedBytes::readAll(path);
}

// Writes bytes as the file's whole content, making its folder where there is none; a fatal
// failure where it cannot be written whole (check with ASSERT_NO_FATAL_FAILURE where it matters).
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(SavedBytes::writeAll(path, bytes)) << path.toStdString();
}

// The names in a folder, hidden ones too, sorted by name.
inline QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace FileBytes
