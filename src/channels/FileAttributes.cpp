#include "channels/FileAttributes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <vector>

#include "platform/sys/PathBytes.h"

namespace FileAttributes {
namespace {

std::function<int(const char*, const char*)>& linkHook() {
    static std::function<int(const char*, const char*)> hook;
    return hook;
}

QString groupName(gid_t gid) {
    const group* g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

// The names of a file's extended attributes; empty where it has none or the file system
// holds none.
QList<QByteArray> attributeNames(const QByteArray& path) {
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::llistxattr(path.constData(), nullptr, 0);
        if (size <= 0)
            return {};
        names.resize(size_t(size));
        const ssize_t got = ::llistxattr(path.constData(), names.data(), names.size());
        if (got >= 0) {
            names.resize(size_t(got));
            break;
        }
        if (errno != ERANGE)
            return {};
    }
    QList<QByteArray> out;
    for (size_t at = 0; at < names.size();) {
        const size_t length = ::strnlen(names.data() + at, names.size() - at);
        if (length > 0)
            out << QByteArray(names.data() + at, qsizetype(length));
        at += length + 1;
    }
    return out;
}

// The value of one attribute; false when it cannot be read.
bool attributeValue(const QByteArray& path, const QByteArray& name, QByteArray& value) {
    for (;;) {
        const ssize_t size = ::lgetxattr(path.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(size);
        const ssize_t got =
            ::lgetxattr(path.constData(), name.constData(), value.data(), size_t(value.size()));
        if (got >= 0) {
            value.resize(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// Attributes a new file may get from its folder (a default ACL, a label) that the old one had
// not: they go, so that the new file is no more open than the old one was.
bool inherited(const QByteArray& name) {
    return name == "system.posix_acl_access" || name == "system.posix_acl_default" ||
           name.startsWith("user.");
}

// *touched: an attribute of `to` was set or removed (an ACL among them moves the mode).
void carryAttributes(const QByteArray& from, const QByteArray& to, Lost* lost, bool* touched) {
    const QList<QByteArray> names = attributeNames(from);
    for (const QByteArray& name : names) {
        QByteArray value, present;
        if (!attributeValue(from, name, value))
            continue;
        if (attributeValue(to, name, present) && present == value)
            continue;
        *touched = true;
        if (::lsetxattr(to.constData(), name.constData(), value.constData(), size_t(value.size()), 0) != 0 &&
            lost)
            lost->add(QStringLiteral("the extended attribute \"%1\" (%2)")
                          .arg(QString::fromLocal8Bit(name), PathBytes::errorText(errno)));
    }
    for (const QByteArray& name : attributeNames(to)) {
        if (names.contains(name) || !inherited(name))
            continue;
        *touched = true;
        if (::lremovexattr(to.constData(), name.constData()) != 0 && errno != ENODATA && lost)
            lost->add(QStringLiteral("the extended attribute \"%1\" could not be removed (%2)")
                          .arg(QString::fromLocal8Bit(name), PathBytes::errorText(errno)));
    }
}

// The owner and group first: a change of owner clears the set-id bits, and an ACL means what
// it means for the right owner. known: a look at `to` the caller made, or null. *touched: a change
// of owner or group was tried. *ownerKept, *groupKept: `to` has them as `from` has.
void carryOwner(const struct stat& old, const QByteArray& to, const struct stat* known, Lost* lost,
                bool* touched, bool* ownerKept, bool* groupKept) {
    struct stat now;
    if (known)
        now = *known;
    else if (::lstat(to.constData(), &now) != 0)
        return;
    *ownerKept = now.st_uid == old.st_uid;
    *groupKept = now.st_gid == old.st_gid;
    if (*ownerKept && *groupKept)
        return;
    *touched = true;
    if (::lchown(to.constData(), old.st_uid, old.st_gid) == 0) {
        *ownerKept = *groupKept = true;
        return;
    }
    // Only an administrator gives a file away; the group may still be one of ours.
    if (!*ownerKept && lost)
        lost->add(QStringLiteral("the owner \"%1\"").arg(userName(old.st_uid)));
    if (*groupKept)
        return;
    if (::lchown(to.constData(), uid_t(-1), old.st_gid) == 0) {
        *groupKept = true;
    } else if (lost) {
        lost->add(errno == EPERM ? QStringLiteral("the group \"%1\" (this user is not a member of it)")
                                       .arg(groupName(old.st_gid))
                                 : QStringLiteral("the group \"%1\" (%2)")
                                       .arg(groupName(old.st_gid), PathBytes::errorText(errno)));
    }
}

// Last: after the ACL, which sets the group bits from its mask. known: a look at `to` that nothing
// changed since, or null; where it has the mode already, nothing is changed. Answers whether the
// mode was set; *after is the look that checks it, where *looked. A group that could not be kept
// gets no more than all others: the new file is never readable by more people than the old one.
bool carryMode(const struct stat& old, const QByteArray& to, const struct stat* known, bool ownerKept,
               bool groupKept, Lost* lost, struct stat* after, bool* looked) {
    mode_t mode = old.st_mode & 07777;
    if (!ownerKept)
        mode &= ~mode_t(S_ISUID);
    if (!groupKept)
        mode = (mode & ~mode_t(S_IRWXG | S_ISGID)) | ((mode & S_IRWXO) << 3);
    if (known && (known->st_mode & 07777) == mode)
        return false;
    const bool set = ::chmod(to.constData(), mode) == 0;
    *looked = set && ::stat(to.constData(), after) == 0;
    if (!*looked || (after->st_mode & 07777) != mode) {
        if (lost)
            lost->add(QStringLiteral("the mode %1")
                          .arg(QString::number(mode, 8).rightJustified(4, QLatin1Char('0'))));
    }
    return set;
}

} // namespace

QString userName(unsigned uid) {
    const passwd* p = ::getpwuid(uid_t(uid));
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

void Lost::add(const QString& what) {
    if (!items.contains(what))
        items << what;
}

bool carry(const QString& from, const QString& to, Lost* lost, struct stat* toLook, bool* toLooked) {
    const QByteArray f = PathBytes::encode(from);
    const QByteArray t = PathBytes::encode(to);
    struct stat old;
    if (::lstat(f.constData(), &old) != 0)
        return false;
    const struct stat* known = toLook && toLooked && *toLooked ? toLook : nullptr;
    // What changes `to` makes the caller's look at it stale: one made since takes its place.
    bool touched = false;
    bool ownerKept = true, groupKept = true;
    carryOwner(old, t, known, lost, &touched, &ownerKept, &groupKept);
    if (!S_ISLNK(old.st_mode)) {
        carryAttributes(f, t, lost, &touched);
        bool looked = false;
        struct stat after;
        if (carryMode(old, t, touched ? nullptr : known, ownerKept, groupKept, lost, &after, &looked)) {
            touched = !looked;
            if (looked && toLook)
                *toLook = after;
        }
    }
    if (touched && toLooked)
        *toLooked = false;
    return true;
}

bool copy(const QString& from, const QString& to, Lost* lost) {
    const QByteArray f = PathBytes::encode(from);
    const QByteArray t = PathBytes::encode(to);
    struct stat old;
    if (::lstat(f.constData(), &old) != 0)
        return false;
    const timespec times[2] = {old.st_atim, old.st_mtim};
    if (S_ISLNK(old.st_mode)) {
        ::unlink(t.constData());
        if (::symlink(PathBytes::encode(linkText(from)).constData(), t.constData()) != 0)
            return false;
        carry(from, to, lost);
        ::utimensat(AT_FDCWD, t.constData(), times, AT_SYMLINK_NOFOLLOW);
        return true;
    }
    QFile in;
    if (!PathBytes::openForReading(in, from))
        return false;
    QByteArray bytes;
    if (!PathBytes::readAll(in.handle(), &bytes))
        return false;
    const int fd = ::open(t.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (!PathBytes::writeAll(fd, bytes.constData(), bytes.size())) {
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0)
        return false;
    carry(from, to, lost);
    ::utimensat(AT_FDCWD, t.constData(), times, AT_SYMLINK_NOFOLLOW);
    return true;
}

bool link(const QString& from, const QString& to) {
    const QByteArray f = PathBytes::encode(from);
    const QByteArray t = PathBytes::encode(to);
    if (linkHook())
        return linkHook()(f.constData(), t.constData()) == 0;
    return ::link(f.constData(), t.constData()) == 0;
}

void setLinkHook(std::function<int(const char*, const char*)> hook) {
    linkHook() = std::move(hook);
}

QString linkText(const QString& path) {
    const QByteArray p = PathBytes::encode(path);
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(p.constData(), text.data(), size_t(text.size()));
    if (n < 0)
        return {};
    text.truncate(n);
    return PathBytes::decode(text);
}

bool isLink(const QString& path) {
    struct stat st;
    return ::lstat(PathBytes::encode(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QString linkTarget(const QString& path) {
    QString p = QFileInfo(path).absoluteFilePath();
    // As many links as the system follows.
    for (int i = 0; i < 40 && isLink(p); ++i) {
        const QString text = linkText(p);
        p = QDir::cleanPath(
            QDir::isAbsolutePath(text) ? text : QFileInfo(p).absolutePath() + QLatin1Char('/') + text);
    }
    return p;
}

} // namespace FileAttributes
