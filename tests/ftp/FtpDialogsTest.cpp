// The FTP browser's dialogs that work without a receiver: the transfer sheet's figures and the
// Upload dialog, which takes files and folders together.
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "ftp/UploadChooser.h"
#include "ftp/wFtpTransfer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "support/FileDialogKeys.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FtpTransferSheet, BarFollowsTheBytesInKiBBeyondTheIntegerRange) {
    const double GiB = 1024.0 * 1024 * 1024;
    const struct {
        double done, total;
        int value, maximum;
    } cases[] = {
        {500, 1000, 500, 1000},
        {GiB, 3 * GiB, 1024 * 1024, 3 * 1024 * 1024}, // counted in KiB
        {2000, 1000, 0, 0},                           // more done than in all: an empty bar
    };
    for (const auto& c : cases) {
        wFtpTransfer sheet; // a fresh bar: 0 of 100
        sheet.showFigures(c.done, c.total, Globals::Ticks());
        EXPECT_EQ(sheet.progTransfer->value(), c.value) << c.done << " of " << c.total;
        EXPECT_EQ(sheet.progTransfer->maximum(), c.maximum) << c.done << " of " << c.total;
        EXPECT_EQ(sheet.stTransfer->text(), Globals::FormatBytesQNL(c.done) + "   " +
                                                LanguageConstants::kOfShort() + "   " +
                                                Globals::FormatBytesQNL(c.total));
        EXPECT_EQ(sheet.stTimeRemain->text(), ""); // nothing before 15 seconds
    }
}

TEST(FtpUploadDialog, TakesFilesAndFoldersTogetherUnderItsUploadButton) {
    QTemporaryDir local;
    ASSERT_TRUE(QDir(local.path()).mkdir("folder"));
    QFile file(local.filePath("file.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    UploadChooser dialog;
    dialog.setDirectory(local.path());
    dialog.show();
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    QPushButton* upload = buttons->button(QDialogButtonBox::Open);
    ASSERT_TRUE(upload);

    // A folder alone, clicked in the list: the button still says what it does.
    FileDialogKeys::clickRow(&dialog, local.filePath("folder"));
    EXPECT_EQ(dialog.selectedFiles(), QStringList{local.filePath("folder")});
    EXPECT_EQ(upload->text(), LanguageConstants::kUpload());

    dialog.selectFile("\"file.txt\" \"folder\"");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QStringList chosen = dialog.chosen();
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{local.filePath("file.txt"), local.filePath("folder")}));
}

// A folder name or path typed, then Return, opens the folder, as the other file dialogs do: it
// was uploaded whole at once. A file typed is uploaded.
TEST(FtpUploadDialog, AFolderTypedIsOpenedAndAFileTypedIsUploaded) {
    QTemporaryDir local;
    ASSERT_TRUE(QDir(local.path()).mkpath("folder/sub"));
    QFile file(local.filePath("file.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QString typed;
        QString opens; // the folder then shown; empty: the dialog uploads what was typed
    } rows[] = {
        {"folder", local.filePath("folder")},
        {local.filePath("folder"), local.filePath("folder")},
        {"folder/sub/", local.filePath("folder/sub")},
        {"file.txt", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed.toStdString());
        UploadChooser dialog;
        dialog.setDirectory(local.path());
        dialog.show();
        FileDialogKeys::typeName(&dialog, r.typed);
        if (!r.opens.isEmpty()) {
            EXPECT_EQ(FileDialogKeys::acceptButton(&dialog)->text(), QFileDialog::tr("&Open"));
        }
        FileDialogKeys::pressReturn(&dialog);
        if (r.opens.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.chosen(), QStringList{local.filePath("file.txt")});
            continue;
        }
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.chosen().isEmpty());
        EXPECT_EQ(QDir::cleanPath(dialog.directory().absolutePath()), QDir::cleanPath(r.opens));
        EXPECT_TRUE(FileDialogKeys::nameField(&dialog)->text().isEmpty());
        EXPECT_EQ(FileDialogKeys::acceptButton(&dialog)->text(), LanguageConstants::kUpload());
    }
}

} // namespace
