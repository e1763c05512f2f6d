// Texts pasted into the preference pages' text fields come back from the preference file, written
// and read again as at a restart, as the fields held them: one line (a field's breaks are single
// spaces, none at the ends), every other character kept, the web interface password included
// (which the file keeps ciphered).
#include "tools/wPreferences.h"

#include "PreferencesStateReset.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TextField.h"
#include "receiver/BoxesTable.h"
#include "support/SavedTexts.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace preference_texts_round_trip {

struct Field {
    const char* name;
    TextField* (*of)(wPreferences*);
};

const Field kFields[] = {
    {"timeshift path", [](wPreferences* p) { return p->EditField1; }},
    {"download finished action", [](wPreferences* p) { return p->efMovieDownloadFinishedAction; }},
    {"web interface user name", [](wPreferences* p) { return p->efWebIfUserName; }},
    {"web interface password", [](wPreferences* p) { return p->efWebIfPassword; }},
};

class PreferenceTextsRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        resetPreferencesState();
        Globals::state().App_Name = "Veltrano";
        wPreferences::links().message = [this](const QString& text, const QString&) { messages << text; };
    }
    void TearDown() override {
        delete pane;
        wPreferences::links() = {};
        QuarnPrefs::reset();
        Globals::reset();
        BoxesTable::reset();
    }
    wPreferences* open() {
        delete pane;
        pane = new wPreferences;
        pane->resize(636, 493);
        pane->show();
        return pane;
    }
    wPreferences* pane = nullptr;
    QStringList messages;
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
            EXPECT_EQ(f.of(p)->Text(), TextField::asOneLine(t.text));
        }
        p->storePages();
        ASSERT_TRUE(QuarnPrefs::WritePrefFile());
        // The file holds no password in the clear.
        QFile written(prefFile);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_FALSE(written.readAll().contains(TextField::asOneLine(t.text).toUtf8()));
        delete pane;
        pane = nullptr;
        QuarnPrefs::reset();
        QuarnPrefs::InitPrefFile(prefName, true);
        p = open();
        for (const Field& f : kFields)
            EXPECT_EQ(f.of(p)->Text(), TextField::asOneLine(t.text)) << f.name;
    }
}

} // namespace preference_texts_round_trip
