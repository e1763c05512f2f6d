#pragma once
// Files named by their bytes, as an older PC tool names them (Latin-1), for the tests of the
// pages that list and serve them.
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace ByteNamedFiles {

// A temporary folder that also goes when it holds names Qt cannot spell.
class Folder : public QTemporaryDir {
public:
    ~Folder() { FolderWalk::removeTree(path()); }
};

// The path of the item of folder named by these bytes.
inline QString in(const QString& folder, const QByteArray& name) {
    return folder + "/" + PathBytes::decode(name);
}

inline void write(const QString& path, const QByteArray& bytes = "x") {
    QString why;
    ASSERT_TRUE(PathBytes::writeFile(path, bytes, &why)) << why.toStdString();
}

inline void link(const QString& target, const QString& path) {
    ASSERT_EQ(::symlink(PathBytes::encode(target).constData(), PathBytes::encode(path).constData()), 0);
}

} // namespace ByteNamedFiles
