// The FTP browser's dialogs that work without a receiver: the transfer sheet's figures and the
// Upload dialog, which takes files and folders together.
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "ftp/UploadChooser.h"
#include "ftp/wFtpTransfer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"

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
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    QPushButton* upload = buttons->button(QDialogButtonBox::Open);
    ASSERT_TRUE(upload);

    // A folder alone: the button still says what it does.
    dialog.selectFile("folder");
    EXPECT_EQ(upload->text(), LanguageConstants::kUpload());

    dialog.selectFile("\"file.txt\" \"folder\"");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QStringList chosen = dialog.chosen();
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{local.filePath("file.txt"), local.filePath("folder")}));
}

} // namespace
