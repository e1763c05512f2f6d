// Every remote model as its table makes it: which keys exist and where, what they send and
// say, which of them lie over each other or off the pane, and what a click on each one sends
// to the emulator.
#include "remote/RemoteTestSupport.h"

#include "core/BundleResourcesPictures.h"
#include "core/BundleResourcesState.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ticks.h"
#include "remote/AutoGrabSwitch.h"
#include "remote/RemoteControlHost.h"
#include "remote/RemoteKeyClass.h"
#include "remote/RemoteModels.h"
#include "remote/ccRemoteControls.h"
#include "remote/wRemotePane.h"
#include "support/TestCatalogue.h"

#include <QFile>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QToolTip>
#include <QHash>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr QRect kPaneRect(0, 0, 139, 427);

// "0-3,7,9-10" → {0, 1, 2, 3, 7, 9, 10}
std::set<int> indexSet(const char* spec) {
    std::set<int> out;
    for (const QString& part : QString::fromLatin1(spec).split(',')) {
        const QStringList ends = part.split('-');
        for (int i = ends.first().toInt(); i <= ends.last().toInt(); ++i)
            out.insert(i);
    }
    return out;
}

// The rectangle of a widget in the pane's coordinates, cut to what its parents let show.
QRect shownIn(wRemotePane* pane, QWidget* w) {
    QRect r(w->mapTo(pane, QPoint(0, 0)), w->size());
    for (QWidget* p = w->parentWidget(); p && p != pane; p = p->parentWidget())
        r &= QRect(p->mapTo(pane, QPoint(0, 0)), p->size());
    return r & kPaneRect;
}

// The colour of the handset's body in each column of a picture: the commonest colour of the
// column outside the key rows (the body's shading runs across, not down).
QHash<int, QRgb> bodyColours(const QImage& picture, const QList<RemoteModels::Key>& keys) {
    QHash<int, QRgb> out;
    for (int x = 0; x < picture.width(); ++x) {
        QHash<QRgb, int> counts;
        for (int y = 0; y < picture.height(); ++y) {
            bool onKey = false;
            for (const RemoteModels::Key& k : keys)
                onKey = onKey || k.rect.adjusted(-2, -2, 2, 2).contains(x, y);
            if (!onKey)
                ++counts[picture.pixel(x, y)];
        }
        QRgb best = 0;
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                best = it.key();
            }
        out.insert(x, best);
    }
    return out;
}

// Stands in for the control pane: its container offers Auto Grab; grabs are counted.
class ControlPaneStandIn : public RemoteControlHost {
public:
    explicit ControlPaneStandIn(ccRemoteControls* c) : container(c) { setControlPane(this); }
    ~ControlPaneStandIn() override { setControlPane(nullptr); }
    ccRemoteControls* remoteContainer() const override { return container; }
    void doGrabImage() override { ++grabs; }
    ccRemoteControls* container;
    int grabs = 0;
};

struct Expected {
    int model;
    const char* pane;
    const char* keyArray;
    const char* canvas;
    const char* indices;
    bool lamp;
    std::set<int> offPane;
    // Overlapping pairs: the earlier made area, then the later one, which takes the click.
    std::vector<std::pair<int, int>> overlaps;
};

const std::vector<Expected>& expectedModels() {
    static const std::vector<Expected> models{
        {0, "wDreamRemote1", "RemoteKey", "Canvas1", "0-35", true, {}, {}},
        {1, "wDreamRemote80001", "RemoteKey", "Canvas1", "0-39", true, {}, {{32, 33}, {32, 34}}},
        {2, "wDreamRemote8000Black1", "RemoteKey", "Canvas1", "0-39", true, {}, {{32, 33}}},
        {3, "wVUplusRemote1", "KeyCap", "cvRemote", "0-44", false, {}, {}},
        {4, "wVUplusBlackRemote1", "KeyCap", "cvRemote", "0-44", false, {}, {}},
        {5, "wKathreinRemote9101", "KeyCap", "cvRemote", "1-3,6-14,16-32,36-40,42-43", false, {}, {}},
        {6, "wKathreinRemote1", "KeyCap", "cvRemote", "0-2,6-14,16-32,36-40,42-43,45-46", false, {}, {}},
        {7, "wTopfieldRemote1", "KeyCap", "cvRemote", "0-2,6-14,16-27,29,31-32,36-40,42-43", false, {},
         {{36, 22}, {32, 22}}},
        {8, "wClarkeTechRemote1", "KeyCap", "cvRemote", "0-3,6-31,33-34,36-45", false, {38}, {{22, 25}, {23, 25}}},
        {9, "wDreamRemote4in11", "RemoteKey", "Canvas1", "0-39", true, {}, {}},
        {10, "wDreamRemoteBlack1", "RemoteKey", "Canvas1", "0-35", true, {}, {}},
        {11, "wVUplusUltimoRemote1", "KeyCap", "cvRemote", "0-3,6-44", true, {}, {{9, 10}}},
        {12, "wGigaBlueRemote1", "RemoteKey", "Canvas1", "0-26,29,31-36,55,69-73", false, {}, {}},
        {13, "wGigaBlueRemote21", "RemoteKey", "Canvas1", "0-9,11,13-20,23-26,31-36,55,69-75", false, {}, {}},
        {14, "wDreamRemote7020HD1", "RemoteKey", "Canvas1", "0-40", true, {}, {}},
        {15, "wDreamRemote7020HD_21", "RemoteKey", "Canvas1", "0-39", true, {}, {{33, 19}, {34, 20}}},
        {16, "wAZBoxElite1", "RemoteKey", "Canvas1", "0-39", true, {10, 12, 19, 22, 27, 28, 29, 30}, {}},
        {17, "wAZBoxPremium1", "RemoteKey", "Canvas1", "0-39", true, {10, 12, 22, 29, 30}, {}},
        {18, "wTechnomateTM2TRemote1", "KeyCap", "cvRemote", "0-4,6-44", false, {}, {}},
        {19, "wVUplusDuo2Remote1", "KeyCap", "cvRemote", "0-44", false, {}, {{21, 20}}},
    };
    return models;
}

} // namespace

class RemoteModelTables : public ::testing::Test {
protected:
    void SetUp() override {
        startRemoteTest();
        m_control = std::make_unique<ccRemoteControls>();
        m_host = std::make_unique<ControlPaneStandIn>(m_control.get());
        m_control->show();
    }
    void TearDown() override {
        ReceiverQueue::waitForIdle();
        m_host.reset();
        m_control.reset();
        finishRemoteTest();
    }

    // The control pane's container, showing the page of a model.
    wRemotePane* shown(int model) {
        m_control->setValue(model);
        wRemotePane* pane = m_control->pane(model);
        pane->show();
        return pane;
    }

    std::unique_ptr<ccRemoteControls> m_control;
    std::unique_ptr<ControlPaneStandIn> m_host;
};

TEST_F(RemoteModelTables, EachModelHasItsKeysWhereTheTableAndThePictureHaveThem) {
    for (const Expected& e : expectedModels()) {
        SCOPED_TRACE(e.pane);
        wRemotePane* pane = shown(e.model);
        const RemoteModels::Model* record = pane->record();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(pane->objectName(), e.pane);
        EXPECT_EQ(pane->Canvas1->objectName(), e.canvas);
        EXPECT_EQ(pane->cLamp != nullptr, e.lamp);
        // Every lamp lights where it is seen but the AZBox Elite's, which lies off the pane.
        if (pane->cLamp) {
            EXPECT_EQ(shownIn(pane, pane->cLamp).isEmpty(), e.model == 16);
        }
        EXPECT_EQ(record->claimsPress, e.lamp);

        // Index sets with the tables' gaps, one area per index.
        std::set<int> made;
        for (RemoteKeyClass* key : pane->keys()) {
            EXPECT_TRUE(made.insert(key->Index()).second) << key->Index();
            EXPECT_EQ(key->objectName(), QStringLiteral("%1(%2)").arg(e.keyArray).arg(key->Index()));
        }
        EXPECT_EQ(made, indexSet(e.indices));
        EXPECT_EQ(pane->keys().size(), record->keys.size());

        const QImage picture = BundleResources::picture(record->picture).toImage();
        ASSERT_FALSE(picture.isNull()) << record->picture.toStdString();
        const QHash<int, QRgb> body = bodyColours(picture, record->keys);
        std::set<int> offPane;
        for (const RemoteModels::Key& k : record->keys) {
            RemoteKeyClass* key = pane->RemoteKey(k.index);
            ASSERT_NE(key, nullptr) << k.index;
            EXPECT_EQ(key->Code, k.code) << k.index;
            EXPECT_EQ(QRect(key->mapTo(pane, QPoint(0, 0)), key->size()), k.rect) << k.index;
            const QRect shows = shownIn(pane, key);
            if (shows.isEmpty()) {
                offPane.insert(k.index);
                continue;
            }
            // Clickable: whole inside the pane, over the remote, and a key of the art lies under
            // it (its face differs from the handset's body around it).
            EXPECT_EQ(shows, k.rect) << k.index;
            EXPECT_TRUE(kPaneRect.contains(k.rect)) << k.index;
            const QRect inner = k.rect.adjusted(2, 2, -2, -2);
            for (QPoint p : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight(), inner.center()})
                EXPECT_EQ(qAlpha(picture.pixel(p)), 255) << k.index << " at " << p.x() << "," << p.y();
            // The drawn key fills the area: across its middle, every pixel inside its border
            // is key face (or symbol), not the handset's body, so a key drawn two pixels away
            // shows.
            QStringList bare;
            const QPoint mid = k.rect.center();
            for (int x = k.rect.left() + 2; x < k.rect.right() - 1; ++x)
                if (picture.pixel(x, mid.y()) == body.value(x))
                    bare << QStringLiteral("%1,%2").arg(x).arg(mid.y());
            for (int y = k.rect.top() + 2; y < k.rect.bottom() - 1; ++y)
                if (picture.pixel(mid.x(), y) == body.value(mid.x()))
                    bare << QStringLiteral("%1,%2").arg(mid.x()).arg(y);
            EXPECT_TRUE(bare.isEmpty()) << k.index << ": no key drawn at " << bare.join(' ').toStdString();
        }
        EXPECT_EQ(offPane, e.offPane);

        // Overlaps only where listed; the later made area lies on top and takes the click.
        std::vector<std::pair<int, int>> overlaps;
        for (int i = 0; i < record->keys.size(); ++i)
            for (int j = i + 1; j < record->keys.size(); ++j) {
                const RemoteModels::Key& a = record->keys[i];
                const RemoteModels::Key& b = record->keys[j];
                if (!a.rect.intersects(b.rect))
                    continue;
                overlaps.emplace_back(a.index, b.index);
                const QPoint shared = (a.rect & b.rect).center();
                EXPECT_EQ(pane->childAt(shared), pane->RemoteKey(b.index)) << a.index << "/" << b.index;
            }
        EXPECT_EQ(overlaps, e.overlaps);
    }
}

TEST_F(RemoteModelTables, CodesAndTooltipsStandAsStored) {
    const struct {
        int model, index, code;
        const char* tip;
    } keys[] = {
        {1, 0, 116, "\"On/Off\""},
        {1, 21, 167, "\"Instat Record\""},
        {1, 39, 159, "\"Fast Forward\""},
        {2, 0, 116, "\"On/Off\""},
        {2, 17, 174, "Exit/Lame"},
        {2, 31, 103, "\u2B06"},
        {9, 0, 116, "Dream Remote Control\r(Button: \"On/Off\")"},
        {9, 34, 106, "Dream Remote Control\r(Button: \"\u27A1\")"},
        {15, 17, 174, "\"Exit/Lame\""},
        {15, 33, 105, "\"\u2B05\""},
        {3, 32, 358, "EPG"},
        {3, 34, 392, "AUDIO"},
        {3, 44, 385, "AUDIO"},
        {4, 35, 393, "Recorded Files"},
        {11, 0, 113, "Mute"},
        {19, 44, 385, "RADIO"},
        {19, 3, 370, "Subtitle"},
        {19, 39, 207, "Play"},
        {6, 28, 106, "Channel Up"},
        {6, 30, 105, "Channel Down"},
        {6, 31, 102, "BACK"},
        {6, 39, 207, "Play"},
        {6, 45, 207, "ARCHIV"},
        {6, 32, 365, "EPG"},
        {5, 28, 106, "Channel Up"},
        {5, 30, 105, "Channel Down"},
        {5, 31, 102, "EXIT"},
        {7, 31, 102, "EXIT"},
        {7, 27, 115, "Volume +"},
        {12, 21, 392, "\"AUDIO\""},
        {12, 22, 393, "\"VIDEO\""},
        {12, 55, 393, "VIDEO"},
        {12, 36, 365, "\"CLOCK\""},
        {12, 73, 167, "Instat Record"},
        {13, 19, 358, "\"INFO\""},
        {13, 70, 164, "Play/Pause"},
        {13, 74, 164, "Play/Pause"},
        {13, 75, 388, "TEST"},
        {18, 4, 358, "INFO"},
        {18, 32, 358, "EPG"},
        {16, 0, 116, "\"On/Off\""},
        {16, 13, 115, "Volume +"},
        {17, 20, 139, "MENU"},
        {17, 27, 377, "TV"},
        {8, 1, 116, "On/Off"},
        {8, 33, 138, "HELP"},
        {8, 38, 138, "HELP"},
        {8, 34, 392, "AUDIO"},
        {8, 44, 385, "AUDIO"},
        {8, 37, 208, "Fast Forward"},
    };
    for (const auto& k : keys) {
        RemoteKeyClass* key = shown(k.model)->RemoteKey(k.index);
        ASSERT_NE(key, nullptr) << k.model << " " << k.index;
        EXPECT_EQ(key->Code, k.code) << k.model << " " << k.index;
        EXPECT_EQ(key->toolTip(), QString::fromUtf8(k.tip)) << k.model << " " << k.index;
    }

    // The 4 in 1 remote's tooltips keep their CR and show it as a line break.
    RemoteKeyClass* one = shown(9)->RemoteKey(1);
    const QPoint inside(one->width() / 2, one->height() / 2);
    QHelpEvent help(QEvent::ToolTip, inside, one->mapToGlobal(inside));
    QApplication::sendEvent(one, &help);
    EXPECT_EQ(QToolTip::text(), "Dream Remote Control\n(Button: \"1\")");
    EXPECT_EQ(one->toolTip(), "Dream Remote Control\r(Button: \"1\")");
    QToolTip::hideText();

    // The arrows of the tooltips have a font that draws them.
    for (char32_t arrow : {U'\u2B05', U'\u2B06', U'\u2B07', U'\u27A1'}) {
        bool drawn = false;
        for (const QString& family : QFontDatabase::families())
            drawn = drawn || QRawFont::fromFont(QFont(family)).supportsCharacter(arrow);
        EXPECT_TRUE(drawn) << std::hex << uint32_t(arrow);
    }
}

// The colour keys take their names from the running language when the pane is made.
TEST(RemoteColourKeys, TakeTheRunningLanguagesNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(TestCatalogue::write(dir.path(), "de",
                                     "LanguageConstants.kColorRed\trot\nLanguageConstants.kColorGreen\tgr\xC3\xBCn\n"
                                     "LanguageConstants.kColorYellow\tgelb\nLanguageConstants.kColorBlue\tblau\n"));
    LanguageConstants::reset();
    LanguageConstants::setCatalogueFolder(dir.path());
    LanguageConstants::setRunningLanguage("de");
    const struct {
        int model, red, green, yellow, blue;
    } models[] = {{1, 23, 24, 25, 26}, {3, 21, 20, 19, 18}, {12, 23, 24, 25, 26}, {16, 23, 24, 25, 26},
                  {8, 21, 20, 19, 18}, {19, 21, 20, 19, 18}};
    {
        ccRemoteControls c;
        for (const auto& m : models) {
            wRemotePane* pane = c.pane(m.model);
            EXPECT_EQ(pane->RemoteKey(m.red)->toolTip(), "rot") << m.model;
            EXPECT_EQ(pane->RemoteKey(m.green)->toolTip(), QString::fromUtf8("gr\xC3\xBCn")) << m.model;
            EXPECT_EQ(pane->RemoteKey(m.yellow)->toolTip(), "gelb") << m.model;
            EXPECT_EQ(pane->RemoteKey(m.blue)->toolTip(), "blau") << m.model;
        }
    }
    LanguageConstants::reset();
    LanguageConstants::setCatalogueFolder(QString());
    ccRemoteControls english;
    EXPECT_EQ(english.pane(3)->RemoteKey(21)->toolTip(), "red");
}

// Every key a user can click, of every model, reaches the receiver with its code, in click
// order; the lamp panes light while a key is down, the others have no lamp.
TEST_F(RemoteModelTables, EveryClickableKeyReachesTheReceiverInClickOrder) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    pointAt(box);
    AutoGrabSwitch::store(false);
    QStringList expected;
    for (const Expected& e : expectedModels()) {
        SCOPED_TRACE(e.pane);
        wRemotePane* pane = shown(e.model);
        for (const RemoteModels::Key& k : pane->record()->keys) {
            if (e.offPane.count(k.index))
                continue;
            const QPoint centre = k.rect.center();
            auto* key = qobject_cast<RemoteKeyClass*>(pane->childAt(centre));
            ASSERT_EQ(key, pane->RemoteKey(k.index)) << k.index;
            const QPoint local = key->mapFrom(pane, centre);
            QTest::mousePress(key, Qt::LeftButton, {}, local);
            if (pane->cLamp) {
                EXPECT_FALSE(pane->cLamp->isHidden()) << k.index;
            }
            QTest::mouseRelease(key, Qt::LeftButton, {}, local);
            expected << QStringLiteral("/web/remotecontrol?command=%1").arg(k.code);
        }
        ReceiverQueue::waitForIdle();
        if (pane->cLamp) {
            EXPECT_TRUE(pane->cLamp->isHidden());
        }
    }
    EXPECT_EQ(pathsStarting(box, "/web/remotecontrol"), expected);
    EXPECT_EQ(m_host->grabs, 0); // Auto Grab off
}

TEST_F(RemoteModelTables, OnEnigma1TheKeysGoToTheClassicInterface) {
    FakeBox::Options o;
    o.generation = FakeBox::Generation::Enigma1;
    FakeBox box(o);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    pointAt(box);
    wRemotePane* pane = shown(3);
    for (int index : {36, 41, 44, 24}) { // MENU, TV, RADIO (its tooltip says "AUDIO"), OK
        RemoteKeyClass* key = pane->KeyCap(index);
        QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(key->width() / 2, key->height() / 2));
    }
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(pathsStarting(box, "/cgi-bin/rc"),
              (QStringList{"/cgi-bin/rc?141", "/cgi-bin/rc?385", "/cgi-bin/rc?377", "/cgi-bin/rc?352"}));
}

// A held key goes out long while it is down, on a lamp pane (the lamp stays lit until the
// release) and on a pane without one; with Auto Grab on, each key asks for one screenshot.
TEST_F(RemoteModelTables, HeldKeysGoOutLongOnLampAndKeyCapPanes) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    pointAt(box);
    const struct {
        int model, index;
        const char* sent;
    } cases[] = {{16, 35, "/web/remotecontrol?command=352&type=long"},
                 {11, 24, "/web/remotecontrol?command=352&type=long"},
                 {8, 1, "/web/remotecontrol?command=116&type=long"}};
    int grabs = 0;
    for (const auto& c : cases) {
        wRemotePane* pane = shown(c.model);
        RemoteKeyClass* key = pane->RemoteKey(c.index);
        const QPoint middle(key->width() / 2, key->height() / 2);
        QTest::mousePress(key, Qt::LeftButton, {}, middle);
        Ticks::advanceForTest(41);
        EXPECT_TRUE(waitUntil([&] { return pathsStarting(box, "/web/remotecontrol").size() == grabs + 1; }))
            << c.sent;
        ReceiverQueue::waitForIdle();
        EXPECT_EQ(m_host->grabs, ++grabs) << c.sent;
        if (pane->cLamp) {
            EXPECT_FALSE(pane->cLamp->isHidden()) << c.sent;
        }
        QTest::mouseRelease(key, Qt::LeftButton, {}, middle);
        ReceiverQueue::waitForIdle();
        EXPECT_EQ(pathsStarting(box, "/web/remotecontrol").last(), c.sent);
        if (pane->cLamp) {
            EXPECT_TRUE(pane->cLamp->isHidden()) << c.sent;
        }
    }
    EXPECT_EQ(pathsStarting(box, "/web/remotecontrol").size(), 3);
}

// Auto Grab shows on every model's pane in the control pane's container and on none in
// another (the quick window's), where a key asks for no screenshot.
TEST_F(RemoteModelTables, AutoGrabShowsOnlyInTheControlPanesContainer) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    pointAt(box);
    ccRemoteControls quick;
    quick.show();
    for (const Expected& e : expectedModels()) {
        SCOPED_TRACE(e.pane);
        wRemotePane* here = shown(e.model);
        quick.setValue(e.model);
        wRemotePane* there = quick.pane(e.model);
        ASSERT_NE(here->stAutograb, nullptr);
        EXPECT_FALSE(here->stAutograb->isHidden());
        EXPECT_TRUE(there->stAutograb->isHidden());
        const RemoteModels::Model* record = here->record();
        EXPECT_EQ(QRect(here->stAutograb->mapTo(here, QPoint(0, 0)), here->stAutograb->size()), record->label);
        EXPECT_EQ(QRect(here->bbRemoteAutoGrab->mapTo(here, QPoint(0, 0)), here->bbRemoteAutoGrab->size()),
                  record->autoGrabSwitch);
        EXPECT_EQ(here->stAutograb->TextColor(), QColor(record->labelColor));
        for (wRemotePane* pane : {here, there}) {
            RemoteKeyClass* key = pane->keys().first();
            QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(1, 1));
        }
    }
    ReceiverQueue::waitForIdle();
    EXPECT_EQ(pathsStarting(box, "/web/remotecontrol").size(), 40);
    EXPECT_EQ(m_host->grabs, 20);
}

// A picture that cannot be read leaves the pane empty at every paint, for the panes of every
// family; once readable it is decoded once, with its alpha, and both containers' panes draw
// that one picture.
TEST_F(RemoteModelTables, MissingPicturesLeaveThePaneEmptyAndOnePictureServesBothContainers) {
    ccRemoteControls quick;
    const auto paints = [](wRemotePane* pane) {
        QImage image(pane->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        pane->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return qAlpha(image.pixel(70, 200)) > 0;
    };
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    for (int model : {1, 5, 16, 8}) {
        wRemotePane* pane = shown(model);
        qputenv("VELTRANO_RESOURCES", empty.path().toUtf8());
        BundleResources::reset();
        EXPECT_FALSE(paints(pane)) << model;
        EXPECT_FALSE(paints(pane)) << model;
        qunsetenv("VELTRANO_RESOURCES");
        BundleResources::reset();
        EXPECT_TRUE(paints(pane)) << model;
        const QPixmap here = pane->DreamRemotePicture();
        const QPixmap there = quick.pane(model)->DreamRemotePicture();
        EXPECT_EQ(here.cacheKey(), there.cacheKey()) << model;
        EXPECT_TRUE(here.hasAlphaChannel()) << model;
    }
}
