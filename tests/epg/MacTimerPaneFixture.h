#pragma once
// The EPG pane with its computer-side timer tab, a credential store the test looks into, and
// the timer editor's dialogs answered by the test.
#include "EpgPaneFixture.h"
#include "epg/MacTimerCredentials.h"
#include "epg/MacTimerStore.h"
#include "epg/MacTimers.h"
#include "epg/wEditMacTimer.h"
#include "receiver/StreamRuns.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"
#include "support/TestScript.h"

#include <QFile>
#include <QTemporaryDir>

// Holds passwords in memory; can hold its answers back like a store that answers later.
class FakeCredentials : public MacTimerCredentials {
public:
    void read(const QString& key, std::function<void(std::optional<QString>)> done) override {
        ++reads;
        std::optional<QString> answer;
        if (entries.contains(key))
            answer = entries.value(key);
        if (answerLater)
            waiting << [done, answer] { done(answer); };
        else
            done(answer);
    }
    void write(const QString& key, const QString& password) override {
        entries.insert(key, password);
        ++writes;
    }
    QString name() const override { return QStringLiteral("fake"); }
    void answerNow() {
        const auto all = waiting;
        waiting.clear();
        for (const auto& f : all)
            f();
    }

    QHash<QString, QString> entries;
    bool answerLater = false;
    QList<std::function<void()>> waiting;
    int reads = 0;
    int writes = 0;
};

class MacTimerPaneTest : public EpgPaneTest {
protected:
    void SetUp() override {
        EpgPaneTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        MacTimers::install();
        auto store = std::make_unique<FakeCredentials>();
        credentials = store.get();
        MacTimerCredentials::setStore(std::move(store));
        m_savedEditorHooks = wEditMacTimer::hooks();
        wEditMacTimer::Hooks& h = wEditMacTimer::hooks();
        h.showMessage = [this](const QString& text, QWidget*) { editorMessages << text; };
        h.askDescription = [this](const QString&, QWidget*) { return typed; };
        h.chooseFolder = [this](const QString&, QWidget*) { return folderChoice; };
        h.openFolder = [this](const QString& folder) { openedFolders << folder; };
        Globals::state().DefaultMacTimerTargetFolder = dir.path();
        keepAwakeStandIn();
    }
    void TearDown() override {
        if (wEditMacTimer* editor = wEditMacTimer::current())
            delete editor;
        VLCRuns::reset();
        StreamRuns::resetTimerRecordings();
        EpgPaneTest::TearDown();
        wEpgTimer::setMacTimerTabFactory(nullptr);
        MacTimerCredentials::setStore(nullptr);
        wEditMacTimer::hooks() = m_savedEditorHooks;
        QuarnPrefs::reset();
    }

    // Waiting timers keep the computer awake through a stand-in that holds like the real one
    // (which fails without a system bus).
    void keepAwakeStandIn() {
        QuarnPrefs::SetPref("SystemdInhibitPath",
                            TestScript::write(dir.filePath("inhibit.sh"), "exec cat\n"));
    }

    MacTimers* tab() const { return pane ? dynamic_cast<MacTimers*>(pane->macTimerTab()) : nullptr; }

    // A pane without a receiver behind it (the store and list need none).
    void openPaneAlone() {
        pane = new wEpgTimer;
        holdThePanesOwnPasses();
        pane->resize(633, 462);
        pane->show();
    }

    // A timer of the current receiver.
    std::shared_ptr<MacTimerClass> timerAt(const QDateTime& start, qint64 length, const QString& name,
                                           const QString& reference = kArd) {
        auto t = std::make_shared<MacTimerClass>();
        t->StartDate = start;
        t->EndDate = start.addSecs(length);
        t->EventName = name;
        t->ChannelName = "Das Erste";
        t->sRef = reference;
        return t;
    }

    // Puts events into the EPG list as its loads do; returns their rows.
    void showEvents(const QList<std::shared_ptr<EpgClass>>& events) {
        pane->lbEpg->DeleteAllRows();
        for (const auto& e : events) {
            pane->lbEpg->AddRow(e->Title);
            pane->lbEpg->setRowTag(pane->lbEpg->LastIndex(), QVariant::fromValue(e));
        }
    }
    static std::shared_ptr<EpgClass> event(const QString& title, qint64 start, qint32 duration,
                                           const QString& reference = kArd) {
        auto e = std::make_shared<EpgClass>();
        e->Title = title;
        e->Start = qint32(start);
        e->Duration = duration;
        e->Service = reference;
        e->ServiceName = "Das Erste";
        return e;
    }

    wEditMacTimer* waitForMacTimerEditor() {
        EXPECT_TRUE(
            waitUntil([] { return wEditMacTimer::current() && wEditMacTimer::current()->isVisible(); }));
        return wEditMacTimer::current();
    }

    QTemporaryDir dir;
    FakeCredentials* credentials = nullptr;
    QStringList editorMessages, openedFolders;
    QString folderChoice;

private:
    wEditMacTimer::Hooks m_savedEditorHooks;
};
