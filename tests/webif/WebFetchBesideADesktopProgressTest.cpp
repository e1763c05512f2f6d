// The bouquet fetch of a web request, desktop page or phone list, and a progress of the desktop's
// own in the one info window: the fetch shows its texts there only while no desktop progress
// does, and its end closes only what it showed. A progress the desktop user started, before the
// request or while the fetch's text shows, stays up with its Cancel when the request ends.
#include "MobileFixture.h"
#include "WebIfTestSupport.h"

#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "platform/ui/PushButton.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/FakeBox.h"
#include "tools/wInfo.h"

#include <QMainWindow>
#include <QPointer>

namespace besideProgress {

// When the desktop's progress comes, if at all.
enum class Desktop { None, ClosedByTheUserBefore, BeforeTheRequest, WhileTheFetchShowsItsText };

struct Case {
    const char* what;
    Desktop desktop;
};

const Case kCases[] = {
    {"no desktop progress", Desktop::None},
    {"a desktop message the user closed before the request", Desktop::ClosedByTheUserBefore},
    {"a desktop progress up before the request", Desktop::BeforeTheRequest},
    {"a desktop progress started while the fetch's text shows", Desktop::WhileTheFetchShowsItsText},
};

const char* const kProgress = "Checking \"Wohnzimmer\"...";

// The info window as the program installs it, within a main window, with every text it was asked
// to show; the desktop's progress, with its Cancel, at the moment the case says.
class InfoWindowWatch {
public:
    InfoWindowWatch() {
        Globals::hooks().mainWindow = [this] { return static_cast<QWidget*>(&main); };
        Globals::hooks().showInfoWindow = [this](const Globals::InfoRequest& r) {
            shown << r.text;
            wInfo::show(r);
            if (desktop == Desktop::WhileTheFetchShowsItsText && !progress && r.text == fetchText)
                startProgress();
        };
        Globals::hooks().closeInfoWindow = [] { wInfo::closeIfOpen(); };
        main.resize(900, 600);
        main.show();
    }
    ~InfoWindowWatch() { wInfo::closeIfOpen(); }

    void arm(Desktop d) {
        Globals::CloseInfoWindow();
        desktop = d;
        progress = nullptr;
        shown.clear();
        cancels = 0;
        if (d == Desktop::BeforeTheRequest)
            startProgress();
        if (d == Desktop::ClosedByTheUserBefore) {
            Globals::ShowInfo(QStringLiteral("Done."), true, nullptr, 0);
            QPointer<wInfo> done = wInfo::instance();
            done->OkButton->click();
            EXPECT_TRUE(waitUntil([&] { return done.isNull(); }));
            shown.clear();
        }
    }
    void startProgress() {
        Globals::ShowInfoWithCancel(QString::fromLatin1(kProgress), [this] { ++cancels; });
        progress = wInfo::instance();
    }

    // After the request has been answered.
    void expectTheDesktopProgressStands() {
        if (desktop == Desktop::None || desktop == Desktop::ClosedByTheUserBefore) {
            EXPECT_TRUE(shown.contains(fetchText)) << qPrintable(shown.join(" | "));
            EXPECT_TRUE(waitUntil([] { return !wInfo::isOpen(); })) << "the fetch left its text up";
            return;
        }
        if (desktop == Desktop::WhileTheFetchShowsItsText) {
            EXPECT_EQ(shown.value(0), fetchText) << "the fetch's text came first";
        }
        const qsizetype from = shown.indexOf(QString::fromLatin1(kProgress));
        ASSERT_GE(from, 0);
        EXPECT_TRUE(shown.mid(from + 1).isEmpty())
            << "the fetch wrote over the desktop's progress: " << qPrintable(shown.mid(from + 1).join(" | "));
        ASSERT_TRUE(progress) << "the fetch's end closed the desktop's progress";
        EXPECT_TRUE(wInfo::isOpen());
        EXPECT_EQ(wInfo::instance(), progress.data());
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(progress->Text(), QString::fromLatin1(kProgress));
        EXPECT_TRUE(progress->OkButton->isVisible());
        EXPECT_EQ(progress->OkButton->Caption(), LanguageConstants::kCancel());
        EXPECT_EQ(cancels, 0);
        // Its Cancel still stops the work it belongs to.
        progress->OkButton->click();
        EXPECT_TRUE(waitUntil([&] { return progress.isNull(); }));
        EXPECT_EQ(cancels, 1);
    }

    QMainWindow main;
    // The fetch's first text.
    QString fetchText = LanguageConstants::kGettingTvBouquets();
    Desktop desktop = Desktop::None;
    QPointer<wInfo> progress;
    QStringList shown;
    int cancels = 0;
};

class DesktopPageBesideAProgress : public WebIfFixture {
protected:
    void SetUp() override {
        WebIfFixture::SetUp();
        BoxesTable::reset();
        Dreambox::reset();
        WebIfModule::hooks().ping = [](const QString&, qint32) { return true; };
        box = std::make_unique<FakeBox>();
        ASSERT_TRUE(box->started()) << qPrintable(box->errorString());
        BoxesTable::instance().AddRow({"Wohnzimmer", "127.0.0.1", QString::number(box->httpPort()), "root",
                                       "dreambox", "", "enigma2", "0"});
        BoxesTable::instance().setListIndex(0);
        login();
        watch = std::make_unique<InfoWindowWatch>();
    }
    void TearDown() override {
        watch.reset();
        ReceiverQueue::waitForIdle();
        BoxesTable::reset();
        Dreambox::reset();
        WebIfFixture::TearDown();
    }

    std::unique_ptr<FakeBox> box;
    std::unique_ptr<InfoWindowWatch> watch;
};

class PhoneListBesideAProgress : public MobileTest::Fixture {
protected:
    void SetUp() override {
        MobileTest::Fixture::SetUp();
        box = startBox();
        login();
        watch = std::make_unique<InfoWindowWatch>();
    }
    void TearDown() override {
        watch.reset();
        MobileTest::Fixture::TearDown();
    }

    std::unique_ptr<FakeBox> box;
    std::unique_ptr<InfoWindowWatch> watch;
};

} // namespace besideProgress

using namespace besideProgress;

TEST_F(DesktopPageBesideAProgress, TheFetchNeverTakesTheDesktopProgressesPlace) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Dreambox::state().UserTvBouquet.clear();
        watch->arm(c.desktop);
        const QString tv = QString::fromUtf8(body(get("WebTv.html")));
        EXPECT_FALSE(Dreambox::state().UserTvBouquet.isEmpty());
        EXPECT_TRUE(tv.contains("<option value=\"0\" selected>")) << "the page lists the bouquets";
        watch->expectTheDesktopProgressStands();
    }
}

TEST_F(PhoneListBesideAProgress, TheFetchNeverTakesTheDesktopProgressesPlace) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Dreambox::state().UserTvBouquet.clear();
        WebIfMobileModule::state().loadTvBouquets = false;
        watch->arm(c.desktop);
        // The first request answers with the waiting page, the one it sends next fetches.
        EXPECT_TRUE(page("MobileTV").contains("loading tv bouquets"));
        EXPECT_TRUE(page("MobileTV").contains("selectBouquet?selected=0"));
        EXPECT_FALSE(Dreambox::state().UserTvBouquet.isEmpty());
        watch->expectTheDesktopProgressStands();
    }
}

// A bouquet's channel list read where the receiver gives no now-and-next list (here the streaming
// option that asks for one event per channel) first reads the bouquet lists it lacks: their
// progress goes aside too.
TEST_F(PhoneListBesideAProgress, TheChannelListThatReadsTheBouquetsFirstLeavesTheDesktopProgress) {
    Dreambox::state().StreamToolOptimize = true;
    EXPECT_TRUE(page("MobileTV").contains("loading tv bouquets"));
    ASSERT_TRUE(page("MobileTV").contains("selectBouquet?selected=0"));
    watch->fetchText = LanguageConstants::kGettingRadioBouquets();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Dreambox::state().UserRadioBouquet.clear();
        watch->arm(c.desktop);
        // The choice answers with the waiting page; the list comes with the request it sends next.
        page("selectBouquet", "selected=0");
        const QString list = page("ShowChannels");
        EXPECT_TRUE(list.contains("selectChannel?")) << qPrintable(list.left(3000));
        watch->expectTheDesktopProgressStands();
    }
}
