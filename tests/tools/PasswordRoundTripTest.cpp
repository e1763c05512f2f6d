// A new receiver password pasted into both fields of the password sheet is what the receiver takes
// at passwd's prompts: the program keeps it, and the receiver's web, FTP and telnet logins take it
// from then on. A field holds one line (its breaks are single spaces, none at the ends); a tab is
// refused, as every control byte is (a key to the receiver's terminal).
#include <gtest/gtest.h>

#include <QPointer>

#include "support/OkClick.h"
#include "support/ReceiverStateTest.h"
#include "support/RestoreOnExit.h"
#include "support/SavedTexts.h"
#include "support/ToolsTestUtil.h"
#include "support/Wait.h"

#include "core/GlobalsState.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "receiver/PatientTelnet.h"
#include "tools/wChangeBoxPassword.h"
#include "ui/ccOkCancel.h"

namespace password_round_trip {

using PasswordRoundTrip = ReceiverStateTest;

TEST_F(PasswordRoundTrip, APastedPasswordIsTheOneTheReceiverTakes) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    aimAtFakeBox(box, QStringLiteral("Emulated"), QStringLiteral("enigma2"));
    Dreambox::state().BoxPassword = box.options().password;
    RestoreOnExit restore(wChangeBoxPassword::showResult());
    QStringList results;
    wChangeBoxPassword::showResult() = [&](const QString& m, const QString&) { results.append(m); };
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        results.clear();
        const QString before = Dreambox::state().BoxPassword;
        const QString typed = TextField::asOneLine(t.text);
        QPointer<wChangeBoxPassword> w = wChangeBoxPassword::instance();
        ASSERT_TRUE(pasteAsUser(w->efPassword1, t.text));
        ASSERT_TRUE(pasteAsUser(w->efPassword2, t.text));
        ASSERT_EQ(w->efPassword1->Text(), typed);
        ASSERT_EQ(w->efPassword2->Text(), typed);
        ASSERT_TRUE(w->ccOkCancel1->pbOk()->isEnabled());
        clickOk(w->ccOkCancel1);
        if (typed.contains(QLatin1Char('\t'))) {
            ASSERT_EQ(results.size(), 1);
            EXPECT_TRUE(results[0].contains(QStringLiteral("a tab"))) << results[0].toStdString();
            EXPECT_EQ(Dreambox::state().BoxPassword, before);
            ASSERT_FALSE(w.isNull());
            w->close();
            ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
            continue;
        }
        patientTelnetLogins();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results[0], "Password changed successfully to:\r" + QString(typed.size(), QChar(0x2022)));
        EXPECT_EQ(Dreambox::state().BoxPassword, typed);
        // The receiver's web interface answers the program's login with it.
        EXPECT_FALSE(Dreambox::getUrlTextFromBox(QStringLiteral("/web/about"), 30).isEmpty());
        // The password never reaches the emulator's log of lines.
        for (const QString& line : box.telnetLines())
            EXPECT_FALSE(line.contains(typed));
    }
}

} // namespace password_round_trip
