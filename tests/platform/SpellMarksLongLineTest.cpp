// The marks of a long line, which an edit checks only around itself and slices check a stretch at a
// time: after every kind of edit, anywhere in the line, they are what a fresh check of the same text
// gives, and the menu finds the misspelt word under the pointer without checking the line.
#include "platform/ui/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "support/Focus.h"
#include "support/Spelling.h"

namespace {

using namespace Spelling;

// A line of some 40 000 characters (longer than a slice): words, misspelt ones, digits, addresses,
// and a service reference near its end (nothing after it is checked).
QString longLine() {
    QString line;
    for (int i = 0; line.size() < 40000; ++i)
        line += QStringLiteral(
                    "teh receiver %1 scans www.exampel.org/teh and mails teh@exampel.org the bouquett ")
                    .arg(i);
    line += QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0:Teh Chanel and teh rest");
    return line;
}

std::unique_ptr<TextArea> wrappedArea(int width) {
    auto area = std::make_unique<TextArea>();
    area->resize(width, 200);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    area->setAutomaticallyCheckSpelling(true);
    area->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    return area;
}

// What a fresh check of the text marks.
Ranges freshMarks(const QString& text) {
    auto fresh = wrappedArea(400);
    fresh->setText(text);
    EXPECT_TRUE(allChecked(fresh.get()));
    return marks(fresh.get());
}

QString rangesText(const Ranges& r, const QString& text) {
    QStringList out;
    for (const auto& [s, e] : r)
        out << QStringLiteral("%1-%2 %3").arg(s).arg(e).arg(text.mid(s, e - s));
    return out.join(", ");
}

// The marks of one list missing from the other, each way.
QString difference(const Ranges& now, const Ranges& expected, const QString& text) {
    Ranges extra, missing;
    for (const auto& w : now)
        if (!expected.contains(w))
            extra << w;
    for (const auto& w : expected)
        if (!now.contains(w))
            missing << w;
    return QStringLiteral("shown but not expected: %1; expected but not shown: %2")
        .arg(rangesText(extra, text).left(1000), rangesText(missing, text).left(1000));
}

} // namespace

TEST(SpellMarksLongLine, EveryEditAnywhereInTheLineLeavesTheMarksAFreshCheckGives) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    auto area = wrappedArea(400);
    ASSERT_TRUE(focusAsByClick(area.get()));
    const QString line = longLine();
    const int middle = int(line.indexOf(QStringLiteral("scans"), 20000));
    const auto at = [&](int p) { area->setSelStart(p); };
    const auto keys = [&](const QString& k) { QTest::keyClicks(area.get(), k); };
    const auto key = [&](Qt::Key k, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(area.get(), k);
    };
    const struct {
        const char* name;
        std::function<void()> edit;
        // The marks shown at once, before any slice, are already the right ones.
        bool atOnce = false;
    } edits[] = {
        {"Return before a word, the marks after it shown meanwhile",
         [&] {
             at(int(area->Text().indexOf(" scans ", 20000)) + 1);
             key(Qt::Key_Return);
         },
         true},
        {"and the two lines one again", [&] { key(Qt::Key_Backspace); }},
        {"typed at the end",
         [&] {
             at(area->TextLength());
             keys(" teh wordz");
         }},
        {"typed at the start",
         [&] {
             at(0);
             keys("Recieve ");
         }},
        {"typed in the middle",
         [&] {
             at(middle);
             keys("quikc ");
         }},
        {"a word finished by a blank",
         [&] {
             at(middle);
             keys("teh");
             key(Qt::Key_Space);
         }},
        {"a letter inside a word",
         [&] {
             at(middle + 2);
             keys("x");
         }},
        {"backspaces across a word",
         [&] {
             at(middle + 12);
             key(Qt::Key_Backspace, 9);
         }},
        {"a blank that splits a word",
         [&] {
             at(middle + 3);
             key(Qt::Key_Space);
         }},
        {"a blank taken out, two words one",
         [&] {
             at(middle + 3);
             key(Qt::Key_Delete);
         }},
        {"an address broken",
         [&] {
             at(int(area->Text().indexOf("www.", middle)) + 3);
             key(Qt::Key_Delete);
         }},
        {"an address made",
         [&] {
             at(int(area->Text().indexOf("wwwexampel", middle)));
             keys("http://");
         }},
        {"the reference broken, what follows it checked",
         [&] {
             at(int(area->Text().indexOf("1:0:19")) + 2);
             key(Qt::Key_Delete);
         }},
        {"the reference made again", [&] { keys(":"); }},
        {"the reference's first character deleted",
         [&] {
             at(int(area->Text().indexOf("1:0:19")));
             key(Qt::Key_Delete);
         }},
        {"and typed again", [&] { keys("1"); }},
        {"a reference made in the middle",
         [&] {
             at(middle);
             keys("1:0:1:0:0:0:0:0:0:0: ");
         }},
        {"and broken again", [&] { key(Qt::Key_Backspace, 3); }},
        {"Return in the middle",
         [&] {
             at(middle);
             key(Qt::Key_Return);
         }},
        {"the two lines one again", [&] { key(Qt::Key_Backspace); }},
        {"the two lines one again", [&] { key(Qt::Key_Backspace); }},
        {"Return near the start",
         [&] {
             at(5);
             key(Qt::Key_Return);
         }},
        {"Backspace joins them", [&] { key(Qt::Key_Backspace); }},
        {"several lines pasted in the middle",
         [&] {
             QApplication::clipboard()->setText("teh one\nand twoo\nthree teh");
             at(middle);
             QTest::keyClick(area.get(), Qt::Key_V, Qt::ControlModifier);
         }},
        {"undone", [&] { area->undoEdit(); }},
        {"a selection replaced by the program",
         [&] {
             area->select(middle, 40);
             area->setSelText("mispelled again");
         }},
        {"the text appended to", [&] { area->AppendText(" and moar"); }},
    };
    area->setText(line);
    ASSERT_TRUE(allChecked(area.get()));
    ASSERT_EQ(marks(area.get()), freshMarks(line));
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        e.edit();
        const Ranges shownAtOnce = marks(area.get());
        // The word being typed waits until the caret leaves it.
        at(0);
        at(area->TextLength());
        ASSERT_TRUE(allChecked(area.get()));
        const QString text = area->Text();
        const Ranges expected = freshMarks(text);
        const Ranges now = marks(area.get());
        ASSERT_EQ(now, expected) << difference(now, expected, text).toStdString();
        ASSERT_FALSE(expected.isEmpty());
        if (e.atOnce) {
            EXPECT_EQ(shownAtOnce, expected) << difference(shownAtOnce, expected, text).toStdString();
        }
    }
}

// The menu's lookup of the word under the pointer, deep in a long line: a marked word is found,
// a word after a service reference never.
TEST(SpellMarksLongLine, TheMenuFindsTheMisspeltWordUnderThePointer) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    auto area = wrappedArea(400);
    const QString line = longLine();
    area->setText(line);
    ASSERT_TRUE(allChecked(area.get()));
    const Ranges m = marks(area.get());
    ASSERT_GT(m.size(), 100);
    for (const auto& word : {m.first(), m.at(m.size() / 2), m.last()}) {
        int start = -1, end = -1;
        EXPECT_TRUE(area->spellMarks()->misspeltWordAt(word.first + 1, &start, &end));
        EXPECT_EQ(std::make_pair(start, end), word);
    }
    int start = -1, end = -1;
    EXPECT_FALSE(area->spellMarks()->misspeltWordAt(int(line.lastIndexOf("teh")) + 1, &start, &end));
    EXPECT_FALSE(area->spellMarks()->misspeltWordAt(int(line.indexOf("receiver")) + 1, &start, &end));
}
