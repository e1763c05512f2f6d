#pragma once
// What a folder holds, by the bytes of its items' names, for tests of saves and recoveries that
// compare a folder before and after: every item under it (links not followed) and a small file
// written whole.
#include "platform/sys/PathBytes.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderTrees {

// Items by their names' bytes: a folder "NAME/" with no bytes, what is inside it "NAME/ITEM", a
// link "-> TARGET", a file its bytes.
using RawTree = QMap<QByteArray, QByteArray>;

inline bool writeBytes(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    return ::close(fd) == 0 && written;
}

inline void treeInto(const QByteArray& folder, const QByteArray& inside, bool withLocks, RawTree* out) {
    for (const QString& item : PathBytes::list(PathBytes::decode(folder))) {
        const QByteArray name = PathBytes::encode(item);
        if (!withLocks && inside.isEmpty() && name.endsWith(".veltrano-lock"))
            continue;
        const QByteArray path = folder + "/" + name;
        const QByteArray key = inside.isEmpty() ? name : inside + "/" + name;
        struct stat st;
        if (::lstat(path.constData(), &st) != 0) {
            out->insert(key, "<gone>");
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            out->insert(key, "-> " + QByteArray(target, n < 0 ? 0 : int(n)));
        } else if (S_ISDIR(st.st_mode)) {
            out->insert(key + "/", QByteArray());
            treeInto(path, key, withLocks, out);
        } else if (S_ISREG(st.st_mode)) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            QByteArray bytes;
            if (fd < 0 || !PathBytes::readAll(fd, &bytes))
                bytes = "<unread>";
            if (fd >= 0)
                ::close(fd);
            out->insert(key, bytes);
        } else {
            out->insert(key, "<other>");
        }
    }
}

// Everything under folder; but the lock files beside what it holds (which a recovery may make and
// remove), unless withLocks.
inline RawTree treeOf(const QString& folder, bool withLocks = false) {
    RawTree out;
    treeInto(PathBytes::encode(folder), QByteArray(), withLocks, &out);
    return out;
}

inline std::string shown(const RawTree& tree) {
    QByteArray out;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        out += it.key() + "=" + it.value().left(24) + "; ";
    return out.toStdString();
}

} // namespace FolderTrees
