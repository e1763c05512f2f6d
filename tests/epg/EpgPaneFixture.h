/*
 * SetUp clears the shared program state and replaces the hooks, start joins an emulator to a pane,
 * and TearDown takes both apart again. A test sets the answers (answerYes, typed, menuChoice and
 * the like) before it triggers an action, and reads the recorded lists afterwards. Receiver
 * requests run through ReceiverQueue, so idle belongs between an action and a look at what it
 * loaded.
 */
#pragma once
// The EPG and timer pane on its own, offscreen, against the receiver emulator, with its
// dialogs, menus and keys answered by the test and recorded.
#include "core/GlobalsHooks.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "epg/EpgTexts.h"
#include "epg/TimerEditing.h"
#include "epg/TimerTexts.h"
#include "epg/wEditTimer.h"
#include "epg/wEpgTimer.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Timer.h"
#include "receiver/Bouquet.h"
#include "receiver/BoxEmulator.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxTimers.h"
#include "receiver/InputModule.h"
#include "receiver/ReceiverQueue.h"
#include "support/QtPrinting.h"
#include "support/Wait.h"
#include "ui/DropOnRowListbox.h"
#include "ui/PaneLinks.h"

#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A service of the emulator's settings, with EPG.
inline const QString kArd = "1:0:19:283D:3FB:1:C00000:0:0:0:";

class EpgPaneTest : public ::testing::Test {
protected:
    // The states are reset before the hooks are set, and both before a pane exists, so a pane is
    // built on fresh settings and asks the test from its first call.
    void SetUp() override {
        Dreambox::reset();
        Globals::reset();
        QuarnPrefs::reset();
        InputModule::reset();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A copy, not a reference: the lambdas below capture this fixture, and TearDown needs the
        // earlier set to replace them before the fixture is gone.
        m_savedHooks = wEpgTimer::hooks();
        wEpgTimer::Hooks& h = wEpgTimer::hooks();
        h.showMessage = [this](const QString& text, QWidget*) { messages << text; };
        h.askYesNo = [this](const QString& question) {
            questions << question;
            return answerYes;
        };
        h.showProgress = [this](const QString& text) { progress << text; };
        // Closings are not recorded here; a test that counts them sets its own hook after SetUp,
        // and TearDown still puts the saved one back.
        h.closeProgress = [] {};
        h.askText = [this](const QString& title, const QString& prompt, const QString& proposal,
                           QWidget*) -> std::optional<QString> {
            // Joined with bars, so that one string comparison checks title, prompt and proposal
            // together.
            asked << title + "|" + prompt + "|" + proposal;
            return typed;
        };
        h.popupMenu = [this](const QList<wEpgTimer::MenuEntry>& entries, bool atKeyboardPlace) {
            menus << entries;
            menuAtKeyboard << atKeyboardPlace;
            return menuChoice;
        };
        h.optionKey = [this] { return optionKey; };
        h.shiftOrCapsLock = [] { return false; };
        h.webSearch = [this](const QString& site, const QString& title) { searches << site + "|" + title; };
        // A name the test has not put into controls gives an invalid QVariant.
        Globals::hooks().prefsControl = [this](const QString& name) { return controls.value(name); };
        PaneLinks::hooks().chooseChannel = [this](const QString& reference, QWidget*) {
            pickerAskedWith << reference;
            return channelChoice;
        };
        PaneLinks::hooks().chooseTags = [this](const QString& file, const QStringList& selected, QWidget*) {
            tagFiles << file;
            tagsShown << selected;
            return tagChoice;
        };
    }

    void TearDown() override {
        if (wEditTimer* editor = wEditTimer::current())
            delete editor;
        // The pane may be null here, when start failed early or the test deleted it. A test that
        // deletes it must set the pointer to null, or it would be deleted twice.
        delete pane;
        // Work the pane left in the queue ends while the test's hooks and the emulator still
        // exist; both go only after this.
        ReceiverQueue::waitForIdle();
        wEpgTimer::hooks() = m_savedHooks;
        // These two hook sets were not saved, so they go back to empty and to their defaults.
        Globals::hooks().prefsControl = nullptr;
        PaneLinks::hooks() = PaneLinks::Hooks();
        QLocale::setDefault(QLocale::system());
        box.reset();
        Dreambox::reset();
        Globals::reset();
        QuarnPrefs::reset();
    }

    // The emulator and a shown pane for it.
    void start(FakeBox::Generation generation, QStringList extra = {}, qint64 now = 0) {
        FakeBox::Options o = boxOptions(generation);
        o.extraArgs = extra;
        o.now = now;
        box = std::make_unique<FakeBox>(o);
        // A failed ASSERT leaves only start, with pane still null. Callers that go on to use the
        // pane wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(box->started()) << box->errorString().toStdString();
        selectBox(*box, generation == FakeBox::Generation::Enigma1 ? "enigma1" : "enigma2");
        // Set by hand for each generation: OpenWebif gets its own version text, any other
        // generation, Enigma1 included, gets 1.7.1.
        Dreambox::state().BoxWebinterface = generation == FakeBox::Generation::OpenWebif ? "OWIF 1.5.2" : "1.7.1";
        pane = new wEpgTimer;
        holdThePanesOwnPasses();
        pane->resize(633, 462);
        pane->show();
        // Filled after selectBox, because the two flags are read from the current Dreambox state.
        ReceiverInfo info;
        info.enigma1 = Dreambox::isEnigma1();
        info.enigma2 = Dreambox::isEnigma2();
        info.name = "Emulated";
        pane->initForReceiver(info);
    }

    // The ASSERT ends only this helper. Without ASSERT_NO_FATAL_FAILURE around it the test fails
    // but runs on.
    void idle() { ASSERT_TRUE(ReceiverQueue::waitForIdle()); }

    // The Mac timers' passes come by hand: the pane's own pass every 15 s, at the real time,
    // would start or check timers in the middle of a test that runs long on a busy machine.
    void holdThePanesOwnPasses() { pane->tMacTimer->setMode(Timer::ModeOff); }

    // The receiver's bouquets, loaded the way the pane loads them.
    void loadBouquets() {
        // Keeps an EPG load from following the bouquets. The flag is up only during the call and
        // down again before idle waits for the answers.
        pane->DontGetEPG = true;
        pane->GetBouquets();
        pane->DontGetEPG = false;
        idle();
        ASSERT_FALSE(Dreambox::state().UserTvBouquet.isEmpty());
    }

    // Presses Multi EPG and waits for the bouquet's rows.
    void enterMultiEpg() {
        // The button's value is set first and its action then called directly, so no mouse event
        // is needed.
        pane->bbMultiEPG->setValue(true);
        pane->bbMultiEPG_Action();
        idle();
    }

    // Keeps order and repeats, so the size of the result is the number of matching requests.
    // Longer paths that begin with the prefix count too.
    QStringList paths(const QString& prefix) const {
        QStringList found;
        for (const QString& p : box->httpPaths())
            if (p.startsWith(prefix))
                found << p;
        return found;
    }

    std::shared_ptr<EpgClass> eventAt(int row) const { return EpgTexts::eventOf(pane->lbEpg->RowTag(row)); }
    std::shared_ptr<TimerClass> timerAt(int row) const {
        return TimerTexts::timerOf(pane->lbTimers->CellTag(row, 0));
    }

    // The first row of lbEpg that shows a marker, -1 without one.
    int firstMarkerRow() const {
        // Expects an event in each row it passes, since the row's tag is used without a null
        // check.
        for (int r = 0; r < pane->lbEpg->ListCount(); ++r)
            if (eventAt(r)->isMarker())
                return r;
        return -1;
    }

    // Selects exactly the given rows of a list.
    static void select(Listbox* list, std::initializer_list<int> rows) {
        // Drops the earlier selection first: with row 1 selected, select(list, {2, 5}) is meant to
        // leave 2 and 5 alone. An empty list of rows selects nothing.
        list->setListIndex(-1);
        for (int r : rows)
            list->setSelected(r, true);
    }

    // The first service of a bouquet that is no marker.
    static std::shared_ptr<Bouquet> firstChannel(const Bouquet& b) {
        // Null entries are passed over as well; a bouquet with nothing but markers gives null.
        for (const auto& c : b.Channels)
            if (c && !EpgTexts::isMarker(c->Service))
                return c;
        return nullptr;
    }

    wEditTimer* waitForEditor() {
        // EXPECT, because ASSERT cannot be used in a function that returns a value. After a
        // timeout the result may be null or an editor still hidden, so the caller checks it.
        EXPECT_TRUE(waitUntil([] { return wEditTimer::current() && wEditTimer::current()->isVisible(); }));
        return wEditTimer::current();
    }

    std::unique_ptr<FakeBox> box;
    // Owned by the fixture and deleted in TearDown, before box.
    wEpgTimer* pane = nullptr;

    // Filled by the hooks in call order and not cleared between steps; a test clears a list itself
    // to see only what comes later.
    QStringList messages, questions, progress, asked, searches, pickerAskedWith, tagFiles;
    QList<QStringList> tagsShown;
    QList<QList<wEpgTimer::MenuEntry>> menus;
    QList<bool> menuAtKeyboard;
    bool answerYes = true;
    bool optionKey = false;
    // Without a value the text prompt is answered with nothing, as channelChoice and tagChoice do
    // for their pickers.
    std::optional<QString> typed;
    QString menuChoice;
    QHash<QString, QVariant> controls;
    std::optional<ChannelClass> channelChoice;
    std::optional<QStringList> tagChoice;

private:
    wEpgTimer::Hooks m_savedHooks;
};
