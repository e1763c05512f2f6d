/*
 * Checks the table of remote control models: the name given for a model number, the menu that
 * lists the models, and the step that applies one. Applying a model updates the receiver state,
 * writes a cell through a hook and emits a signal, and the last test follows all three. The
 * fixture resets the receiver state around each test.
 */
#include "receiver/GlobalsRemote.h"
#include "support/QtPrinting.h"
#include "core/GlobalsHooks.h"
#include "receiver/Dreambox.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Globals;

class GlobalsRemote : public ::testing::Test {
protected:
    void SetUp() override { Dreambox::reset(); }
    void TearDown() override {
        Dreambox::reset();
        // The hook refers to locals of the test that set it, so it must not outlive that test.
        hooks().setSelectedBoxCell = nullptr;
    }
};

TEST_F(GlobalsRemote, NamesDifferFromCaptionsWhereTheTableSays) {
    struct {
        qint32 model;
        const char* name;
    } cases[] = {{0, "Dreambox (silver)"},
                 {4, "VU plus  (black)"},
                 {8, "Clarke Tech ET 9000"},
                 {9, "Dreambox 4 in 1"},
                 {14, "Dreambox 7020HD"},
                 {15, "Dreambox 7020HD-2"},
                 {19, "VU plus DUO\u00B2"},
                 {20, ""},
                 {-1, ""}};
    for (const auto& c : cases) {
        // 20 and -1 lie just outside the table and must give an empty name.
        Dreambox::state().BoxRemoteControlType = c.model;
        EXPECT_EQ(GetRemoteControlName(), QString::fromUtf8(c.name)) << c.model;
    }
}

TEST_F(GlobalsRemote, MenuHoldsEveryModelOnce) {
    QList<qint32> seen;
    for (const auto& g : RemoteControlMenuOrder())
        seen += g.models;
    EXPECT_EQ(seen.size(), 20);
    // Once sorted, 20 entries that match their index are the numbers 0 to 19 with no gap or
    // repeat.
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(seen[i], i);
}

TEST_F(GlobalsRemote, ApplyingAModelStoresItAndTellsThePanes) {
    int column = -1;
    QString cell;
    hooks().setSelectedBoxCell = [&](int c, const QString& v) {
        column = c;
        cell = v;
        return true;
    };
    // Created before the call, because a spy records just the signals sent after it exists.
    QSignalSpy spy(&Events::instance(), &Events::remoteControlTypeChosen);
    ApplyRemoteControlType(9);
    EXPECT_EQ(column, 13);
    EXPECT_EQ(cell, "9");
    EXPECT_EQ(Dreambox::state().BoxRemoteControlType, 9);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 9);
    EXPECT_EQ(spy.at(0).at(1).toString(), "Dreambox (4 in 1)"); // the caption, not the name
    EXPECT_EQ(GetRemoteControlName(), "Dreambox 4 in 1");
}
