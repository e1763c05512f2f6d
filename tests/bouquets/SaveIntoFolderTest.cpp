// Save As of the bouquet editor into a folder that is there (the set saved a minute ago, a
// stick's root): the dialog chooses the folder, the settings files land in it and the user's own
// files there stay.
#include "ChannelViewsSupport.h"

#include "platform/ui/FileDialogs.h"
#include "support/FileDialogKeys.h"

namespace {

namespace K = FileDialogKeys;
using SaveIntoFolder = ChannelViews::Fixture;

TEST_F(SaveIntoFolder, TheSettingsFilesLandInTheFolderChosen) {
    tvBouquet({{"Alpha", refOf("Alpha")}});
    const QString sets = tmp.filePath("sets");
    const QString stick = sets + "/stick";
    writeTestFile(stick + "/notes.txt", "mine\n");
    // The editor's Save As dialog: the one for what is saved as a folder.
    wBouquets::hooks().chooseSaveFile = [this](const QString& caption, const QString& suggested) {
        return FileDialogs::getSaveFolderName(pane.get(), caption, suggested);
    };
    // The set the first row saves is in the stick for the second: replaced with a Yes.
    const QString replace = "\"stick\" already holds a settings set.\nDo you want to replace it?";
    const struct {
        const char* what;
        std::function<void(QFileDialog*)> user;
        QStringList asked;
    } rows[] = {
        {"its name typed",
         [](QFileDialog* d) {
             K::typeName(d, "stick");
             K::pressReturn(d);
         },
         {}},
        {"opened, no name typed",
         [](QFileDialog* d) {
             K::typeName(d, "stick/");
             K::pressReturn(d);
             K::typeName(d, "");
             K::click(K::acceptButton(d));
         },
         {replace}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        QFile::remove(stick + "/lamedb");
        FileDialogs::reset();
        FileDialogs::remember(sets);
        sheets.clear();
        K::Questions questions(K::Questions::click(QMessageBox::Yes));
        K::whenUp(r.user);
        pane->bbSaveAs_Action();
        EXPECT_EQ(questions.asked, r.asked);
        EXPECT_TRUE(sheets.isEmpty()) << sheets.join("|").toStdString();
        EXPECT_TRUE(QFileInfo::exists(stick + "/lamedb"));
        EXPECT_TRUE(QFileInfo::exists(stick + "/userbouquet.favourites.tv"));
        EXPECT_EQ(fileBytes(stick + "/notes.txt"), "mine\n") << "the user's own file stays";
        EXPECT_EQ(QDir(stick).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList())
            << "no folder in it";
        EXPECT_EQ(BouquetsModule::state().mySettingsFolder, stick);
        EXPECT_EQ(QuarnPrefs::GetPref("DefaultSettingsFolder", QString()), stick);
    }
    FileDialogs::reset();
}

} // namespace
