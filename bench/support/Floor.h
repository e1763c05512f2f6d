#pragma once
// What the machine itself costs for a settings step done plainly, measured in the same run: a
// bar on the ratio to it holds on a machine where processes start, pages fault and disks flush
// slower or faster than here. The floor of a folder's save is reading every file of the folder
// and writing it back, each file flushed to disk; that of a whole process, starting one that
// does nothing and letting it exit.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Floor {

// Milliseconds to read every file of folder and write each into a new folder beside it, every
// file flushed to disk (the flushes issued together, as any careful writer of many files issues
// them) and the new folder too. The copy is removed afterwards, outside the time.
inline double folderIo(const QString& folder) {
    const QString copy = folder + ".floor";
    QDir(copy).removeRecursively();
    QElapsedTimer timer;
    timer.start();
    if (!QDir().mkdir(copy)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(copy));
        std::exit(1);
    }
    std::vector<QByteArray> written;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile in(folder + "/" + name);
        QFile out(copy + "/" + name);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 ||
            !out.flush()) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(name));
            std::exit(1);
        }
        written.push_back(QFile::encodeName(out.fileName()));
    }
    std::atomic<size_t> next{0};
    auto flush = [&] {
        for (size_t i = next++; i < written.size(); i = next++) {
            const int fd = ::open(written[i].constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                ::fsync(fd);
                ::close(fd);
            }
        }
    };
    std::vector<std::thread> threads;
    for (size_t t = 1; t < std::min<size_t>(16, written.size()); ++t)
        threads.emplace_back(flush);
    flush();
    for (auto& t : threads)
        t.join();
    const int dir = ::open(QFile::encodeName(copy).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    QDir(copy).removeRecursively();
    return ms;
}

// measure() in a child process, forked from this one, so that its buffers fault in as those of
// a program that has just started do: the milliseconds it answers.
template <class F> double inChild(F measure) {
    int out[2];
    if (::pipe(out) != 0)
        std::exit(1);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const double ms = measure();
        const bool sent = ms >= 0 && ::write(out[1], &ms, sizeof ms) == ssize_t(sizeof ms);
        std::fflush(nullptr);
        ::_exit(sent ? 0 : 1);
    }
    ::close(out[1]);
    double ms = -1;
    const bool got = child > 0 && ::read(out[0], &ms, sizeof ms) == ssize_t(sizeof ms);
    ::close(out[0]);
    int status = 0;
    if (!got || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the measurement in a child process failed\n");
        std::exit(1);
    }
    return ms;
}

// folderIo() in a child process.
inline double folderIoInChild(const QString& folder) {
    return inChild([&folder] { return folderIo(folder); });
}

// The least of several measurements: what the machine can do when nothing else gets in the way.
template <class F> double best(int times, F measure) {
    double least = measure();
    for (int i = 1; i < times; ++i)
        least = std::min(least, measure());
    return least;
}

} // namespace Floor
