// The save dialog for what is saved as a folder of files (a settings set), used by keys and
// mouse: a folder that is there is chosen as the place to save into, a new name stays a new
// folder, and folders are still opened by a double click or a path ending in "/".
#include "platform/ui/FileDialogs.h"

#include "support/FileDialogKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace K = FileDialogKeys;

const QString kSaved = QStringLiteral("Living Room Settings 12-03-11 14h30");

// The last folder chosen holds a set saved a minute ago and a stick's folder.
struct SaveFolderDialog : ::testing::Test {
    void SetUp() override {
        FileDialogs::reset();
        ASSERT_TRUE(QDir(base.path()).mkpath(kSaved));
        QFile lamedb(at(kSaved + "/lamedb"));
        ASSERT_TRUE(lamedb.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QDir(base.path()).mkpath("stick"));
        FileDialogs::remember(base.path());
    }
    void TearDown() override { FileDialogs::reset(); }
    QString at(const QString& name) const { return QDir::cleanPath(QDir(base.path()).filePath(name)); }

    QTemporaryDir base;
};

TEST_F(SaveFolderDialog, SaveChoosesAFolderThatIsThereAndANewNameIsANewFolder) {
    const QString later = "Living Room Settings 12-03-11 14h31";
    const struct {
        const char* what;
        QString proposed;
        std::function<void(SaveFolderDialog&, QFileDialog*)> user;
        QString chosen;
    } rows[] = {
        {"saved again within the minute: the name is proposed, not its folder opened", kSaved,
         [](SaveFolderDialog& t, QFileDialog* d) {
             EXPECT_EQ(QDir::cleanPath(d->directory().absolutePath()).toStdString(), t.at("").toStdString());
             EXPECT_EQ(K::nameField(d)->text().toStdString(), kSaved.toStdString());
             K::pressReturn(d);
         },
         kSaved},
        {"a new name", later, [](SaveFolderDialog&, QFileDialog* d) { K::pressReturn(d); }, later},
        {"a folder's name typed", later,
         [](SaveFolderDialog&, QFileDialog* d) {
             K::typeName(d, "stick");
             EXPECT_EQ(K::acceptButton(d)->text().toStdString(), QFileDialog::tr("&Save").toStdString())
                 << "it saves, it opens nothing";
             K::pressReturn(d);
         },
         "stick"},
        {"a folder's path typed", later,
         [](SaveFolderDialog& t, QFileDialog* d) {
             K::typeName(d, t.at("stick"));
             K::click(K::acceptButton(d));
         },
         "stick"},
        {"a folder clicked in the list", later,
         [](SaveFolderDialog& t, QFileDialog* d) {
             K::clickRow(d, t.at("stick"));
             K::click(K::acceptButton(d));
         },
         "stick"},
        {"the open folder, no name typed (a stick's root)", later,
         [](SaveFolderDialog& t, QFileDialog* d) {
             // A path ending in "/" opens the folder.
             K::typeName(d, "stick/");
             K::pressReturn(d);
             ASSERT_TRUE(d->isVisible());
             EXPECT_EQ(QDir::cleanPath(d->directory().absolutePath()).toStdString(),
                       t.at("stick").toStdString());
             K::typeName(d, "");
             EXPECT_TRUE(K::acceptButton(d)->isEnabled());
             K::click(K::acceptButton(d));
         },
         "stick"},
        {"a double click opens a folder; the name typed is made in it", later,
         [](SaveFolderDialog& t, QFileDialog* d) {
             K::clickRow(d, t.at("stick"), true);
             ASSERT_TRUE(d->isVisible());
             EXPECT_EQ(QDir::cleanPath(d->directory().absolutePath()).toStdString(),
                       t.at("stick").toStdString());
             K::typeName(d, "Kitchen");
             K::pressReturn(d);
         },
         "stick/Kitchen"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        K::whenUp([this, &r](QFileDialog* d) { r.user(*this, d); });
        const QString chosen =
            FileDialogs::getSaveFolderName(nullptr, "Save User Settings (Bouquets)...", r.proposed);
        EXPECT_EQ(QDir::cleanPath(chosen).toStdString(), at(r.chosen).toStdString());
        // The next dialog opens beside what was saved, not in it.
        EXPECT_EQ(FileDialogs::startPath().toStdString(),
                  QFileInfo(at(r.chosen)).absolutePath().toStdString());
    }
    EXPECT_TRUE(QFileInfo::exists(at(kSaved + "/lamedb"))) << "choosing changes nothing on disk";
    EXPECT_FALSE(QFileInfo::exists(at(later)));
}

} // namespace
