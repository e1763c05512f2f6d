// Texts pasted into the preference pages' text fields come back from the preference file, written
// and read again as at a restart, as the fields held them (each field's rule for line breaks),
// every other character kept, the web interface password included (the file is ciphered).
#include "tools/wPreferences.h"

#include "PreferencesStateReset.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TextField.h"
#include "receiver/BoxesTable.h"
#include "support/SavedTexts.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace preference_texts_round_trip {

struct Field {
    const char* name;
    TextField* (*of)(wPreferences*);
    QString (*holds)(const QString& pasted); // the field's rule for line breaks
};

// A plain field takes a paste as one line; the fields that filter typed keys keep the breaks
// between characters and drop those at the ends, so a password copied as a line pastes as itself.
const Field kFields[] = {
    {"timeshift path", [](wPreferences* p) -> TextField* { return p->EditField1; }, TextField::asOneLine},
    {"download finished action",
     [](wPreferences* p) -> TextField* { return p->efMovieDownloadFinishedAction; },
     TextField::withoutEndBreaks},
    {"web interface user name", [](wPreferences* p) -> TextField* { return p->efWebIfUserName; },
     TextField::withoutEndBreaks},
    {"web interface password", [](wPreferences* p) -> TextField* { return p->efWebIfPassword; },
     TextField::withoutEndBreaks},
};

class PreferenceTextsRoundTrip : public PreferencesPaneTest {
protected:
    wPreferences* open() {
        delete pane;
        pane = new wPreferences;
        pane->resize(636, 493);
        pane->show();
        return pane;
    }
};

TEST_F(PreferenceTextsRoundTrip, PastedTextsComeBackFromThePreferenceFile) {
    const QString prefName = QStringLiteral("preference-texts-round-trip.pref");
    const QString prefFile = QDir(QuarnPrefs::PrefFolder()).filePath(prefName);
    const auto removePrefFile = qScopeGuard([&] { QFile::remove(prefFile); });
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        QFile::remove(prefFile);
        QuarnPrefs::reset();
        QuarnPrefs::InitPrefFile(prefName, true);
        wPreferences* p = open();
        p->rbMovieDownloadFinishedAction(2)->setValue(true);
        for (const Field& f : kFields) {
            SCOPED_TRACE(f.name);
            ASSERT_TRUE(pasteAsUser(f.of(p), t.text));
            EXPECT_EQ(f.of(p)->Text(), f.holds(t.text));
        }
        p->storePages();
        ASSERT_TRUE(QuarnPrefs::WritePrefFile());
        // The file holds no password in the clear.
        QFile written(prefFile);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_FALSE(written.readAll().contains(TextField::withoutEndBreaks(t.text).toUtf8()));
        delete pane;
        pane = nullptr;
        QuarnPrefs::reset();
        QuarnPrefs::InitPrefFile(prefName, true);
        p = open();
        for (const Field& f : kFields)
            EXPECT_EQ(f.of(p)->Text(), f.holds(t.text)) << f.name;
    }
}

} // namespace preference_texts_round_trip
