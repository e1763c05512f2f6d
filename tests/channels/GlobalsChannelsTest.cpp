/*
 * Opens the channel and bouquet menus, picks items by key press as a user would, and checks what
 * reaches the callback. chooseInMenu only arms a timer, so it has to be called before the menu is
 * opened; the menu then pops up and the timer fires while waitUntil runs the event loop. The
 * bouquet lists and the receiver's address live in the shared Dreambox state, which the fixture
 * resets around each test. Other tests load lists or files from a FakeBox, or check service
 * references and a preference.
 */
#include "channels/GlobalsChannels.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "receiver/Bouquet.h"
#include "receiver/Dreambox.h"
#include "support/FakeBox.h"
#include "support/QtPrinting.h"
#include "support/Wait.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Inside the namespace, so its names come first for this file alone.
namespace Globals {

namespace {
// Bouquets and channels are the same type here: fillLists nests one in the other through Channels.
std::shared_ptr<Bouquet> bouquetEntry(const QString& name, const QString& ref) {
    auto b = std::make_shared<Bouquet>();
    b->Name = name;
    b->Service = ref;
    return b;
}

// sub and subEnabled are cleared at each step down, so after a path of several levels they
// describe the deepest submenu opened.
struct MenuSeen {
    QStringList top;
    QStringList sub;
    QList<bool> subEnabled;
};

// When the menu pops up: note it and trigger the item at path (submenu texts, then the
// item's text); an empty path dismisses the menu.
void chooseInMenu(const QStringList& path, MenuSeen* seen = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, path, seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No menu is up yet, so the timer keeps running and looks again 20 ms later.
        if (!menu)
            return;
        // Each call serves one menu. The timer is deleted later because this lambda still runs
        // inside its timeout signal.
        timer->stop();
        timer->deleteLater();
        if (seen)
            for (QAction* a : menu->actions())
                seen->top << a->text();
        QMenu* current = menu;
        for (int i = 0; i < path.size(); ++i) {
            QAction* found = nullptr;
            for (QAction* a : current->actions())
                if (a->text() == path[i])
                    found = a;
            if (!found)
                break;
            // The keys below act on the active item. For {"TV", "News"}, "TV" gets Right, which
            // opens its submenu, and "News", the last one, gets Return, which triggers it.
            current->setActiveAction(found);
            if (i + 1 < path.size()) {
                QTest::keyClick(current, Qt::Key_Right);
                current = found->menu();
                if (seen && current) {
                    seen->sub.clear();
                    seen->subEnabled.clear();
                    for (QAction* a : current->actions()) {
                        seen->sub << a->text();
                        seen->subEnabled << a->isEnabled();
                    }
                }
                if (!current)
                    break;
            } else {
                QTest::keyClick(current, Qt::Key_Return);
                return;
            }
        }
        // Reached with an empty path, and when an item is not found or has no submenu: closing the
        // menu ends the wait with no choice.
        menu->close();
    });
    timer->start();
}
} // namespace

class GlobalsChannels : public ::testing::Test {
protected:
    // What a channel menu hands over, once it does.
    static std::optional<ChannelClass> choice(void (*menu)(QObject*, bool, ChannelChoice), bool prepare) {
        // The outer optional tells whether the callback ran, the inner one what it delivered, so a
        // dismissed menu differs from one that never answered.
        std::optional<std::optional<ChannelClass>> delivered;
        menu(nullptr, prepare, [&](const std::optional<ChannelClass>& c) { delivered = c; });
        EXPECT_TRUE(waitUntil([&] { return delivered.has_value(); }));
        // A timeout gives an empty choice too, but the expectation above has failed the test by
        // then.
        return delivered.value_or(std::nullopt);
    }
    void SetUp() override {
        Dreambox::reset();
        Globals::reset();
        // Set after the resets, so that they cannot undo it.
        Dreambox::state().BoxOS = "enigma2";
    }
    void TearDown() override {
        Dreambox::reset();
        Globals::reset();
    }
    // One TV bouquet, with a channel whose name has an ampersand and a marker, and one radio
    // bouquet with a single channel.
    void fillLists() {
        auto news =
            bouquetEntry("News", "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.news.tv\" ORDER BY bouquet");
        news->Channels << bouquetEntry("Sport & News", "1:0:1:445D:453:1:C00000:0:0:0:")
                       << bouquetEntry("--- Marker ---", "1:64:0:0:0:0:0:0:0:0::--- Marker ---");
        Dreambox::state().UserTvBouquet << news;
        auto radio = bouquetEntry(
            "Radio Favs", "1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.r.radio\" ORDER BY bouquet");
        radio->Channels << bouquetEntry("Radio One", "1:0:2:1:1:1:C00000:0:0:0:");
        Dreambox::state().UserRadioBouquet << radio;
    }
};

// Qt reads a single ampersand in an action's text as a shortcut mark, so the menu shows it
// doubled. The path is compared with the raw action texts and needs the doubled form, while the
// delivered name has one.
TEST_F(GlobalsChannels, ChannelMenuDoublesAmpersandsAndDisablesMarkers) {
    fillLists();
    MenuSeen seen;
    chooseInMenu({"News", "Sport && News"}, &seen);
    const auto chosen = choice(getChannelFromPopupMenu, false);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->ServiceRef, "1:0:1:445D:453:1:C00000:0:0:0:");
    EXPECT_EQ(chosen->Name, "Sport & News");
    // The radio bouquet is filled in as well, but this menu offers TV bouquets only.
    EXPECT_EQ(seen.top, QStringList({"News"}));
    EXPECT_EQ(seen.sub, QStringList({"Sport && News", "--- Marker ---"}));
    EXPECT_EQ(seen.subEnabled, QList<bool>({true, false}));

    chooseInMenu({});
    EXPECT_FALSE(choice(getChannelFromPopupMenu, false).has_value());
}

TEST_F(GlobalsChannels, TvAndRadioMenus) {
    fillLists();
    MenuSeen seen;
    chooseInMenu({"Radio", "Radio Favs", "Radio One"}, &seen);
    const auto channel = choice(GetUserBouquetChannelFromContextMenu, false);
    ASSERT_TRUE(channel.has_value());
    EXPECT_EQ(channel->ServiceRef, "1:0:2:1:1:1:C00000:0:0:0:");
    EXPECT_EQ(seen.top, QStringList({"TV", "Radio"}));

    // The path ends one level earlier than for a channel: here the bouquet itself is the item to
    // trigger.
    chooseInMenu({"TV", "News"});
    std::optional<std::optional<ChannelClass>> delivered;
    // Called directly rather than through choice, to check that the call returns before anything
    // is chosen.
    GetBouquetFromContextMenu([&](const std::optional<ChannelClass>& c) { delivered = c; });
    EXPECT_FALSE(delivered.has_value()); // the menu is up; nothing waits for it
    ASSERT_TRUE(waitUntil([&] { return delivered.has_value(); }));
    const auto bouquet = *delivered;
    ASSERT_TRUE(bouquet.has_value());
    EXPECT_EQ(bouquet->Name, "News");
    EXPECT_TRUE(bouquet->ServiceRef.contains("userbouquet.news.tv"));
}

TEST_F(GlobalsChannels, PreparingLoadsBothListsFromTheReceiver) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    Dreambox::State& s = Dreambox::state();
    s.BoxIP = "127.0.0.1";
    s.BoxPort = QString::number(box.httpPort());
    s.BoxUserName = "root";
    s.BoxPassword = "dreambox";
    // No chooseInMenu is armed, so the empty choice has to arrive without a user's help; the lists
    // filled by the preparation are what counts.
    EXPECT_FALSE(choice(getChannelFromPopupMenu, true).has_value());
    EXPECT_FALSE(Dreambox::state().UserTvBouquet.isEmpty());
    EXPECT_FALSE(Dreambox::state().UserRadioBouquet.isEmpty());
}

TEST_F(GlobalsChannels, Alternatives) {
    EXPECT_TRUE(isAlternative("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.x.tv\" ORDER BY bouquet"));
    // The second field has to be 134 as a whole: 1340 only begins with it, and a bare "134" has no
    // second field.
    EXPECT_FALSE(isAlternative("1:1340:1:0:0:0:0:0:0:0:"));
    EXPECT_FALSE(isAlternative("1:0:19:2B66:3F3:1:C00000:0:0:0:"));
    EXPECT_FALSE(isAlternative("134"));

    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    QFile f(box.rootPath("/etc/enigma2/alternatives.sport.tv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first service is in lower case with a trailing blank. The expected answer is that
    // service trimmed and in upper case, found although the reference spells the file's name with
    // capitals.
    f.write("#NAME Sport\n#SERVICE 1:0:19:2b66:3f3:1:c00000:0:0:0: \n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n");
    f.close();
    Dreambox::State& s = Dreambox::state();
    s.BoxIP = "127.0.0.1";
    s.BoxPort = QString::number(box.httpPort());
    s.BoxUserName = "root";
    s.BoxPassword = "dreambox";
    EXPECT_EQ(GetFirstServiceRefFromAlternatives(
                  "1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"Alternatives.Sport.tv\" ORDER BY bouquet"),
              "1:0:19:2B66:3F3:1:C00000:0:0:0:");
    // A file the box does not have gives an empty string, and so does a name that climbs out of
    // the folder.
    EXPECT_EQ(
        GetFirstServiceRefFromAlternatives("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.none.tv\""),
        "");
    EXPECT_EQ(GetFirstServiceRefFromAlternatives("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"../../etc/passwd\""),
              "");
}

TEST_F(GlobalsChannels, UseSatXmlReadsTheControl) {
    // Without a control to ask, the answer is true.
    EXPECT_TRUE(UseSatXml());
    hooks().prefsControl = [](const QString& n) -> QVariant {
        return n == "cbSatellitesXML" ? QVariant(false) : QVariant();
    };
    EXPECT_FALSE(UseSatXml());
    // The hook is shared by the whole process, so it is not left behind.
    hooks().prefsControl = nullptr;
}

} // namespace Globals
