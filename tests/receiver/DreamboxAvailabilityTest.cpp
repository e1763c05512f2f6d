#include "receiver/Dreambox.h"
#include "receiver/DreamboxHooks.h"

#include "support/QtPrinting.h"
#include "support/Wait.h"
#include "core/GlobalsState.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace {

class DreamboxAvailabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        Globals::reset();
        saved_ = Dreambox::hooks();
        Globals::state().App_Name = "Veltrano";
        auto& s = Dreambox::state();
        s.BoxName = "Living room";
        s.BoxIP = "192.0.2.8";
        s.OFFLINE = true;
        auto& h = Dreambox::hooks();
        h.ping = [this](const QString&, qint32) {
            ++pings;
            return answersLeft-- <= 0;
        };
        h.setMainWindowTitle = [this](const QString& t) { title = t; };
        h.startStreamRefreshIfShown = [this] { ++refreshStarts; };
        h.stopAllTimers = [this] { ++timerStops; };
        h.askNotResponding = [this](const QString& message, const QString& explanation) {
            questions << message + " | " + explanation;
            return choices.isEmpty() ? 1 : choices.takeFirst();
        };
        h.showInfo = [this](const QString& t) { infos << t; };
        h.closeInfo = [this] { ++infoCloses; };
        h.showMessage = [this](const QString& t) { messages << t; };
        h.quit = [this] { ++quits; };
    }
    void TearDown() override {
        // No check's thread outlives the test.
        Dreambox::EndAvailabilityChecks();
        Dreambox::hooks() = saved_;
        Dreambox::reset();
        Globals::reset();
    }
    // Runs the check and waits for its answer.
    int check() {
        int result = -1;
        QEventLoop loop;
        Dreambox::CheckBoxAvailable([&](bool ok) {
            result = ok ? 1 : 0;
            loop.quit();
        });
        QTimer::singleShot(kEventWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    std::atomic<int> pings{0};
    std::atomic<int> answersLeft{0}; // pings that fail before one passes
    QString title;
    int refreshStarts = 0, timerStops = 0, infoCloses = 0, quits = 0;
    QStringList questions, infos, messages;
    QList<int> choices;

private:
    Dreambox::Hooks saved_;
};

TEST_F(DreamboxAvailabilityTest, AnsweringReceiverGoesOnline) {
    EXPECT_EQ(check(), 1);
    EXPECT_FALSE(Dreambox::state().OFFLINE);
    EXPECT_EQ(title, "Living room");
    EXPECT_EQ(refreshStarts, 1);
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(DreamboxAvailabilityTest, InternetReceiverPassesWithoutPing) {
    Dreambox::state().BoxIsInternet = true;
    answersLeft = 100;
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(pings, 0);
    EXPECT_FALSE(Dreambox::state().OFFLINE);
}

TEST_F(DreamboxAvailabilityTest, CheckAgainThenAnswer) {
    answersLeft = 1;
    choices = {0};
    EXPECT_EQ(check(), 1);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
              "\"Living room\" (192.0.2.8)  is not responding! | Please connect or turn on your Box.");
    EXPECT_EQ(infos, QStringList({"Searching for \"Living room\" (192.0.2.8)  . . ."}));
    // Closed once when the question came, once when the repetition passed.
    EXPECT_EQ(infoCloses, 2);
    EXPECT_FALSE(Dreambox::state().SearchForBoxAgain);
    EXPECT_FALSE(Dreambox::state().OFFLINE);
}

TEST_F(DreamboxAvailabilityTest, CheckAgainTwiceThenStayOffline) {
    Dreambox::state().OFFLINE = false;
    answersLeft = 100;
    choices = {0, 0, 1};
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(questions.size(), 3);
    EXPECT_EQ(messages, QStringList({"Use Boxes menu to reconnect!"}));
    EXPECT_EQ(title, "OFFLINE");
    EXPECT_TRUE(Dreambox::state().OFFLINE);
    EXPECT_FALSE(Dreambox::state().SearchForBoxAgain);
    EXPECT_EQ(timerStops, 3);
    EXPECT_EQ(refreshStarts, 0);
}

TEST_F(DreamboxAvailabilityTest, Quit) {
    answersLeft = 100;
    choices = {2};
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(quits, 1);
}

// The program quits while the receiver's ping still runs: once the ping has ended with the
// program's child processes, the quit waits for the check, whose answer never comes.
TEST_F(DreamboxAvailabilityTest, QuitWhileThePingRunsEndsTheCheck) {
    std::atomic<bool> pinging{false}, childrenEnded{false}, pingReturned{false};
    Dreambox::hooks().ping = [&](const QString&, qint32) {
        pinging = true;
        while (!childrenEnded)
            QThread::msleep(5);
        pingReturned = true;
        return false;
    };
    bool answered = false;
    Dreambox::CheckBoxAvailable([&](bool) { answered = true; });
    ASSERT_TRUE(waitUntil([&] { return pinging.load(); }));
    childrenEnded = true;
    Dreambox::EndAvailabilityChecks();
    EXPECT_TRUE(pingReturned);
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(timerStops, 0);
}

} // namespace
