// The timeshift buffer is saved under the name the field holds, exactly: the receiver's file and
// the success message carry the same name, quotes, backslashes, dots and an empty name included.
#include <gtest/gtest.h>

#include "TimeshiftFixture.h"

#include "support/ReceiverStateTest.h"

#include "platform/ui/CheckBox.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"

namespace {

using TimeshiftSaveNames = ReceiverStateTest;

// Both helpers are called directly, with no emulator or sheet. The proposal turns ":" and "/" each
// into "-", so "../../etc" becomes "..-..-etc.ts" and can't name another folder, while quotes,
// backslashes, dots and outer blanks stay. "Dark..." keeps its three dots and gains ".ts", which
// makes four in a row.
TEST(TimeshiftProposal, TheTitleAsItStands) {
    const struct {
        QString title, proposed;
    } cases[] = {
        {"Dark...", "Dark....ts"},
        {"News: 20/15", "News- 20-15.ts"},
        {R"(Der "Fall" \ ..2..)", R"(Der "Fall" \ ..2...ts)"},
        {"  Blanks  ", "  Blanks  .ts"},
        {"..", "...ts"},
        {"../../etc", "..-..-etc.ts"},
        {"not!found", "untitled.ts"},
        {"", ".ts"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wTimeshift::proposedName(c.title), c.proposed) << c.title.toStdString();

    // The target joins location and name: a missing slash is added, and ".ts" is appended unless
    // the name already ends in it in either case, so "Film.TS" stays as it is.
    const struct {
        QString location, name, target;
    } targets[] = {
        {"/media/hdd/movie/", "Film", "/media/hdd/movie/Film.ts"},
        {"/media/hdd/movie", "Film.TS", "/media/hdd/movie/Film.TS"},
        {"/media/hdd/", "", "/media/hdd/.ts"},
        {"/media/hdd/", R"("A" ..b.. \c)", R"(/media/hdd/"A" ..b.. \c.ts)"},
        {"/media/hdd/", "Dark....ts", "/media/hdd/Dark....ts"},
        {"/media/hdd/", " x ", "/media/hdd/ x .ts"},
    };
    for (const auto& t : targets)
        EXPECT_EQ(wTimeshift::destination(t.location, t.name), t.target) << t.name.toStdString();
}

TEST_F(TimeshiftSaveNames, TheReceiverAndTheMessageGetTheTypedName) {
    TimeshiftSaves run;
    ASSERT_NO_FATAL_FAILURE(run.keepBuffer());
    const FakeBox& box = run.box;
    const QStringList& messages = run.messages;
    const QString& buffer = run.buffer;

    const struct {
        QString typed, saved;
    } cases[] = {
        {R"(Der "Fall" ..2.. \ x)", R"(Der "Fall" ..2.. \ x.ts)"},
        {"Dark....ts", "Dark....ts"},
        {"", ".ts"},
    };
    // The emulator's list of RNTO arguments grows across the saves, so its size must match this
    // running count; after the loop it is the baseline of 3 for the refused save.
    int renames = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QPointer<wTimeshift> w;
        ASSERT_NO_FATAL_FAILURE(run.openReady(w));
        w->cbStopTimeshift->setValue(false);
        w->efSaveName->setText(c.typed);
        w->pbSave_Action();
        // Checked before any wait handles events, while the save is still under way.
        EXPECT_FALSE(w->pbSave->isEnabled()) << "Save waits for the rename";
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
        ++renames;
        const QStringList rnto = box.ftpArguments(QStringLiteral("RNTO"));
        ASSERT_EQ(rnto.size(), renames);
        EXPECT_EQ(rnto.last(), QStringLiteral("/media/hdd/") + c.saved);
        QFile saved(box.rootPath(QStringLiteral("/media/hdd/") + c.saved));
        EXPECT_TRUE(saved.exists());
        EXPECT_FALSE(QFile::exists(buffer));
        ASSERT_EQ(messages.size(), 1);
        // The message quotes the name as typed, without the added ".ts": the empty name shows as a
        // bare pair of quotes.
        EXPECT_EQ(messages.first(), QStringLiteral("Timeshift file successfully saved as  \r\"") + c.typed +
                                        QStringLiteral("\" - \"/media/hdd/\" !"));
    }

    // A hidden recording of the name an empty field gives is kept: the rename is refused.
    ASSERT_TRUE(QFile::copy(run.copy, buffer));
    // The ".ts" file of the last case is still on the receiver, since the loop removes no saved
    // file, and it is what blocks this save.
    QPointer<wTimeshift> w;
    ASSERT_NO_FATAL_FAILURE(run.openReady(w));
    w->efSaveName->setText(QString());
    w->pbSave_Action();
    // A refused save leaves the sheet open, so the message marks the end here, not the sheet's
    // disappearance.
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
    EXPECT_EQ(w->stage(), wTimeshift::Stage::Ready);
    EXPECT_TRUE(w->pbSave->isEnabled());
    // No further RNTO was sent, so the existing file was never at risk of being replaced.
    EXPECT_EQ(box.ftpArguments(QStringLiteral("RNTO")).size(), renames);
    EXPECT_TRUE(QFile::exists(buffer));
    w->close();
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
}

} // namespace
