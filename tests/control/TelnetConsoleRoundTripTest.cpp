// A line pasted into the telnet console and sent with Return reaches the receiver as the console's
// field holds it: one line (each run of breaks one space, none at its ends), every other character
// kept, in UTF-8.
#include "ControlFixture.h"

#include "control/ConsoleSession.h"
#include "control/TelnetConsole.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "support/SavedTexts.h"
#include "ui/EditFieldQNL.h"

namespace telnet_console_round_trip {

TEST_F(ControlPaneTest, APastedLineArrivesAtTheReceiversShellAsTheFieldHoldsIt) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    ASSERT_NO_FATAL_FAILURE(loggedInConsole(box));
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        const QString line = "echo '" + t.text + "'";
        ASSERT_TRUE(pasteAsUser(pane->efShellIn, line));
        const QString held = TextField::asOneLine(line);
        EXPECT_EQ(pane->efShellIn->Text(), held);
        systemKeyClick(pane->efShellIn->window()->windowHandle(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return box.telnetCommands().contains(held); }))
            << box.telnetCommands().join("\n").toStdString();
        EXPECT_TRUE(pane->efShellIn->Text().isEmpty());
    }
}

} // namespace telnet_console_round_trip
