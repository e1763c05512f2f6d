// Which words an editable text area marks, in which language, and that the marks are formatting
// only: a large text is marked in slices on the event loop with no TextChange and no step of undo.
// Without Enchant or without a dictionary for the program's or the system's language nothing is
// marked and nothing is printed.
#include "platform/ui/TextArea.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#include "support/Focus.h"
#include "support/Spelling.h"

namespace {

using namespace Spelling;

// What the process writes to its standard error while `run` runs.
QByteArray stderrOf(const std::function<void()>& run) {
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    fflush(stderr);
    const int kept = dup(2);
    dup2(file.handle(), 2);
    run();
    fflush(stderr);
    dup2(kept, 2);
    close(kept);
    file.seek(0);
    return file.readAll();
}

// The program's language and LANG for the time of a test.
class Languages {
public:
    Languages(const QString& program, const QByteArray& lang) : m_lang(qgetenv("LANG")) {
        SpellDictionary::setProgramLanguage(program);
        qputenv("LANG", lang);
        SpellDictionary::reset();
    }
    ~Languages() {
        qputenv("LANG", m_lang);
        SpellDictionary::setProgramLanguage("en");
        SpellDictionary::reset();
    }

private:
    QByteArray m_lang;
};

} // namespace

TEST(SpellMarks, TheMisspeltWordsAreMarkedAndNotDigitsAddressesOrReferences) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    const struct {
        const char* name;
        QString text;
        Ranges marked;
    } cases[] = {
        {"two misspelt words", "Teh reciever", {{0, 3}, {4, 12}}},
        {"on the second line", "good\nand Teh", {{9, 12}}},
        {"a word with an apostrophe is one word", "don't teh", {{6, 9}}},
        {"words holding a digit", "mp3 Teh2 9am 4K", {}},
        {"web addresses", "see http://exampel.org/teh and www.exampel.com", {}},
        {"a mail address", "mail teh@exampel.org now", {}},
        {"a service reference, its name to the end of the line", "1:0:19:2B66:3F3:1:C00000:0:0:0:Teh Chanel", {}},
        {"an IPTV reference", "4097:0:1:0:0:0:0:0:0:0:http%3a//exampel.tv/teh:Teh Nuws", {}},
        {"before a reference", "Teh 1:0:1:0:0:0:0:0:0:0::x\nTeh", {{0, 3}, {27, 30}}},
        {"too few fields for a reference", "1:0:1 Teh", {{6, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto area = shownArea(c.text);
        EXPECT_EQ(marks(area.get()), c.marked);
    }
}

TEST(SpellMarks, ALargeTextIsMarkedInSlicesWithNoTextChangeOrUndoStep) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    auto area = shownArea(QString());
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("<sat name=\"Teh satellite %1\" flags=\"0\" />\n").arg(i);
    int changes = 0;
    QObject::connect(area.get(), &TextArea::TextChange, area.get(), [&] { ++changes; });
    area->setText(text);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(area->spellMarks()->done()) << "the rest waits for the event loop";
    ASSERT_TRUE(allChecked(area.get()));
    const Ranges m = marks(area.get());
    ASSERT_EQ(m.size(), 3000) << "\"Teh\" on every line";
    EXPECT_EQ(m.last().first, text.lastIndexOf("Teh"));
    EXPECT_EQ(changes, 1) << "the slices change no text";
    EXPECT_EQ(area->Text(), text);
    EXPECT_FALSE(area->canUndo());

    // Typing in the middle checks that line at once, and the step of undo is the typing alone.
    ASSERT_TRUE(focusAsByClick(area.get()));
    area->setSelStart(int(text.indexOf("Teh satellite 1500")));
    QTest::keyClicks(area.get(), "Teh ");
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(marks(area.get()).size(), 3000 + 1);
    area->undoEdit();
    EXPECT_EQ(area->Text(), text);
    EXPECT_FALSE(area->canUndo());
    EXPECT_EQ(changes, 6);
}

TEST(SpellMarks, TheLanguageIsTheProgramsElseTheSystemsElseNone) {
    PrivateHome home;
    const struct {
        const char* name;
        QString program;
        QByteArray lang;
        // The language of the dictionary chosen ("en" for en_US), empty for none.
        QString dictionary;
        // Where only one tag will do.
        QString exactly;
    } cases[] = {
        // The scripts install English by region only (en_US), which serves the program's "en".
        {"the program's", "en", "C.UTF-8", "en", {}},
        {"the program's before the system's", "en", "de_DE.UTF-8", "en", {}},
        {"the system's region for the program's language", "en", "en_US.UTF-8", "en", "en_US"},
        {"the system's when the program's has none", "zz", "en_US.UTF-8", "en", "en_US"},
        {"a system language with a modifier", "zz", "en_GB.ISO-8859-1@euro", "en", {}},
        {"none for either", "zz", "C", "", {}},
        {"none at all", "", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Languages languages(c.program, c.lang);
        QByteArray said = stderrOf([&] {
            auto area = shownArea("Teh reciever");
            EXPECT_EQ(SpellDictionary::language().section('_', 0, 0), c.dictionary);
            if (!c.exactly.isEmpty()) {
                EXPECT_EQ(SpellDictionary::language(), c.exactly);
            }
            EXPECT_EQ(marks(area.get()).size(), c.dictionary.isEmpty() ? 0 : 2);
        });
        EXPECT_EQ(said, QByteArray()) << said.toStdString();
    }
}

TEST(SpellMarks, WithoutEnchantNothingIsMarkedAndNothingSaid) {
    PrivateHome home(Dictionary::None);
    const QByteArray said = stderrOf([] {
        auto area = shownArea("Teh reciever");
        ASSERT_TRUE(focusAsByClick(area.get()));
        area->setSelStart(area->TextLength());
        QTest::keyClicks(area.get(), " Teh ");
        EXPECT_TRUE(marks(area.get()).isEmpty());
        EXPECT_FALSE(SpellDictionary::ready());
        EXPECT_FALSE(SpellDictionary::addWord("Teh"));
        EXPECT_TRUE(SpellDictionary::suggestions("Teh", 5).isEmpty());
        EXPECT_EQ(area->Text(), "Teh reciever Teh ");
    });
    EXPECT_EQ(said, QByteArray()) << said.toStdString();
}
