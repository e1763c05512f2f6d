#pragma once
// What the tests of the journal of two-rename folder swaps share: a config folder of the test's own,
// the trees they compare, a save of a new frame without the one-step swap, a save in a child (another
// copy of the program) held at a step, and entries written as a hand would write them.
#include "channels/FolderBuild.h"
#include "channels/FolderSwap.h"
#include "platform/sys/PathBytes.h"
#include "support/ChildProcess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace SwapJournalCases {

using Tree = QMap<QString, QByteArray>;

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The folder made (with its parents) holding file with bytes.
inline bool folderWith(const QString& folder, const QString& file, const QByteArray& bytes) {
    return QDir().mkpath(folder) && writeBytes(folder + "/" + file, bytes);
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
}

// Every item under folder (hidden ones too), folders as "NAME/", links by their text, files by
// their bytes.
inline Tree treeOf(const QString& folder, const QString& under = QString()) {
    Tree out;
    for (const QString& name : PathBytes::list(folder)) {
        const QString path = folder + "/" + name;
        const QString key = under + name;
        struct stat st;
        if (!PathBytes::linkStat(path, &st))
            out.insert(key, "<gone>");
        else if (S_ISLNK(st.st_mode))
            out.insert(key, "-> " + QFile::symLinkTarget(path).toUtf8());
        else if (S_ISDIR(st.st_mode)) {
            out.insert(key + "/", "");
            out.insert(treeOf(path, key + "/"));
        } else
            out.insert(key, PathBytes::readIfThere(path).value_or("<unread>"));
    }
    return out;
}

// The new frame ("frame.png") built over place without the one-step swap; step sees each step of
// the swap and fails it by false. 0 once in place (*error: what the save told), 2 not begun, 3 not
// finished.
inline int saveNewFrame(const QString& place, const std::function<bool(FolderSwap::Step)>& step,
                        QString* error = nullptr) {
    FolderSwap::setStepHook(
        [&](FolderSwap::Step s) { return (!step || step(s)) && s != FolderSwap::Step::Exchange; });
    FolderBuild build;
    QString why;
    int code = 0;
    const QString frame = build.begin(place, &why) ? build.built() + "/frame.png" : QString();
    const int fd = frame.isEmpty() ? -1 : PathBytes::openPrivate(frame, O_WRONLY | O_CREAT | O_TRUNC);
    const bool written = fd >= 0 && PathBytes::writeAll(fd, "new frame", 9);
    if (fd >= 0)
        ::close(fd);
    if (!written)
        code = 2;
    else if (!build.finish(&why))
        code = 3;
    FolderSwap::setStepHook(nullptr);
    if (error)
        *error = why;
    return code;
}

// A child (another copy of the program) that runs body and stands where body calls hold() until
// end() lets it on.
class HeldChild {
public:
    using Body = std::function<int(const std::function<void()>& hold)>;
    explicit HeldChild(const Body& body) {
        if (::pipe(m_reached) != 0 || ::pipe(m_goOn) != 0)
            return;
        std::fflush(nullptr);
        QThreadPool::globalInstance()->waitForDone();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_reached[0]);
            ::close(m_goOn[1]);
            const int code = body([this] {
                char c = 1;
                if (::write(m_reached[1], &c, 1) != 1 || ::read(m_goOn[0], &c, 1) != 1)
                    ::_exit(4);
            });
            std::fflush(nullptr);
            ::_exit(code);
        }
        ::close(m_reached[1]);
        ::close(m_goOn[0]);
        char c = 0;
        m_stopped = m_pid > 0 && ::read(m_reached[0], &c, 1) == 1;
    }
    // A save in a child that stands once its old folder is aside: 0 once it put its folder in place.
    static HeldChild savingAside(const std::function<bool()>& save) {
        return HeldChild([save](const std::function<void()>& hold) {
            FolderSwap::setStepHook([&](FolderSwap::Step s) {
                if (s == FolderSwap::Step::OldAside)
                    hold();
                return s != FolderSwap::Step::Exchange;
            });
            return save() ? 0 : 3;
        });
    }
    HeldChild(const HeldChild&) = delete;
    HeldChild& operator=(const HeldChild&) = delete;
    ~HeldChild() { end(); }
    // Whether the child stands where it holds.
    bool stopped() const { return m_stopped; }
    // Lets the child on; its exit code (-1: killed, or it did not end).
    int end() {
        if (m_pid <= 0)
            return -1;
        char c = 1;
        [[maybe_unused]] const ssize_t sent = ::write(m_goOn[1], &c, 1);
        ::close(m_goOn[1]);
        ::close(m_reached[0]);
        const int code = exitCodeOf(m_pid);
        m_pid = 0;
        return code;
    }

private:
    int m_reached[2] = {-1, -1};
    int m_goOn[2] = {-1, -1};
    pid_t m_pid = 0;
    bool m_stopped = false;
};

// An entry of the given form ("veltrano swap N") for path, as a hand would write it: no swap of
// this program noted it. From form 2 on it also names the old folder's place aside by its suffix.
inline QByteArray handMadeEntry(const QByteArray& path, int form, const QByteArray& asideSuffix) {
    QByteArray bytes = "veltrano swap " + QByteArray::number(form) + "\n";
    char size[4];
    qToBigEndian<quint32>(quint32(path.size()), size);
    bytes.append(size, 4);
    bytes.append(path);
    if (form >= 2)
        bytes.append(asideSuffix);
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    return bytes;
}

// A test with a config folder of its own ("config" in dir), the one before put back at its end.
class ConfigFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedConfig = qgetenv("VELTRANO_CONFIG_DIR");
        useConfig(dir.filePath("config"));
    }
    void TearDown() override { qputenv("VELTRANO_CONFIG_DIR", savedConfig); }
    static void useConfig(const QString& path) { qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(path)); }

    QTemporaryDir dir;
    QByteArray savedConfig;
};

} // namespace SwapJournalCases
