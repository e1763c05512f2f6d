// A service name pasted into the question the service editor asks reaches the lamedb of a settings
// save as the field holds it (one line: each run of breaks one space, none at its ends), trimmed
// by the editor, every other character kept, and reads back as the same name.
#include "ChannelViewsSupport.h"

#include "bouquets/wServiceEdit.h"
#include "channels/BouquetsModule.h"
#include "core/ChannelFiles.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"
#include "support/SavedTexts.h"
#include "ui/InputWindow.h"

#include <QTemporaryDir>
#include <QTimer>

namespace service_name_round_trip {

class ServiceNameRoundTrip : public ChannelViews::Fixture {
protected:
    void TearDown() override {
        if (editor)
            editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ChannelViews::Fixture::TearDown();
    }
    QPointer<wServiceEdit> editor;
};

TEST_F(ServiceNameRoundTrip, APastedNameIsTheNameInTheSavedLamedb) {
    // The program's own question, not the fixture's answers.
    wBouquets::hooks().askText = nullptr;
    editor = wServiceEdit::instance();
    ASSERT_TRUE(named("Zeta"));
    const QString reference = named("Zeta")->ServiceRef();
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        std::shared_ptr<DbService> zeta;
        for (const auto& s : ServiceModul::state().myServices)
            if (s->ServiceRef() == reference)
                zeta = s;
        ASSERT_TRUE(zeta);
        editor->init(zeta->ServiceRef());
        bool pasted = false;
        QString inField;
        QTimer::singleShot(0, [&] {
            InputWindow* w = InputWindow::instance();
            pasted = pasteAsUser(w->efInputField, t.text);
            inField = w->efInputField->Text();
            QTest::keyClick(w->efInputField, Qt::Key_Return);
        });
        editor->stName->onMouseDown(1, 1);
        ASSERT_TRUE(pasted);
        const QString name = TextField::asOneLine(t.text).trimmed();
        EXPECT_EQ(inField, TextField::asOneLine(t.text));
        EXPECT_EQ(editor->stName->Text(), name);
        editor->pbSave->click();
        EXPECT_EQ(zeta->Name, name);

        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
        ASSERT_TRUE(BouquetsModule::SaveUserSettings(folder.path()));
        QString lamedb;
        ASSERT_TRUE(ChannelFiles::readText(ChannelFiles::join(folder.path(), "lamedb"), lamedb));
        EXPECT_TRUE(lamedb.split('\n').contains(name)) << lamedb.toStdString();
        // Read back, the service has the name.
        ASSERT_TRUE(ServiceModul::GetAllServicesFromText(lamedb, false));
        bool found = false;
        for (const auto& s : ServiceModul::state().myServices)
            found = found || (s->ServiceRef() == reference && s->Name == name);
        EXPECT_TRUE(found);
        // The next round edits the service as read back.
        pane->UpdateAllServicesListbox();
        ASSERT_TRUE(waitForFill());
    }
}

} // namespace service_name_round_trip
