#pragma once
// A settings folder of 50,000 services and 300 bouquets for the benchmarks, made from the
// real settings sets: their services repeated under new service ids, every service in one
// bouquet, each bouquet headed by a marker.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/ChannelFiles.h"

namespace BigSettings {

inline constexpr int kServices = 50000;
inline constexpr int kBouquets = 300;

inline QString readFile(const QString& path) {
    QString text;
    if (!ChannelFiles::readText(path, text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return text;
}

// Every file of folder and the folder itself on disk, as a user's settings folder is when it is
// opened: what making it left in memory to be written back is no cost of the first round's save
// (it flushes the files it keeps) that the rounds after it do not pay. The write-back of every file
// is begun first and waited for after, on a few threads.
inline void flushToDisk(const QString& folder) {
    std::vector<int> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        const int fd = ::open(QFile::encodeName(folder + "/" + name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(name));
            std::exit(1);
        }
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        files.push_back(fd);
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const auto flush = [&] {
        for (size_t i = next++; i < files.size(); i = next++) {
            if (::fsync(files[i]) != 0)
                failed = true;
            ::close(files[i]);
        }
    };
    std::vector<std::thread> threads;
    for (size_t t = 1; t < std::min<size_t>(8, files.size()); ++t)
        threads.emplace_back(flush);
    flush();
    for (std::thread& t : threads)
        t.join();
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (failed || dir < 0 || ::fsync(dir) != 0) {
        std::fprintf(stderr, "cannot flush %s to disk\n", qPrintable(folder));
        std::exit(1);
    }
    ::close(dir);
}

struct Service {
    QStringList key;
    QString name;
    QString data;
};

// The services of a real lamedb, with the transponders section.
inline QList<Service> servicesOf(const QString& lamedb, QString* transponders) {
    const QString text = QString(lamedb).replace("\r\n", "\n");
    const qsizetype t = text.indexOf("\ntransponders\n");
    const qsizetype e = text.indexOf("\nend\n");
    if (transponders && transponders->isEmpty())
        *transponders = text.mid(t + 14, e - t - 14);
    const qsizetype s = text.indexOf("\nservices\n");
    const QStringList lines = text.mid(s + 10).split('\n');
    QList<Service> out;
    for (qsizetype i = 0; i + 2 < lines.size() && lines.at(i) != "end"; i += 3)
        out.append({lines.at(i).split(':'), lines.at(i + 1), lines.at(i + 2)});
    return out;
}

// A folder of `services` services (the real ones, repeated under new service ids) and
// `bouquets` TV bouquets holding every service once, each headed by a marker.
inline void makeFolder(const QString& folder, const QString& fixtures, int services = kServices,
                       int bouquets = kBouquets) {
    QString transponders;
    QList<Service> real = servicesOf(readFile(fixtures + "/e2-3360/lamedb"), &transponders);
    real += servicesOf(readFile(fixtures + "/e2-4253-crlf/lamedb"), &transponders);
    QString lamedb = "eDVB services /4/\ntransponders\n" + transponders + "\nend\nservices\n";
    QStringList refs;
    for (int i = 0; i < services; ++i) {
        Service s = real.at(i % real.size());
        s.key[0] = QString::number(0x10000 + i, 16);
        lamedb += s.key.join(':') + '\n' + s.name + '\n' + s.data + '\n';
        // As receivers write them: hexadecimal without leading zeros.
        auto hex = [&s](int field) {
            return QString::number(s.key.value(field).toUInt(nullptr, 16), 16).toUpper();
        };
        refs << QStringLiteral("1:0:%1:%2:%3:%4:%5:0:0:0:")
                    .arg(QString::number(s.key.value(4).toInt(), 16).toUpper(), hex(0), hex(2), hex(3),
                         hex(1));
    }
    lamedb += "end\nHave a lot of bugs!\n";
    auto write = [&folder](const QString& name, const QString& text) {
        QFile f(folder + "/" + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            std::exit(1);
        }
    };
    QDir().mkpath(folder);
    write("lamedb", lamedb);
    write("satellites.xml", readFile(fixtures + "/e2-3360/satellites.xml"));
    QString index = "#NAME User - bouquets (TV)\n";
    const int perBouquet = services / bouquets + 1;
    for (int b = 0; b < bouquets; ++b) {
        const QString file = QStringLiteral("userbouquet.b%1.tv").arg(b);
        index += "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + file + "\" ORDER BY bouquet\n";
        QString text =
            QStringLiteral("#NAME Bouquet %1\n#SERVICE 1:64:%2:0:0:0:0:0:0:0:\n#DESCRIPTION --- %1 ---\n")
                .arg(b)
                .arg(b, 0, 16);
        for (int i = b * perBouquet; i < qMin(services, (b + 1) * perBouquet); ++i)
            text += "#SERVICE " + refs.at(i) + '\n';
        write(file, text);
    }
    write("bouquets.tv", index);
    write("bouquets.radio", "#NAME User - bouquets (Radio)\n");
    flushToDisk(folder);
}

// The folder's TV index with every bouquet file's name in capitals.
inline void capitaliseIndex(const QString& folder) {
    QFile index(folder + "/bouquets.tv");
    if (!index.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(index.fileName()));
        std::exit(1);
    }
    QByteArray text = index.readAll();
    index.close();
    text.replace("\"userbouquet.", "\"USERBOUQUET.").replace(".tv\"", ".TV\"");
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate) || index.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(index.fileName()));
        std::exit(1);
    }
    index.close();
    flushToDisk(folder);
}

// A private preferences and temp folder inside home for the run; before the application
// object exists.
inline void usePrivateFolders(const QTemporaryDir& home) {
    qputenv("VELTRANO_CONFIG_DIR", (home.path() + "/config").toUtf8());
    qputenv("VELTRANO_TEMP_ROOT", (home.path() + "/tmp").toUtf8());
}

// The folder of settings sets a benchmark's first argument names (default: the repository's).
inline QString fixturesOf(int argc, char** argv) {
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(FIXTURES_DIR "/settings");
}

// The rounds a benchmark's second argument asks for (default: rounds).
inline int roundsOf(int argc, char** argv, int rounds) {
    return argc > 2 ? std::max(1, std::atoi(argv[2])) : rounds;
}

// The folder, made in home from the settings sets of the first argument (default: the
// repository's fixtures).
inline QString makeFolderIn(const QTemporaryDir& home, int argc, char** argv) {
    const QString fixtures = fixturesOf(argc, argv);
    const QString folder = home.path() + "/set";
    QDir().mkpath(folder);
    // Made by a child process, so that the first round starts as a program that has just
    // opened does: with a fresh heap, not one full of what making the folder left behind.
    const pid_t maker = fork();
    if (maker == 0) {
        makeFolder(folder, fixtures);
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    if (maker < 0 || waitpid(maker, &status, 0) != maker || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "could not make the settings folder\n");
        std::exit(1);
    }
    return folder;
}

} // namespace BigSettings
