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

class BouquetNameRoundTrip : public ChannelViews::Fixture {};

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
