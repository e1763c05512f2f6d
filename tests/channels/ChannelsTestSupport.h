#pragma once
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <functional>

#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "channels/BouquetsModule.h"
#include "channels/ChannelContext.h"
#include "core/ChannelFiles.h"
#include "channels/ChannelsHost.h"
#include "channels/FileAttributes.h"
#include "channels/FolderSwap.h"
#include "platform/sys/FolderWalk.h"
#include "channels/ServiceModul.h"
#include "receiver/Dreambox.h"
#include "support/ChildProcess.h"
#include "support/QtPrinting.h"

// A child could not set up what it needs here (no mount namespace, no other user).
constexpr int kCannotHere = 77;

// Items by their names' bytes, as the file system holds them (a folder with no bytes): no
// decoding in between, so that a name that is not UTF-8 is one like any other.
using RawFiles = QMap<QByteArray, QByteArray>;

inline RawFiles rawFilesOf(const QByteArray& folder) {
    RawFiles out;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return out;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        QByteArray bytes;
        if (FILE* f = std::fopen((folder + "/" + name).constData(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                bytes.append(buffer, qsizetype(n));
            std::fclose(f);
        }
        out.insert(name, bytes);
    }
    ::closedir(dir);
    return out;
}
inline RawFiles rawFilesOf(const QString& folder) {
    return rawFilesOf(QFile::encodeName(folder));
}

// Writes (or, with append, adds to) the file of a raw path.
inline bool writeRawFile(const QByteArray& path, const QByteArray& bytes, bool append = false) {
    FILE* f = std::fopen(path.constData(), append ? "ab" : "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
    return std::fclose(f) == 0 && ok;
}

// Writes files (name -> bytes) into folder, made where missing.
inline bool writeRawFiles(const QString& folder, const RawFiles& files) {
    QDir().mkpath(folder);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!writeRawFile(QFile::encodeName(folder) + "/" + it.key(), it.value()))
            return false;
    }
    return true;
}

// The edit of the save tests: a service renamed, a channel added to every bouquet, the TV bouquet
// "Last Scanned" removed (its file goes once the new set is in place).
// Saves folder in a child process killed at the nth step `at` counted from the step that writes
// the save's record (that one included). What inChild() answers (-1: killed).
inline int saveKilledAfterRecord(const QString& folder, FolderSwap::Step at, int nth) {
    return inChild([folder, at, nth] {
        bool recorded = false;
        int seen = 0;
        FolderSwap::setStepHook([&](FolderSwap::Step step) {
            recorded = recorded || step == FolderSwap::Step::Record;
            if (recorded && step == at && ++seen == nth)
                std::raise(SIGKILL);
            return true;
        });
        return BouquetsModule::SaveUserSettings(folder) ? 0 : 1;
    });
}

// Saves folder in a child process killed as the first file of the save's record takes its
// name: a whole record and every temporary stay. What inChild() answers (-1: killed).
inline int saveKilledAtFirstRename(const QString& folder) {
    return saveKilledAfterRecord(folder, FolderSwap::Step::FileInPlace, 1);
}

inline void editEveryBouquet() {
    ServiceModul::state().myServices.first()->Name = "Renamed";
    auto& box = Dreambox::state();
    for (auto* list : {&box.UserTvBouquet, &box.UserRadioBouquet}) {
        for (const auto& b : *list) {
            auto e = std::make_shared<Bouquet>();
            e->Service = "1:0:1:6D66:437:1:C00000:0:0:0:";
            b->Channels.append(e);
        }
    }
    box.UserTvBouquet.removeIf([](const auto& b) { return b->Name == "Last Scanned"; });
}

// Records what the channel database shows and asks.
class RecordingHost : public ChannelsHost {
public:
    QStringList infos;
    QStringList sheets;
    QStringList messages;
    int satellitesAnswer = 1;
    int satellitesAsked = 0;
    bool tvDown = false;
    bool radioDown = false;
    QStringList calls;

    void showInfo(const QString& text, bool asSheet) override { (asSheet ? sheets : infos).append(text); }
    void closeInfo() override { calls.append(QStringLiteral("closeInfo")); }
    void showMessage(const QString& text) override { messages.append(text); }
    int askSatellitesXmlBehavior() override {
        ++satellitesAsked;
        return satellitesAnswer;
    }
    void setSatelliteButton(const QString& caption) override {
        calls.append(QStringLiteral("satellites:") + caption);
    }
    bool userTvViewDown() override { return tvDown; }
    bool userRadioViewDown() override { return radioDown; }
    void putUserTvBouquetsInListbox() override { calls.append(QStringLiteral("tvList")); }
    void putUserRadioBouquetsInListbox() override { calls.append(QStringLiteral("radioList")); }
    void settingsFolderOpened(const QString& name) override {
        calls.append(QStringLiteral("opened:") + name);
    }
};

// Fresh channel model, receiver and host for every test.
class ChannelsTest : public ::testing::Test {
protected:
    RecordingHost host;
    QTemporaryDir tmp;

    void SetUp() override {
        Dreambox::reset();
        ServiceModul::reset();
        BouquetsModule::reset();
        ChannelContext::resetOverrides();
        ChannelContext::overrides().builtInSatellitesXml = QString();
        ChannelContext::overrides().urlTextFromBox = [](const QString&, int) { return QString(); };
        BouquetsModule::setHost(&host);
        setGeneration("enigma2");
    }
    void TearDown() override {
        // The hooks tests put into saves never outlive their test.
        FolderSwap::setStepHook({});
        FolderSwap::setReadFaultHook({});
        FileAttributes::setLinkHook({});
        // Names Qt cannot spell, which QTemporaryDir would leave behind, go too.
        FolderWalk::removeTree(tmp.path());
        BouquetsModule::setHost(nullptr);
        ChannelContext::resetOverrides();
        Dreambox::reset();
        ServiceModul::reset();
        BouquetsModule::reset();
    }

    static void setGeneration(const char* os) { Dreambox::state().BoxOS = QString::fromLatin1(os); }

    // A model and host as a new test has them, for a second open in the same test.
    void freshModel() {
        Dreambox::reset();
        ServiceModul::reset();
        BouquetsModule::reset();
        BouquetsModule::setHost(&host);
        setGeneration("enigma2");
        host.sheets.clear();
        host.messages.clear();
    }

    // Satellites from satellites.xml, the built-in copy being that of a real set.
    static void useRealSatellites() {
        ChannelContext::overrides().useSatXml = true;
        QString builtIn;
        ChannelFiles::readText(fixtures() + "/e2-3360/satellites.xml", builtIn);
        ChannelContext::overrides().builtInSatellitesXml = builtIn;
    }

    QString path(const QString& name) const { return tmp.filePath(name); }

    static void writeBytes(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readBytes(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }
    // A folder inside tmp with the given files.
    QString makeFolder(const QString& name, const QList<QPair<QString, QByteArray>>& files) {
        const QString folder = path(name);
        QDir().mkpath(folder);
        for (const auto& f : files)
            writeBytes(folder + "/" + f.first, f.second);
        return folder;
    }
    static QString fixtures() { return QStringLiteral(FIXTURES_DIR) + "/settings"; }
    // The files of a folder (hidden ones too) with their bytes.
    static QMap<QString, QByteArray> filesOf(const QString& folder) {
        QMap<QString, QByteArray> out;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            out.insert(name, readBytes(folder + "/" + name));
        return out;
    }
    // The receiver's own set, copied to "copy" with a satellites.xml of one satellite, opened.
    void openSetWithOwnSatellites() {
        const QString copy = copySet(fixtures() + "/e2-3360", path("copy"));
        writeBytes(copy + "/satellites.xml",
                   "<satellites><sat name=\"x\" flags=\"0\" position=\"192\"/></satellites>\n");
        BouquetsModule::OpenSettingsFolder(copy, false);
        ASSERT_FALSE(Dreambox::state().UserTvBouquet.isEmpty())
            << "settings fixture not found under " << fixtures().toStdString();
    }
    // A writable copy of a settings set (the files of from) in to.
    static QString copySet(const QString& from, const QString& to) {
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList(QDir::Files)) {
            QFile::copy(from + "/" + name, to + "/" + name);
            QFile::setPermissions(to + "/" + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        return to;
    }
};
