// The tooltip a list shows beside the pointer stays until the list hides it: Qt's tooltip
// machinery takes it away neither by time nor by the request of a resting pointer.
#include "platform/ui/FreeToolTip.h"
#include "platform/ui/Listbox.h"
#include "support/ToolTipProbe.h"
#include "support/Wait.h"

#include <QPushButton>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct FreeToolTipTest : ::testing::Test {
    QWidget window;
    Listbox* list = new Listbox(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Go"), &window);

    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        layout->addWidget(button);
        for (const char* name : {"Das Erste", "ZDF", "arte"})
            list->AddRow(QString::fromLatin1(name));
        window.resize(300, 240);
        window.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        FreeToolTip::hide();
        waitUntil([] { return !QToolTip::isVisible(); });
    }
    QPoint overRow(int row) const { return list->visualRect(list->model()->index(row, 0)).center(); }
    void showAt(QPoint p, const QString& text) {
        FreeToolTip::show(list->viewport()->mapToGlobal(p) + QPoint(15, 15), text, list);
    }
};

// The view answers the request with no text of its own (which hides a tip) or with the list's
// help tag (which would take the tip's place).
TEST_F(FreeToolTipTest, StaysOverAnItemViewWhoseOwnAnswerWouldTakeItAway) {
    for (const QString& helpTag : {QString(), QStringLiteral("Double click to play")}) {
        SCOPED_TRACE(helpTag.toStdString());
        list->setToolTip(helpTag);
        const QString text = QStringLiteral("Tagesschau\n20:00 - 20:15 (%1)").arg(helpTag.size());
        ToolTipProbe::expectTipStays(
            list->viewport(), overRow(1), text, [&](QPoint p) { showAt(p, text); }, true);
        EXPECT_TRUE(FreeToolTip::isShown(list));
    }
}

// Hidden, the tip leaves Qt's requests to the widgets again: the list's help tag shows when the
// pointer rests. While it shows, a rest over a widget outside the list still brings that widget's
// own help tag.
TEST_F(FreeToolTipTest, TakesOnlyTheRequestsOfItsOwnListWhileItShows) {
    list->setToolTip(QStringLiteral("Double click to play"));
    button->setToolTip(QStringLiteral("Plays the channel"));
    showAt(overRow(0), QStringLiteral("Das Erste"));
    ToolTipProbe::restOn(button, QPoint(4, 4));
    EXPECT_EQ(ToolTipProbe::text(), QStringLiteral("Plays the channel"));
    EXPECT_FALSE(FreeToolTip::isShown());

    showAt(overRow(0), QStringLiteral("Das Erste"));
    FreeToolTip::show(QPoint(), QString(), list);
    EXPECT_FALSE(FreeToolTip::isShown()) << "an empty text hides it";
    ToolTipProbe::restOn(list->viewport(), overRow(0));
    EXPECT_EQ(ToolTipProbe::text(), QStringLiteral("Double click to play"));
}

// A hide begun (the pointer over no row) is called off by the next show, with the same text too.
TEST_F(FreeToolTipTest, AShowAfterAHideKeepsTheTip) {
    showAt(overRow(2), QStringLiteral("arte"));
    FreeToolTip::hide();
    showAt(overRow(2), QStringLiteral("arte"));
    EXPECT_EQ(ToolTipProbe::text(), QStringLiteral("arte"));
    EXPECT_EQ(ToolTipProbe::goesByItself(), QString());
}

} // namespace

// Outside text (an EPG title, a timer's name, a file name) that looks like markup shows as it
// stands, line ends kept; plain text goes to Qt's tip unchanged.
TEST_F(FreeToolTipTest, ShowsTextThatLooksLikeMarkupAsItStands) {
    const struct {
        const char* text;
        bool escaped;
    } cases[] = {{"<b>Live</b> aus Berlin\n20:00 - 21:00", true},
                 {"<script>alert(1)</script>", true},
                 {"Tagesschau\n20:00 - 20:15", false},
                 {"A < B", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        showAt(overRow(0), text);
        ASSERT_TRUE(waitUntil([] { return QToolTip::isVisible(); }));
        const QString shown = QToolTip::text();
        if (!c.escaped) {
            EXPECT_EQ(shown, text);
            continue;
        }
        QTextDocument doc;
        doc.setHtml(shown);
        EXPECT_EQ(doc.toPlainText(), text);
    }
}
