// Texts of work the desktop user did not start (a web request) and the desktop's own in the one
// info window: the former show only where none of the desktop's does, never write over one, and
// their end closes only a text of their own.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "support/RestoreOnExit.h"
#include "support/Wait.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "tools/wInfo.h"

namespace infoAside {

// Plays short scripts of steps against the real info window and checks, after the last step of
// each, which text is left or that no window is. The loop turns each Step into a Globals call or a
// key press, and the two hooks pass the calls on to wInfo. The sequences share one window, so each
// begins by closing what the one before left open.
enum class Do { Aside, EndAside, Desktop, DesktopDone, UserCloses };

struct Step {
    Do what;
    // Index into the loop's owners array. Only Aside and EndAside read it, so the desktop's steps
    // leave it 0.
    int work = 0; // which work aside (1 or 2)
    const char* text = "";
};

struct Sequence {
    const char* what;
    std::vector<Step> steps;
    // The text the window shows at the end; empty: no window.
    QString shows;
};

} // namespace infoAside

using namespace infoAside;

TEST(InfoWindowAside, NeverTakesTheDesktopsPlaceAndClosesOnlyItsOwn) {
    // Saved before the hooks are replaced: a failed ASSERT returns from the test at once, past its
    // last line, and later tests share these hooks.
    RestoreOnExit<decltype(Globals::Hooks::showInfoWindow)> restoreShow(Globals::hooks().showInfoWindow);
    RestoreOnExit<decltype(Globals::Hooks::closeInfoWindow)> restoreClose(Globals::hooks().closeInfoWindow);
    Globals::hooks().showInfoWindow = [](const Globals::InfoRequest& r) { wInfo::show(r); };
    Globals::hooks().closeInfoWindow = [] { wInfo::closeIfOpen(); };

    // Only the final state is compared, so each row stops where its rule shows. In the sixth, work
    // 2 writes last; EndAside then passes owners[1] while the text came from owners[2], and the
    // Radio text must stay.
    const Sequence sequences[] = {
        {"alone: its texts show, its end closes them",
         {{Do::Aside, 1, "Getting TV Bouquets..."},
          {Do::Aside, 1, "Getting bouquet channels: TV"},
          {Do::EndAside, 1}},
         ""},
        {"a desktop progress up: nothing of the work shows, its end leaves the progress",
         {{Do::Desktop, 0, "Checking..."}, {Do::Aside, 1, "Getting TV Bouquets..."}, {Do::EndAside, 1}},
         "Checking..."},
        {"a desktop progress comes while the work's text shows: it stays past the work's next text and end",
         {{Do::Aside, 1, "Getting TV Bouquets..."},
          {Do::Desktop, 0, "Checking..."},
          {Do::Aside, 1, "Getting bouquet channels: TV"},
          {Do::EndAside, 1}},
         "Checking..."},
        {"the desktop's work ends first: the work's next text shows again",
         {{Do::Desktop, 0, "Checking..."},
          {Do::Aside, 1, "Getting TV Bouquets..."},
          {Do::DesktopDone},
          {Do::Aside, 1, "Getting bouquet channels: TV"}},
         "Getting bouquet channels: TV"},
        {"the user closed the desktop's message: the work's text shows",
         {{Do::Desktop, 0, "Done."}, {Do::UserCloses}, {Do::Aside, 1, "Getting TV Bouquets..."}},
         "Getting TV Bouquets..."},
        {"another work's text follows: the first one's end leaves it",
         {{Do::Aside, 1, "Getting TV Bouquets..."},
          {Do::Aside, 2, "Getting Radio Bouquets..."},
          {Do::EndAside, 1}},
         "Getting Radio Bouquets..."},
        {"the user closed the work's text: its end closes nothing of the desktop's shown since",
         {{Do::Aside, 1, "Getting TV Bouquets..."},
          {Do::UserCloses},
          {Do::Desktop, 0, "Checking..."},
          {Do::EndAside, 1}},
         "Checking..."},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.what);
        Globals::CloseInfoWindow();
        // Slot 0 is a filler that lets work 1 and 2 index directly.
        const quint64 owners[] = {0, Globals::NewInfoOwner(), Globals::NewInfoOwner()};
        for (const Step& step : s.steps) {
            switch (step.what) {
            case Do::Aside:
                Globals::ShowInfoAside(QString::fromLatin1(step.text), owners[step.work]);
                break;
            case Do::EndAside:
                Globals::CloseInfoAside(owners[step.work]);
                break;
            case Do::Desktop:
                Globals::ShowInfo(QString::fromLatin1(step.text), false);
                break;
            case Do::DesktopDone:
                Globals::CloseInfoWindow();
                break;
            case Do::UserCloses: {
                QPointer<wInfo> w = wInfo::instance();
                QTest::keyClick(w, Qt::Key_Escape, Qt::AltModifier);
                // The QPointer turns null once the window is deleted, which may come after the key
                // click returns. Without the wait the next step could still meet the old window.
                ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
                break;
            }
            }
        }
        if (s.shows.isEmpty()) {
            // The streamed text is evaluated only on failure, so instance() is not called here
            // when no window is open.
            EXPECT_FALSE(wInfo::isOpen()) << qPrintable(wInfo::instance()->Text());
        } else {
            ASSERT_TRUE(wInfo::isOpen());
            EXPECT_EQ(wInfo::instance()->Text(), s.shows);
        }
    }
    // Closes the last row's "Checking..." while the hooks still lead to wInfo; they are restored
    // only as the test returns.
    Globals::CloseInfoWindow();
}
