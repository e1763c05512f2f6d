/*
 * Checks the language chooser through its methods, its menu and real mouse events, against the
 * stored preference. A choice is written to the preference and announced by UserChangedLanguage,
 * while the texts of the running program keep their language until the lookup state is reset. The
 * fixture starts each test with cleared preferences, an empty catalogue folder and English as the
 * running language.
 */
#include "core/LanguageConstants.h"
#include "core/LanguageSelectorClass.h"
#include "core/QuarnPrefs.h"
#include "support/TestCatalogue.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The chooser and the tests must use the same key, so it is taken from LanguageConstants.
const QString kPref = QString::fromLatin1(LanguageConstants::kLanguagePreference);

class LanguageChooserTest : public ::testing::Test {
protected:
    // The resets come first, because resetting the language state afterwards would discard the
    // folder and the language set here.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QuarnPrefs::reset();
        LanguageConstants::reset();
        LanguageConstants::setCatalogueFolder(dir.path());
        LanguageConstants::setRunningLanguage("en");
    }
    void TearDown() override {
        LanguageConstants::reset();
        QuarnPrefs::reset();
    }

    // The checked entries of the chooser's pop-up, by code.
    static QStringList checkedCodes(LanguageSelectorClass& chooser) {
        // The menu is built without a parent, so the caller owns it and has to delete it.
        std::unique_ptr<QMenu> menu(chooser.buildMenu(nullptr));
        QStringList codes;
        for (QAction* a : menu->actions())
            if (a->isChecked())
                codes << a->data().toString();
        // Returning a list lets a test notice a second checked entry, or none.
        return codes;
    }

    // A fresh folder for each test, deleted with the fixture. It holds no catalogue unless the
    // test writes one.
    QTemporaryDir dir;
};

TEST_F(LanguageChooserTest, OpensOnTheSystemEntryWithoutAStoredLanguage) {
    LanguageSelectorClass chooser;
    EXPECT_EQ(chooser.text(), "System");
    // "mac" is the code of the system entry, not of a language.
    EXPECT_EQ(chooser.languageCode(), "mac");
    EXPECT_EQ(checkedCodes(chooser), QStringList{"mac"});
}

TEST_F(LanguageChooserTest, OpensOnTheStoredLanguage) {
    struct Case {
        const char* stored;
        const char* caption;
        const char* code;
    };
    // The stored value may be a bare code or a list in parentheses across several lines. One known
    // code selects its language; anything else falls back to the system entry. The hex escapes are
    // UTF-8 bytes, so the captions have to go through fromUtf8.
    const Case cases[] = {
        {"de", "Deutsch", "de"},
        {"el", "E\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac", "el"},
        {"(\n    ru\n)", "P\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9", "ru"},
        {"UK", "\xd0\xa3\xd0\xba\xd1\x80\xd0\xb0\xd1\x97\xd0\xbd\xd1\x81\xd1\x8c\xd0\xba\xd0\xb8\xd0\xb9",
         "UK"},
        // Several codes, Turkish (not available) and anything else: the system entry.
        {"de,fr", "System", "mac"},
        {"tr", "System", "mac"},
        {"xx", "System", "mac"},
    };
    for (const Case& c : cases) {
        // The preference is set before the chooser is made, because it decides what the chooser
        // opens on.
        QuarnPrefs::SetPref(kPref, QString::fromUtf8(c.stored));
        LanguageSelectorClass chooser;
        EXPECT_EQ(chooser.text(), QString::fromUtf8(c.caption)) << c.stored;
        EXPECT_EQ(chooser.languageCode(), QString::fromUtf8(c.code)) << c.stored;
        // languageCode keeps the stored spelling "UK", but the menu entries carry lower-case
        // codes.
        EXPECT_EQ(checkedCodes(chooser), QStringList{QString::fromUtf8(c.code).toLower()}) << c.stored;
    }
}

TEST_F(LanguageChooserTest, MenuOrderSeparatorAndDisabledTurkish) {
    LanguageSelectorClass chooser;
    std::unique_ptr<QMenu> menu(chooser.buildMenu(nullptr));
    const QList<QAction*> actions = menu->actions();
    // The system entry, the separator and twelve languages make 14. The test stops here on a
    // mismatch because entries are read by index below.
    ASSERT_EQ(actions.size(), 14);
    EXPECT_EQ(actions[0]->data().toString(), "mac");
    EXPECT_TRUE(actions[1]->isSeparator());
    QStringList codes;
    for (QAction* a : actions.mid(2))
        codes << a->data().toString();
    // The order does not follow the codes: "el" stands between "fr" and "it".
    EXPECT_EQ(codes, (QStringList{"da", "de", "en", "es", "fr", "el", "it", "nl", "ru", "sv", "tr", "uk"}));
    for (QAction* a : actions.mid(2))
        EXPECT_EQ(a->isEnabled(), a->data().toString() != "tr");
    // Every entry shows its flag from the bundle, and so does the button.
    for (QAction* a : actions)
        EXPECT_TRUE(a->isSeparator() || !a->icon().isNull()) << a->data().toString().toStdString();
    EXPECT_FALSE(chooser.icon().isNull());

    QSignalSpy spy(&chooser, &LanguageSelectorClass::UserChangedLanguage);
    // The disabled language is refused in choose as well, not just greyed out in the menu.
    chooser.choose("tr");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(chooser.text(), "System");
}

TEST_F(LanguageChooserTest, ChoosingTheCheckedEntryOrDismissingChangesNothing) {
    QuarnPrefs::SetPref(kPref, QString("fr"));
    LanguageSelectorClass chooser;
    QSignalSpy spy(&chooser, &LanguageSelectorClass::UserChangedLanguage);
    // The code is compared without case, so "FR" is the entry already checked. The empty code on
    // the next line stands for a dismissed menu.
    chooser.choose("FR");
    chooser.choose(QString());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(chooser.text(), QString::fromUtf8("Français"));
    // The fallback differs from "fr", so a preference that had been removed would show up here.
    EXPECT_EQ(QuarnPrefs::GetPref(kPref, QString("unchanged")), "fr");
}

TEST_F(LanguageChooserTest, ChoosingStoresTheLanguageAndTellsThePane) {
    LanguageSelectorClass chooser;
    QSignalSpy spy(&chooser, &LanguageSelectorClass::UserChangedLanguage);

    chooser.choose("de");
    EXPECT_EQ(chooser.text(), "Deutsch");
    EXPECT_EQ(QuarnPrefs::GetPref(kPref, QString()), "de");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), "de");
    // The second argument of the signal tells whether the system entry was chosen: false for "de",
    // true for "mac" below.
    EXPECT_FALSE(spy[0][1].toBool());
    EXPECT_EQ(checkedCodes(chooser), QStringList{"de"});

    chooser.choose("mac");
    EXPECT_EQ(chooser.text(), "System");
    // The fallback is empty too, so this holds whether the preference was removed or stored as
    // empty text.
    EXPECT_EQ(QuarnPrefs::GetPref(kPref, QString()), "");
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[1][0].toString(), "mac");
    EXPECT_TRUE(spy[1][1].toBool());
}

TEST_F(LanguageChooserTest, TheChoiceAppliesAtTheNextStartOnly) {
    // Each catalogue line is a key, a tab and the translated text. The file must exist before the
    // first lookup that is to use it.
    ASSERT_TRUE(TestCatalogue::write(dir.path(), "de",
                                     "LanguageConstants.kCancel\tAbbrechen\nLanguageConstants.kActiveLanguage\tgerman\n"));

    LanguageSelectorClass chooser;
    chooser.choose("de");
    // This run keeps its language.
    EXPECT_EQ(LanguageConstants::kCancel(), "Cancel");

    // Next start: the lookup state is fresh, the stored preference decides.
    LanguageConstants::reset();
    // The reset also dropped the folder, so it has to be set again before startUp looks for the
    // catalogue.
    LanguageConstants::setCatalogueFolder(dir.path());
    LanguageConstants::startUp();
    EXPECT_EQ(LanguageConstants::runningLanguage(), "de");
    EXPECT_EQ(LanguageConstants::kCancel(), "Abbrechen");
    EXPECT_EQ(LanguageConstants::kActiveLanguage(), "german");
    LanguageSelectorClass reopened;
    EXPECT_EQ(reopened.text(), "Deutsch");

    // Without startUp the first lookup decides from the preference as well.
    LanguageConstants::reset();
    LanguageConstants::setCatalogueFolder(dir.path());
    EXPECT_EQ(LanguageConstants::kCancel(), "Abbrechen");
}

// Every mouse button shows the menu with the button pressed; no other menu opens over it.
TEST_F(LanguageChooserTest, EveryMouseButtonShowsTheMenu) {
    QWidget window;
    window.resize(220, 60);
    // With this policy the window emits a signal for a context menu request that reaches it. A
    // right click that the chooser lets through would therefore be counted.
    window.setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy otherMenu(&window, &QWidget::customContextMenuRequested);
    // The window owns the chooser as its child and deletes it.
    auto* chooser = new LanguageSelectorClass(&window);
    chooser->setGeometry(10, 10, 160, 24);
    window.show();
    // The mouse events need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QSignalSpy changed(chooser, &LanguageSelectorClass::UserChangedLanguage);

    // The dismissed round lies between two real choices, so three rounds must give two changes and
    // end on English.
    const struct {
        Qt::MouseButton button;
        const char* choice; // nullptr: dismissed
    } cases[] = {{Qt::RightButton, "Deutsch"}, {Qt::MiddleButton, nullptr}, {Qt::LeftButton, "English"}};
    for (const auto& c : cases) {
        bool shown = false, downWhileOpen = false;
        // The handler is registered before the press, because the press is what opens the menu.
        WindowMouse::onNextMenu([&](QMenu* menu) {
            shown = true;
            // Read while the menu is open; after the round the button must be up again.
            downWhileOpen = chooser->isDown();
            for (QAction* a : menu->actions())
                if (c.choice && a->text() == QString::fromUtf8(c.choice))
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        });
        WindowMouse::press(chooser, WindowMouse::centre(chooser), c.button);
        WindowMouse::release(chooser, WindowMouse::centre(chooser), c.button);
        // Waits for both: the menu has been seen and no pop-up is left. Checking only for the
        // absence of a pop-up would also pass before it opened.
        ASSERT_TRUE(waitUntil([&] { return shown && !QApplication::activePopupWidget(); })) << c.button;
        EXPECT_TRUE(downWhileOpen) << c.button;
        EXPECT_FALSE(chooser->isDown()) << c.button;
    }
    EXPECT_EQ(chooser->text(), "English");
    EXPECT_EQ(QuarnPrefs::GetPref(kPref, QString()), "en");
    // Must be exactly two before the first one is read; a third would mean that dismissing the
    // menu counted as a choice.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[0][0].toString(), "de");
    EXPECT_EQ(otherMenu.count(), 0);
}

} // namespace
