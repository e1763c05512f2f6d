// The picon hover preview the bouquet editor asks the application for, with a picon whose path
// is not UTF-8 (a picon folder named in Latin-1): the picture is read by the path's bytes.
#include "AppFixture.h"

#include "mainwindow/wMain.h"
#include "picons/wPiconWindows.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include "support/PngBytes.h"
#include <QImage>
#include <QVariant>

namespace {

class PiconNamesWiring : public AppFixture {};

TEST_F(PiconNamesWiring, TheHoverPreviewShowsAPiconOfAFolderNamedInBytes) {
    AppMainWindow::wMain();
    const QString folder = PathBytes::decode(QFile::encodeName(home.path()) + "/Picons \xdc");
    ASSERT_TRUE(PathBytes::makePath(folder));
    const QByteArray png = pngBytes({220, 132}, Qt::blue);
    const QString file = folder + "/1_0_1_6D66_437_1_C00000_0_0_0.png";
    ASSERT_TRUE(PathBytes::writeFile(file, png));

    ASSERT_TRUE(wMain::instance()->openTool("wPiconPreview", QVariantList{file, "Erstes"}));
    ASSERT_TRUE(wPiconPreview::current());
    EXPECT_EQ(wPiconPreview::current()->picture().size(), QSize(220, 132));
    wMain::instance()->openTool("wPiconPreview:close");
    FolderWalk::removeTree(folder);
}

} // namespace
