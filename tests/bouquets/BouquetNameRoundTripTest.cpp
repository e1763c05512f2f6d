// A bouquet name pasted into the bouquet list's own cell editor (a rename in place) reaches the
// bouquet file of a settings save as the cell holds it: the cell editor is the program's one-line
// field (each run of breaks one space, none at its ends), every other character kept.
#include "ChannelViewsSupport.h"
#include "support/Focus.h"
#include "support/SavedTexts.h"
#include "support/Wait.h"

#include "channels/BouquetsModule.h"
#include "core/ChannelFiles.h"
#include "platform/ui/TextField.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

namespace bouquet_name_round_trip {

class BouquetNameRoundTrip : public ChannelViews::Fixture {
protected:
    // Renames the first bouquet by pasting text into its cell editor and Return; what the cell held.
    QString renameByPaste(const QString& text) {
        DropOnRowListbox* list = pane->lbUserBouquet;
        list->setListIndex(0);
        pane->DoRenameBouquet();
        if (!waitUntil([list] { return list->ActiveCell() != nullptr; }))
            return "<no rename>";
        QLineEdit* editor = list->ActiveCell();
        if (!pasteAsUser(editor, text))
            return "<no focus>";
        const QString held = editor->text();
        QTest::keyClick(editor, Qt::Key_Return);
        if (!waitUntil([list] { return list->ActiveCell() == nullptr; }))
            return "<still editing>";
        return held;
    }
};

// Put in Box of the bouquets: the receiver's bouquet file is named as the cell held it.
TEST_F(BouquetNameRoundTrip, APastedNameIsTheNameInTheReceiversBouquetFile) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    Dreambox::state().BoxOS = QStringLiteral("enigma2");
    // A settings set opened from a folder, as Put in Box sends one.
    const QString copy = tmp.filePath("set");
    ASSERT_TRUE(QDir().mkpath(copy));
    for (const QString& name : QDir(fixturesFolder() + "/e2-3360").entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixturesFolder() + "/e2-3360/" + name, copy + "/" + name));
    BouquetsModule::OpenSettingsFolder(copy, false);
    pane->UpdateAllServicesListbox();
    ASSERT_TRUE(waitForFill());
    ASSERT_FALSE(Dreambox::state().UserTvBouquet.isEmpty()) << sheets.join(" | ").toStdString();
    const auto bouquet = Dreambox::state().UserTvBouquet.first();
    ASSERT_TRUE(bouquet->Service.contains("userbouquet.favourites.tv"));
    pane->PutUserTvBouquetsInListbox();
    ASSERT_EQ(pane->bouquetAt(0), bouquet);
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        const QString held = renameByPaste(t.text);
        EXPECT_EQ(held, TextField::asOneLine(t.text));
        EXPECT_EQ(bouquet->Name, held);
        ASSERT_TRUE(pane->bbPutInBox->isEnabled());
        putAnswer = 1; // bouquets only
        std::optional<bool> result;
        auto c = QObject::connect(pane.get(), &wBouquets::settingsPut, [&](bool ok) { result = ok; });
        QTest::mouseClick(pane->bbPutInBox, Qt::LeftButton);
        waitFor([&] { return result.has_value(); });
        QObject::disconnect(c);
        ASSERT_EQ(result, std::optional<bool>(true)) << sheets.join(" | ").toStdString();
        const QByteArray there = fileBytes(box.rootPath("/etc/enigma2/userbouquet.favourites.tv"));
        EXPECT_EQ(QString::fromUtf8(there).section('\n', 0, 0), "#NAME " + held) << there.toStdString();
    }
}

TEST_F(BouquetNameRoundTrip, APastedNameIsTheNameInTheSavedBouquetFile) {
    tvBouquet({{"Alpha", refOf("Alpha")}});
    DropOnRowListbox* list = pane->lbUserBouquet;
    ASSERT_GT(list->ListCount(), 0);
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        list->setListIndex(0);
        const auto bouquet = pane->bouquetAt(0);
        ASSERT_TRUE(bouquet);
        pane->DoRenameBouquet();
        ASSERT_TRUE(waitUntil([list] { return list->ActiveCell() != nullptr; })) << "the rename started";
        QLineEdit* editor = list->ActiveCell();
        ASSERT_TRUE(pasteAsUser(editor, t.text));
        const QString held = editor->text();
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([list] { return list->ActiveCell() == nullptr; }));
        EXPECT_EQ(held, TextField::asOneLine(t.text)) << "what the cell holds";
        EXPECT_EQ(list->Cell(0, 0), held);
        EXPECT_EQ(bouquet->Name, held);

        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(ServiceModul::ComposeMyServicesFileText());
        ASSERT_TRUE(BouquetsModule::SaveUserSettings(folder.path()));
        bool found = false;
        QStringList names;
        for (const QString& file : QDir(folder.path()).entryList({"userbouquet.*"})) {
            QString text;
            ASSERT_TRUE(ChannelFiles::readText(QDir(folder.path()).filePath(file), text));
            const QString first = text.section('\n', 0, 0);
            names << first;
            found = found || first == "#NAME " + held;
        }
        EXPECT_TRUE(found) << names.join(" | ").toStdString();
    }
}

} // namespace bouquet_name_round_trip
