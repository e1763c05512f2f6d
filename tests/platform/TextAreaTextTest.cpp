// The text area gives back what it was given: the characters its document shows another way (a
// no-break space, U+2028, and U+2029, U+FDD0 and U+FDD1, which it keeps only as line breaks) come
// back as they were, through whole texts, selections, appends and edits of other parts.
#include "platform/ui/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

#include "ui/UndoEditField.h"

namespace {

const QChar kNbsp(0x00A0), kLine(0x2028), kPara(0x2029), kFdd0(0xFDD0), kFdd1(0xFDD1);

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

std::string shown(const QString& text) {
    QString out;
    for (const QChar c : text)
        out +=
            c.unicode() >= 0x20 && c.unicode() < 0x7F ? QString(c) : QString::asprintf("<%04X>", c.unicode());
    return out.toStdString();
}

struct Given {
    const char* name;
    QString text; // as given
    QString back; // as read back
};

std::vector<Given> givenTexts() {
    return {
        {"satellite with a no-break space and a line separator",
         "<sat name=\"7.0" + QString(kNbsp) + "E Nilesat\">" + kLine + "</sat>",
         "<sat name=\"7.0" + QString(kNbsp) + "E Nilesat\">" + kLine + "</sat>"},
        {"each alone", QString(kNbsp), QString(kNbsp)},
        {"paragraph separator", QString(kPara), QString(kPara)},
        {"frame marks", QString(kFdd0) + "a" + kFdd1, QString(kFdd0) + "a" + kFdd1},
        {"beside line feeds", "\n" + QString(kPara) + "\n" + kLine + kFdd1 + "\n",
         "\n" + QString(kPara) + "\n" + kLine + kFdd1 + "\n"},
        {"all at both ends", QString(kPara) + kNbsp + "x" + kLine + kFdd0 + kFdd1 + kPara,
         QString(kPara) + kNbsp + "x" + kLine + kFdd0 + kFdd1 + kPara},
        {"beyond the first plane", u("\xF0\x9F\x93\xBA") + kPara + u("\xF0\x9F\x93\xBA"),
         u("\xF0\x9F\x93\xBA") + kPara + u("\xF0\x9F\x93\xBA")},
        {"other controls stay", QString("a\tb\x0b\x0c") + QChar(0x85) + QChar(0xFEFF),
         QString("a\tb\x0b\x0c") + QChar(0x85) + QChar(0xFEFF)},
        {"CR LF and CR read as LF", "a\r\nb\rc" + QString(kPara) + "\r", "a\nb\nc" + QString(kPara) + "\n"},
        {"empty", QString(), QString()},
    };
}

// The area's text, length and selections agree with what it was given.
void expectHolds(const TextArea& area, const QString& back, const char* name) {
    EXPECT_EQ(area.Text(), back) << name << ": " << shown(area.Text());
    EXPECT_EQ(area.TextLength(), back.size()) << name;
    EXPECT_EQ(area.document()->characterCount() - 1, back.size()) << name << ": one place for each character";
}

class TextAreaText : public ::testing::Test {
protected:
    // The plain area and the program's undoing one behave alike.
    std::vector<std::unique_ptr<TextArea>> areas() {
        std::vector<std::unique_ptr<TextArea>> out;
        out.push_back(std::make_unique<TextArea>());
        out.push_back(std::make_unique<UndoEditField>());
        return out;
    }
};

} // namespace

TEST_F(TextAreaText, WhatIsSetAppendedOrPutInComesBackAsItWent) {
    for (auto& area : areas()) {
        for (const Given& g : givenTexts()) {
            SCOPED_TRACE(g.name);
            area->setText(g.text);
            expectHolds(*area, g.back, g.name);
            area->select(0, area->TextLength());
            EXPECT_EQ(area->SelText(), g.back);
            if (g.back.size() >= 3) {
                area->select(1, 2);
                EXPECT_EQ(area->SelStart(), 1);
                EXPECT_EQ(area->SelLength(), 2);
                EXPECT_EQ(area->SelText(), g.back.mid(1, 2));
            }

            area->setText("<>");
            area->AppendText(g.text);
            expectHolds(*area, "<>" + g.back, g.name);

            area->setText("<>");
            area->select(1, 0);
            area->setSelText(g.text);
            expectHolds(*area, "<" + g.back + ">", g.name);
            EXPECT_EQ(area->SelStart(), 1 + g.back.size()) << "the caret after what went in";
            area->select(1, int(g.back.size()));
            area->setSelText("=");
            expectHolds(*area, "<=>", g.name);
        }
    }
}

// A TextChange handler reads the text the change left, whoever made it.
TEST_F(TextAreaText, HandlersOfTheChangeReadTheNewText) {
    TextArea area;
    QStringList read;
    QObject::connect(&area, &TextArea::TextChange, [&] { read << area.Text(); });
    area.setText("a" + QString(kPara) + "b");
    ASSERT_FALSE(read.isEmpty());
    EXPECT_EQ(read.last(), "a" + QString(kPara) + "b");
    area.setSelStart(3);
    QTest::keyClicks(&area, "c");
    EXPECT_EQ(read.last(), "a" + QString(kPara) + "bc");
    area.AppendText(QString(kNbsp));
    EXPECT_EQ(read.last(), "a" + QString(kPara) + "bc" + kNbsp);
}

// TextChange comes once for each change of the text the user makes, and not for an input
// method's text that is still being composed: the document shows it, the text has none of it yet
// (an owner that takes TextChange for a change of the file would ask about changes never made).
TEST_F(TextAreaText, TextChangeComesForEachChangeAndNeverForTextBeingComposed) {
    for (const auto& made : areas()) {
        TextArea& area = *made;
        area.resize(300, 200);
        area.show();
        area.activateWindow();
        area.setFocus();
        area.setText("ab");
        area.setSelStart(2);
        int changes = 0;
        QObject::connect(&area, &TextArea::TextChange, [&] { ++changes; });
        const auto input = [&](const QString& composing, const QString& committed) {
            changes = 0;
            QInputMethodEvent e(composing, {});
            if (!committed.isEmpty())
                e.setCommitString(committed);
            QApplication::sendEvent(&area, &e);
        };
        input("n", QString());
        input("ni", QString());
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(area.Text(), "ab");
        input(QString(), QString()); // the composition given up
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(area.Text(), "ab");
        input("n", QString());
        input(QString(), u("\xE4\xBD\xA0"));
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(area.Text(), "ab" + u("\xE4\xBD\xA0"));
        changes = 0;
        QTest::keyClick(&area, Qt::Key_C);
        EXPECT_EQ(changes, 1);
        QTest::keyClick(&area, Qt::Key_Backspace);
        EXPECT_EQ(changes, 2);
        // The composed text and the keys after it are one run of typing.
        QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(changes, 3);
        EXPECT_EQ(area.Text(), "ab");
    }
}

// A selection dragged to another place of the area is one change, and so are its undo and redo:
// a TextChange handler never reads the text with the moved part taken away and not yet put in.
template <class Area> struct Moving : Area {
    void moveSelectionTo(int position) { this->dropText(position, this->SelText(), true, false); }
};

template <class Area> void expectMoveUndoneAndRedoneAsOneChange(const char* name) {
    SCOPED_TRACE(name);
    Moving<Area> area;
    area.show();
    area.setFocus();
    area.setText("ab" + QString(kPara) + "cd");
    area.select(0, 2);
    QStringList read;
    QObject::connect(&area, &TextArea::TextChange, [&] { read << area.Text(); });
    area.moveSelectionTo(5);
    EXPECT_EQ(read, QStringList{QString(kPara) + "cdab"});
    read.clear();
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(read, QStringList{"ab" + QString(kPara) + "cd"});
    read.clear();
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(read, QStringList{QString(kPara) + "cdab"});
}

TEST_F(TextAreaText, AMoveIsOneChangeAndSoAreItsUndoAndRedo) {
    expectMoveUndoneAndRedoneAsOneChange<TextArea>("TextArea");
    expectMoveUndoneAndRedoneAsOneChange<UndoEditField>("UndoEditField");
}

// The user's edits change what they touch; the rest keeps its characters, and what the document can
// hold of the new text is kept too.
TEST_F(TextAreaText, EditsElsewhereLeaveEveryCharacterAsItWas) {
    const QString given = "a" + QString(kPara) + "b" + kNbsp + "c" + kFdd0 + "d" + kLine + "e" + kFdd1;
    TextArea area;
    area.setText(given);

    area.setSelStart(area.TextLength());
    QTest::keyClicks(&area, "xy");
    EXPECT_EQ(area.Text(), given + "xy") << shown(area.Text());
    QTest::keyClick(&area, Qt::Key_Backspace);
    EXPECT_EQ(area.Text(), given + "x") << shown(area.Text());

    // Return in the middle: a line feed there, nothing else changes.
    area.setSelStart(5);
    QTest::keyClick(&area, Qt::Key_Return);
    EXPECT_EQ(area.Text(), given.left(5) + "\n" + given.mid(5) + "x") << shown(area.Text());
    QTest::keyClick(&area, Qt::Key_Backspace);
    EXPECT_EQ(area.Text(), given + "x") << shown(area.Text());

    // The area's own undo takes the typing back to the very text given.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(area.Text(), given) << shown(area.Text());

    // A paste keeps every character as it was given.
    QApplication::clipboard()->setText("p" + QString(kNbsp) + kLine + kPara + "q");
    area.setSelStart(1);
    area.paste();
    EXPECT_EQ(area.Text(), "ap" + QString(kNbsp) + kLine + kPara + "q" + given.mid(1)) << shown(area.Text());

    // The document's own calls are edits too.
    area.setText(given);
    area.appendPlainText("z" + QString(kNbsp) + kLine);
    EXPECT_EQ(area.Text(), given + "\nz" + kNbsp + kLine) << shown(area.Text());
    area.setPlainText("m" + QString(kNbsp) + kPara + kLine);
    EXPECT_EQ(area.Text(), "m" + QString(kNbsp) + "\n" + kLine) << shown(area.Text());
    area.clear();
    EXPECT_EQ(area.Text(), QString());

    // A colour is no change of a character.
    area.setText(given);
    area.select(0, area.TextLength());
    area.setSelTextColor(Qt::red);
    EXPECT_EQ(area.Text(), given) << shown(area.Text());
}

// Copy carries the characters as the area holds them (the document's own copy turns a no-break
// space into a blank and a line separator into a line feed).
TEST_F(TextAreaText, CopyCarriesTheCharactersItHolds) {
    const QString given = "a" + QString(kNbsp) + "b" + kLine + "c" + kPara + "d";
    TextArea area;
    area.setReadOnly(true);
    area.setText(given);
    area.selectAll();
    area.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), given) << shown(QApplication::clipboard()->text());

    UndoEditField field;
    field.setText(given);
    field.select(1, 5);
    field.DoCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), given.mid(1, 5));
}

// Cut and Undo in the program's field put back the very characters cut, the paragraph separator
// the document cannot hold included.
TEST_F(TextAreaText, UndoPutsBackWhatWasCut) {
    const QString given = "a" + QString(kPara) + "b" + kNbsp + kFdd0 + "c";
    UndoEditField field;
    field.setText(given);
    field.select(1, 4);
    field.DoCut();
    EXPECT_EQ(field.Text(), "ac");
    EXPECT_EQ(QApplication::clipboard()->text(), given.mid(1, 4));
    field.Undo();
    EXPECT_EQ(field.Text(), given) << shown(field.Text());
    field.Redo();
    EXPECT_EQ(field.Text(), "ac");
    field.Undo();
    field.select(0, 2);
    field.DoClear();
    field.Undo();
    EXPECT_EQ(field.Text(), given) << shown(field.Text());
}
