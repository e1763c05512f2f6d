// A name and a stream address pasted into the IPTV editor reach the bouquet's row as the editor's
// rules make them: a line break of any kind taken out (the fields hold one line), blanks at the
// ends trimmed when the field is left, a colon taken out of the name and written "%3a" in the
// address (the colon separates the reference's fields); every other character kept.
#include <gtest/gtest.h>

#include <QPointer>

#include "IptvTestRows.h"
#include "iptv/wIptvEdit.h"
#include "platform/ui/TextField.h"
#include "support/OkClick.h"
#include "support/SavedTexts.h"
#include "support/Wait.h"
#include "ui/ccOkCancel.h"

namespace iptv_round_trip {

const QString kChannel = QStringLiteral("4097:0:1:0:0:0:0:0:0:0:http%3a//a.example/live:News");

QString oneLine(QString text) {
    text.removeIf([](QChar c) { return TextField::isLineBreak(c); });
    return text.trimmed();
}

TEST(IptvRoundTrip, APastedNameAndAddressArriveInTheChannelsRow) {
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        IptvTestRows rows;
        rows.add(QStringLiteral("News"), kChannel, true);
        QPointer<wIptvEdit> e = wIptvEdit::instance();
        e->list = &rows;
        e->init(rows.reference(0), false);
        e->show();
        const QString address = "http://b.example/" + t.text;
        ASSERT_TRUE(pasteAsUser(e->tfStream, address));
        ASSERT_TRUE(pasteAsUser(e->tfName, t.text));
        // The name left, as a click on the window ends the editing.
        e->endEditing();
        const QString name = oneLine(t.text);
        const QString stream = oneLine(address);
        EXPECT_EQ(e->tfName->Text(), name);
        EXPECT_EQ(e->tfStream->Text(), stream);
        clickOk(e->ccOkCancel1);
        ASSERT_EQ(rows.stores, 1);
        EXPECT_EQ(rows.name(0), name);
        EXPECT_EQ(rows.reference(0), wIptvEdit::buildReference("1", stream, name));
        EXPECT_EQ(rows.reference(0).section(':', 10), QString(stream).replace(":", "%3a") + ":" + name)
            << "the address and the name, each whole";
        EXPECT_TRUE(waitUntil([&] { return e.isNull(); }));
    }
}

} // namespace iptv_round_trip
