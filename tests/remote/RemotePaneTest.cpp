/*
 * Checks the on-screen remote from its key tables up to the requests a key press sends. The
 * fixture builds shown containers, and the tests take a pane from a container, a key from the
 * pane, and feed that key synthetic mouse or enter events. What follows is read from the lamp, the
 * tooltips, the pop-up menu or the request log of an emulated receiver. Time passes only through
 * the frozen tick counter, so a hold lasts exactly as many ticks as a test asks for. Sending runs
 * through a shared queue, which has to be idle before a log is compared or declared empty.
 */
#include "remote/RemoteTestSupport.h"

#include "core/QuarnPrefs.h"
#include "core/BundleResourcesPictures.h"
#include "core/BundleResourcesState.h"
#include "core/GlobalsState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Ticks.h"
#include "remote/AutoGrabSwitch.h"
#include "remote/RemoteControlHost.h"
#include "remote/RemoteKeyClass.h"
#include "remote/RemoteModels.h"
#include "remote/ccRemoteControls.h"
#include "remote/wRemotePane.h"

#include <QEnterEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QPoint centre(QWidget* w) {
    return QPoint(w->width() / 2, w->height() / 2);
}

// Whether the pane, drawn without its controls, shows anything at the point.
bool paintsAt(wRemotePane* pane, QPoint p) {
    QImage image(pane->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this fill the alpha test could pass on
    // leftovers.
    image.fill(Qt::transparent);
    // Empty render flags leave out both DrawChildren and DrawWindowBackground, which are on by
    // default. Only the pane's own painting reaches the image, so a key or a background cannot
    // pass for the picture.
    pane->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return qAlpha(image.pixel(p)) > 0;
}

} // namespace

// Fixture that resets the shared receiver state around a test and owns the containers it shows.
// They are destroyed with the fixture, after TearDown has run.
class RemoteControls : public ::testing::Test {
protected:
    void SetUp() override {
        startRemoteTest();
        // The hook reads the field through this at each call, so a test can flip optionKey at any
        // moment without installing the hook again.
        RemoteControlHost::optionKeyHook() = [this] { return optionKey; };
    }
    void TearDown() override {
        // The lambda holds a pointer to this fixture, which is destroyed right after TearDown;
        // left in place, the hook would dangle into the next test.
        RemoteControlHost::optionKeyHook() = nullptr;
        finishRemoteTest();
    }

    // A shown container on the page of a model.
    ccRemoteControls* container(int model) {
        // Held by unique_ptr so that the raw pointers handed out stay valid when the vector grows;
        // several tests keep two containers at once.
        m_containers.emplace_back(std::make_unique<ccRemoteControls>());
        ccRemoteControls* c = m_containers.back().get();
        c->setValue(model);
        c->show();
        return c;
    }

    bool optionKey = false;

private:
    std::vector<std::unique_ptr<ccRemoteControls>> m_containers;
};

TEST_F(RemoteControls, KeyTablesLieOverTheKeysOfTheirPictures) {
    const struct {
        int model;
        int keys;
    } models[] = {{14, 41}, {0, 36}, {10, 36}};
    for (const auto& m : models) {
        const RemoteModels::Model* record = RemoteModels::find(m.model);
        ASSERT_NE(record, nullptr) << m.model;
        // Also guards the fixed indices used further down: key 40 of model 14 needs 41 entries,
        // key 34 of model 10 needs 36.
        ASSERT_EQ(record->keys.size(), m.keys) << m.model;
        const QImage picture = BundleResources::picture(record->picture).toImage();
        ASSERT_FALSE(picture.isNull()) << record->picture.toStdString();
        for (int i = 0; i < record->keys.size(); ++i) {
            const RemoteModels::Key& k = record->keys[i];
            EXPECT_EQ(k.index, i) << record->paneClass.toStdString();
            // The key area spans x 0 to 138 and y 0 to 426; a rectangle reaching x 139 would
            // already fail.
            EXPECT_TRUE(QRect(0, 0, 139, 427).contains(k.rect))
                << record->paneClass.toStdString() << " key " << i;
            // A key whose centre falls on a transparent pixel lies beside the drawn remote, which
            // reveals a shifted table or a wrong picture.
            EXPECT_GT(qAlpha(picture.pixel(k.rect.center())), 0)
                << record->paneClass.toStdString() << " key " << i;
        }
    }
    // The tooltips stand as stored; the colour keys take the localized names.
    const struct {
        int model, index, code;
        const char* tip;
    } keys[] = {{14, 0, 116, "\"On/Off\""}, {14, 21, 167, "\"Instat Record\""},
                {14, 23, 398, "red"},       {14, 26, 401, "blue"},
                {14, 35, 352, "\"OK\""},    {14, 40, 392, "\"AUDIO\""},
                {0, 3, 4, "\"3"},           {0, 31, 103, " \"\u2B06\""},
                {0, 21, 392, "\"AUDIO\""},  {10, 17, 174, "\"Exit/Lame\""},
                {10, 25, 400, "yellow"},    {10, 34, 106, "\"\u27A1\""}};
    for (const auto& k : keys) {
        const RemoteModels::Key& key = RemoteModels::find(k.model)->keys[k.index];
        EXPECT_EQ(key.code, k.code) << k.model << " " << k.index;
        EXPECT_EQ(RemoteModels::tooltip(key), QString::fromUtf8(k.tip)) << k.model << " " << k.index;
    }
    ccRemoteControls* c = container(14);
    EXPECT_EQ(c->pane(14)->RemoteKey(23)->toolTip(), "red");
    EXPECT_EQ(c->pane(14)->RemoteKey(23)->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(RemoteControls, PagesFollowTheModelAndEachContainerHasItsOwnPanes) {
    ccRemoteControls* a = container(0);
    ccRemoteControls* b = container(0);
    // All cases run in turn on the same container. Value 20 comes straight after page 14, so
    // landing on 0 shows a real fallback to the first page and not a page left standing.
    const struct {
        int value, page;
        const char* pane;
    } cases[] = {{5, 5, "wKathreinRemote9101"}, {6, 6, "wKathreinRemote1"}, {14, 14, "wDreamRemote7020HD1"},
                 {20, 0, "wDreamRemote1"},      {-1, 0, "wDreamRemote1"},   {19, 19, "wVUplusDuo2Remote1"}};
    for (const auto& c : cases) {
        a->setValue(c.value);
        EXPECT_EQ(a->page(), c.page) << c.value;
        EXPECT_EQ(a->pane(c.page)->objectName(), c.pane) << c.value;
        // Looking a pane up by name must give the very same object as looking it up by number.
        EXPECT_EQ(a->pane(QString::fromLatin1(c.pane)), a->pane(c.page));
    }
    EXPECT_NE(a->pane(14), b->pane(14));
    EXPECT_EQ(container(3)->page(), 3);
}

// Presses against the emulator: the hold decides short or long; a long press is sent while
// the key is still down, and the release sends nothing more.
TEST_F(RemoteControls, HeldKeysGoOutLongOnEnigma2AndPlainOnEnigma1) {
    struct Case {
        FakeBox::Generation generation;
        int key; // index on the 7020HD pane
        int ticks;
        const char* sent;
    };
    // The limit lies between the first two cases: 40 ticks still count as short, 41 as long.
    // Enigma1 gets the same plain request for a 41-tick hold, since its path carries no type.
    const Case cases[] = {
        {FakeBox::Generation::OpenWebif, 35, 40, "/web/remotecontrol?command=352"},
        {FakeBox::Generation::OpenWebif, 35, 41, "/web/remotecontrol?command=352&type=long"},
        {FakeBox::Generation::OpenWebif, 0, 0, "/web/remotecontrol?command=116"},
        {FakeBox::Generation::Enigma1, 35, 41, "/cgi-bin/rc?352"},
        {FakeBox::Generation::Enigma1, 20, 0, "/cgi-bin/rc?141"},
        {FakeBox::Generation::Enigma1, 27, 0, "/cgi-bin/rc?385"},
    };
    for (const Case& c : cases) {
        FakeBox::Options o;
        o.generation = c.generation;
        // A new emulator for each case starts with an empty log, so the exact comparison at the
        // end sees this press alone.
        FakeBox box(o);
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        pointAt(box);
        const QString prefix =
            c.generation == FakeBox::Generation::Enigma1 ? "/cgi-bin/rc" : "/web/remotecontrol";
        wRemotePane* pane = container(14)->pane(14);
        RemoteKeyClass* key = pane->RemoteKey(c.key);
        QTest::mousePress(key, Qt::LeftButton, {}, centre(key));
        EXPECT_FALSE(pane->cLamp->isHidden()) << c.sent;
        Ticks::advanceForTest(c.ticks);
        if (c.ticks > 40) {
            // Sent while held, and the lamp stays lit until the release.
            EXPECT_TRUE(waitUntil([&] { return !pathsStarting(box, prefix).isEmpty(); })) << c.sent;
            // The request can be in the log before its job has finished; the lamp is checked only
            // once the queue is done, so that a finished send is shown not to put it out.
            ReceiverQueue::waitForIdle();
            EXPECT_FALSE(pane->cLamp->isHidden()) << c.sent;
        }
        QTest::mouseRelease(key, Qt::LeftButton, {}, centre(key));
        ReceiverQueue::waitForIdle();
        // Comparing the whole list, not just its first entry, is what catches a second request
        // sent by the release after a long press.
        EXPECT_EQ(pathsStarting(box, prefix), QStringList{QString::fromLatin1(c.sent)});
        EXPECT_TRUE(pane->cLamp->isHidden()) << c.sent;
    }
}

TEST_F(RemoteControls, OfflineNothingIsSentButTheLampStillLights) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    pointAt(box);
    // The emulator is running and aimed at, so an empty log can only come from this flag and not
    // from an unreachable receiver.
    Dreambox::state().OFFLINE = true;
    wRemotePane* pane = container(0)->pane(0);
    RemoteKeyClass* key = pane->RemoteKey(0);
    QTest::mousePress(key, Qt::LeftButton, {}, centre(key));
    EXPECT_FALSE(pane->cLamp->isHidden());
    QTest::mouseRelease(key, Qt::LeftButton, {}, centre(key));
    ReceiverQueue::waitForIdle();
    EXPECT_TRUE(pane->cLamp->isHidden());
    EXPECT_TRUE(box.httpPaths().isEmpty());
}

// A contextual click on a key is no key: the container under it offers the models.
TEST_F(RemoteControls, ContextualClickOnAKeyOpensTheModelMenu) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    pointAt(box);
    Dreambox::state().BoxRemoteControlType = 14;
    // Both forms of a contextual click: the right button, and the left button with Meta, which is
    // how Qt reports the Control key on macOS.
    for (auto [button, modifiers] : {std::pair{Qt::RightButton, Qt::KeyboardModifiers()},
                                     std::pair{Qt::LeftButton, Qt::KeyboardModifiers(Qt::MetaModifier)}}) {
        wRemotePane* pane = container(14)->pane(14);
        RemoteKeyClass* key = pane->RemoteKey(35);
        // Must exist before the press, because a pop-up may run its own event loop and only the
        // picker's timer can then close it. "Dreambox" opens the submenu; "-" matches no entry
        // there, so everything is closed unchosen.
        MenuPicker picker({"Dreambox", "-"}); // looks into the Dreambox models, then dismisses
        QTest::mousePress(key, button, modifiers, centre(key));
        EXPECT_TRUE(pane->cLamp->isHidden());
        QTest::mouseRelease(key, button, modifiers, centre(key));
        ASSERT_TRUE(picker.shown());
        QStringList checked;
        for (const MenuPicker::Entry& e : picker.entries())
            if (e.checked)
                checked << e.text;
        // The entries cover the first menu and the submenu together, so exactly one check mark may
        // appear across both.
        EXPECT_EQ(checked, QStringList{"Dreambox (7020HD)"});
        EXPECT_EQ(picker.lastMenu().size(), 7); // the Dreambox models
        EXPECT_EQ(pane->openPresses(), 0);
    }
    ReceiverQueue::waitForIdle();
    EXPECT_TRUE(box.httpPaths().isEmpty());
    EXPECT_EQ(Dreambox::state().BoxRemoteControlType, 14); // dismissed: nothing changes
}

TEST_F(RemoteControls, OptionOverAKeyShowsItsCodeWhileTheQuickWindowIsOpen) {
    const struct {
        bool option, quickOpen;
        const char* tip;
    } cases[] = {{true, false, "\"On/Off\""}, {false, true, "\"On/Off\""}, {true, true, "code: 116"}};
    for (const auto& c : cases) {
        // A replaced tooltip stays on its key, so each case takes a key from a new container.
        RemoteKeyClass* key = container(14)->pane(14)->RemoteKey(0);
        optionKey = c.option;
        Globals::state().QuickControllWindowOpen = c.quickOpen;
        // Sent by hand with the key's own centre, so the outcome does not depend on where the real
        // pointer is.
        QEnterEvent enter(centre(key), centre(key), key->mapToGlobal(centre(key)));
        QApplication::sendEvent(key, &enter);
        EXPECT_EQ(key->toolTip(), QString::fromUtf8(c.tip)) << c.option << c.quickOpen;
        // Once replaced, the code stays.
        optionKey = false;
        Globals::state().QuickControllWindowOpen = false;
        QApplication::sendEvent(key, &enter);
        EXPECT_EQ(key->toolTip(), QString::fromUtf8(c.tip));
    }
}

TEST_F(RemoteControls, AutoGrabIsOneSettingThatEverySwitchShows) {
    EXPECT_TRUE(AutoGrabSwitch::stored()); // on when never stored
    ccRemoteControls* a = container(14);
    ccRemoteControls* b = container(10);
    wRemotePane* p = a->pane(14);
    EXPECT_TRUE(p->bbRemoteAutoGrab->Value());
    // Outside the control pane's container the row stays hidden.
    EXPECT_TRUE(p->stAutograb->isHidden());
    QTest::mouseClick(p->stAutograb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(p->bbRemoteAutoGrab->Value());
    EXPECT_TRUE(underlinedOnlyWhileHovered(p->stAutograb));
    // This switch was never clicked and sits in another container on another model; it reads off
    // because the value is shared.
    EXPECT_FALSE(b->pane(10)->bbRemoteAutoGrab->Value());
    // The fallback passed here is true, so a false answer can only come from the stored
    // preference.
    EXPECT_FALSE(QuarnPrefs::GetPref(QStringLiteral("RemoteAutoGrabValue"), true));
}

TEST_F(RemoteControls, ThePaneDrawsItsPictureOnlyWhenEnabledAndReadable) {
    wRemotePane* pane = container(0)->pane(0);
    const QPoint middle(70, 200);
    // Proves that the picture is opaque at this point; without it the negative checks below would
    // mean nothing.
    EXPECT_TRUE(paintsAt(pane, middle));
    pane->setEnabled(false);
    EXPECT_FALSE(paintsAt(pane, middle));
    pane->setEnabled(true);

    // A bundle without the picture leaves the pane empty, at every paint.
    QTemporaryDir empty;
    qputenv("VELTRANO_RESOURCES", empty.path().toUtf8());
    // The variable alone is not enough: the reset makes the next paint look for the picture again,
    // now in the empty directory.
    BundleResources::reset();
    EXPECT_FALSE(paintsAt(pane, middle));
    EXPECT_FALSE(paintsAt(pane, middle));
    // Unset before the second reset, so that the lookup returns to the usual resources for the
    // last check and for the tests that follow in this process.
    qunsetenv("VELTRANO_RESOURCES");
    BundleResources::reset();
    EXPECT_TRUE(paintsAt(pane, middle));
}
