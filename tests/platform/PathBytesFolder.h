#pragma once
// A folder of the test's own for files written by their bytes, names Qt cannot spell included,
// and what the test reads back of them.
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

class PathBytesFolder : public ::testing::Test {
public:
    void TearDown() override { FolderWalk::removeTree(dir.path()); }
    QString at(const QByteArray& name) const { return dir.path() + '/' + PathBytes::decode(name); }
    static QByteArray content(const QString& path) {
        QFile f;
        return PathBytes::openForReading(f, path) ? f.readAll() : QByteArray("<missing>");
    }
    // The file's own rights (a link's, not its target's); -1 where there is none.
    static int modeOf(const QString& path) {
        struct stat st {};
        return PathBytes::linkStat(path, &st) ? int(st.st_mode & 07777) : -1;
    }
    QTemporaryDir dir;
};
