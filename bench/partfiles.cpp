// The part files the FTP engine remembers (uploads whose removal did not reach the receiver), at
// 1,000 and 4,000, against the receiver emulator on loopback: an upload queue that leaves one per
// file (the emulator refuses each upload and cuts each removal that follows, so every next upload
// logs in again), and the next login, which finds each part file still as it was left and removes
// it. No bar is given: the figures are shown, also per file, where a cost that grows faster than
// the count of files shows.
//   bench_partfiles [rounds]
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "support/Figures.h"

#include "platform/ftp/FTPSocket.h"
#include "support/FakeBox.h"

namespace {

const QString kFolder = QStringLiteral("/tmp/parts");

// Runs the event loop until done (10 minutes at most).
void waitFor(const std::function<bool()>& done, const char* what) {
    const QDeadlineTimer deadline(600000);
    while (!done()) {
        if (deadline.hasExpired())
            Bench::fail("no end in sight:", what);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

struct Login {
    Login(const FakeBox& box) {
        QObject::connect(&socket, &FTPSocket::LoggedIn, [this] { loggedIn = true; });
        QObject::connect(&socket, &FTPSocket::QueueCompleted,
                         [this](const FTPQueuePtr& q) { completed = q; });
        socket.Login("127.0.0.1", box.ftpPort(), box.options().user, box.options().password);
        waitFor([this] { return loggedIn; }, "login");
    }
    FTPSocket socket;
    bool loggedIn = false;
    FTPQueuePtr completed;
};

int partFilesOnBox(const FakeBox& box) {
    int n = 0;
    for (const QString& name : QDir(box.rootPath(kFolder)).entryList(QDir::Files | QDir::Hidden))
        n += name.endsWith(QLatin1String(".part")) ? 1 : 0;
    return n;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 3;
    QTemporaryDir dir;
    if (!dir.isValid())
        Bench::fail("no temporary folder");
    const QString until = dir.filePath("deletions-pass");
    FakeBox::Options options;
    options.extraArgs = {"--ftp-refuse-stor", kFolder + "/*",         "--ftp-cut-dele",
                         kFolder + "/*",      "--ftp-cut-dele-until", until};
    FakeBox box(options);
    if (!box.started())
        Bench::fail("the emulator did not start:", box.errorString());
    const QString local = dir.filePath("settings.conf");
    {
        QFile f(local);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(1024, 's')) != 1024)
            Bench::fail("could not write", local);
    }

    for (const int files : {1000, 4000}) {
        Bench::Figure remembering =
            Bench::Figure::shown(QStringLiteral("upload queue leaving %1 part files").arg(files), "ms");
        Bench::Figure rememberingEach =
            Bench::Figure::shown(QStringLiteral("  the same, per file (%1)").arg(files), "ms");
        Bench::Figure removing =
            Bench::Figure::shown(QStringLiteral("login removing %1 part files").arg(files), "ms");
        Bench::Figure removingEach =
            Bench::Figure::shown(QStringLiteral("  the same, per file (%1)").arg(files), "ms");
        for (int r = 0; r < Bench::rounds(wanted); ++r) {
            QFile::remove(until);
            QDir(box.rootPath(kFolder)).removeRecursively();
            QDir().mkpath(box.rootPath(kFolder));
            const qsizetype storsBefore = box.ftpArguments("STOR").size();

            auto queue = std::make_shared<FTPQueue>();
            queue->UploadsViaPartFile = true;
            queue->StopOnError = false;
            for (int i = 0; i < files; ++i)
                queue->UploadFile(
                    local, QStringLiteral("%1/settings-%2.conf").arg(kFolder).arg(i, 5, 10, QChar('0')));
            {
                Login login(box);
                QElapsedTimer t;
                t.start();
                if (!login.socket.Perform(queue))
                    Bench::fail("the queue did not start");
                waitFor([&] { return login.completed != nullptr; }, "upload queue");
                const double ms = t.nsecsElapsed() / 1e6;
                if (queue->Errors().size() != files)
                    Bench::fail("not every upload was refused:", QString::number(queue->Errors().size()));
                remembering.add(ms);
                rememberingEach.add(ms / files);
            }

            // The part files as the refused uploads would have left them (empty), so that the login
            // finds each one and removes it.
            const QStringList stored = box.ftpArguments("STOR").mid(storsBefore);
            if (stored.size() != files)
                Bench::fail("uploads sent:", QString::number(stored.size()));
            for (const QString& part : stored) {
                QFile f(box.rootPath(part));
                if (!f.open(QIODevice::WriteOnly))
                    Bench::fail("could not write", f.fileName());
            }
            {
                QFile f(until);
                if (!f.open(QIODevice::WriteOnly))
                    Bench::fail("could not write", until);
            }
            QElapsedTimer t;
            t.start();
            Login login(box);
            const double ms = t.nsecsElapsed() / 1e6;
            if (const int left = partFilesOnBox(box); left != 0)
                Bench::fail("part files left after the login:", QString::number(left));
            removing.add(ms);
            removingEach.add(ms / files);
            std::printf("  round %d, %d files: queue %.0f ms, login %.0f ms\n", r + 1, files,
                        remembering.rounds.last(), ms);
            std::fflush(stdout);
        }
        remembering.print();
        rememberingEach.print();
        removing.print();
        removingEach.print();
    }
    return 0;
}
