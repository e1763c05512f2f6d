#pragma once
// A clean application shell for each test: empty preference store, fresh module states, no
// window, and every dialog and outside call recorded instead of shown or made.
#include "app/App.h"
#include "app/AppDeps.h"
#include "app/AppMainWindow.h"
#include "core/QuarnPrefs.h"
#include "app/cAutoUpdate.h"
#include "InstalledHooks.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Folders the program makes in the home folder (its movie folder) go to a private one.
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QFile::remove(prefFile());
        installed.emplace();
        prepare();
    }

    void prepare() {
        messages.clear();
        asked.clear();
        fatal.clear();
        receiverCalls.clear();
        opened.clear();
        revealed.clear();
        mails.clear();
        QuarnPrefs::reset();
        QuarnPrefs::state().optionKeyHeld = [] { return false; };
        QuarnPrefs::state().controlCommandHeld = [] { return false; };
        QuarnPrefs::state().showMessage = [this](const QString& m) { messages << m; };
        Globals::reset();
        Dreambox::reset();
        AppMainWindow::reset();
        mAutoUpdate::reset();
        cAutoUpdate::hooks() = cAutoUpdate::Hooks();
        AppDeps::hooks() = AppDeps::Hooks();
        AppDeps::hooks().askYesNo = [this](const QString& m) {
            asked << m;
            return answerYes;
        };
        AppDeps::hooks().askThree = [this](const QString& m) {
            asked << m;
            return threeWayAnswer;
        };
        AppDeps::hooks().showMessage = [this](const QString& m) { messages << m; };
        AppDeps::hooks().fatalError = [this](const QString& what) {
            fatal << what;
            return true;
        };
        AppDeps::hooks().ping = [](const QString&, int) { return false; };
        AppDeps::hooks().checkVlc = [] { return true; };
        AppDeps::hooks().receiverCall = [this](const QString& what) {
            receiverCalls << what;
            return false;
        };
        qunsetenv("VELTRANO_BUNDLE_NAME");
        app = std::make_unique<App>();
        app->hooks.shiftHeld = [this] { return shiftHeld; };
        app->hooks.optionHeld = [this] { return optionHeld; };
        app->hooks.shiftControlHeld = [this] { return shiftControlHeld; };
        app->hooks.openUrl = [this](const QString& url) { opened << url; };
        app->hooks.openFile = [this](const QString& path) { opened << path; };
        app->hooks.revealFile = [this](const QString& path) { revealed << path; };
        app->hooks.openMail = [this](const QString& to, const QString& subject, const QString& body) {
            mails << QStringList{to, subject, body};
        };
        app->hooks.chooseLogFile = [this] { return logFileChoice; };
    }

    void TearDown() override {
        shutdown();
        qputenv("HOME", savedHome);
    }

    void shutdown() {
        ReceiverQueue::waitForIdle();
        app.reset();
        AppMainWindow::reset();
        if (installed)
            installed->restore();
        AppDeps::hooks() = AppDeps::Hooks();
        cAutoUpdate::hooks() = cAutoUpdate::Hooks();
        Globals::reset();
        Dreambox::reset();
        QuarnPrefs::reset();
        qunsetenv("VELTRANO_BUNDLE_NAME");
    }

    static QString prefFile() { return QDir(QuarnPrefs::PrefFolder()).filePath("Veltrano3.pref"); }

    // A new run of the program: everything in memory is forgotten, the file stays.
    void restart() {
        shutdown();
        prepare();
    }

    QTemporaryDir home;
    QByteArray savedHome;
    std::optional<InstalledHooks> installed;
    std::unique_ptr<App> app;
    QStringList messages, asked, fatal, receiverCalls, opened, revealed;
    QList<QStringList> mails;
    bool answerYes = false;
    int threeWayAnswer = 1;
    bool shiftHeld = false, optionHeld = false, shiftControlHeld = false;
    QString logFileChoice;
};
