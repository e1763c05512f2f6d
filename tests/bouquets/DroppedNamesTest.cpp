// Files dropped from the file manager out of a folder named in Latin-1 (a backup made by a PC
// tool): the file manager gives the path's bytes percent-encoded, and they are read as the disk
// spells them.
#include "BouquetsTestSupport.h"

#include "bouquets/wEditFile.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Label.h"
#include "ui/UndoEditField.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// A drag of the file manager: the address of each path, its bytes percent-encoded.
void fileManagerDrag(QMimeData& drag, const QList<QByteArray>& paths) {
    QList<QUrl> urls;
    for (const QByteArray& p : paths)
        urls << QUrl::fromEncoded("file://" + p.toPercentEncoding("/"), QUrl::StrictMode);
    drag.setUrls(urls);
}

// Copies a fixture file into a folder given in bytes.
void copyFixture(const QString& fixture, const QByteArray& to) {
    QFile in(fixture);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << fixture.toStdString();
    ASSERT_TRUE(PathBytes::writeFile(PathBytes::decode(to), in.readAll())) << to.constData();
}

using DroppedNames = PaneTest;

} // namespace

TEST_F(DroppedNames, AServiceDatabaseInAFolderNamedInBytesIsRead) {
    openFirstBouquet();
    const qsizetype before = ServiceModul::state().myServices.size();
    const QByteArray folder = QFile::encodeName(tmp.path()) + "/Sicherung \xe4 \"alt\"";
    ASSERT_TRUE(PathBytes::makePath(PathBytes::decode(folder)));
    ASSERT_NO_FATAL_FAILURE(copyFixture(fixturesFolder() + "/e2-3360/lamedb", folder + "/lamedb"));
    for (const QByteArray& dropped : {folder, folder + "/lamedb"}) {
        SCOPED_TRACE(dropped.constData());
        ServiceModul::state().myServices.clear();
        sheets.clear();
        QMimeData drop;
        fileManagerDrag(drop, {dropped});
        pane->lbAllServices_DropObject(&drop, 0, false, nullptr, 0);
        EXPECT_TRUE(sheets.isEmpty()) << sheets.join(" | ").toStdString();
        EXPECT_EQ(ServiceModul::state().myServices.size(), before);
        ASSERT_TRUE(waitForFill());
    }
    FolderWalk::removeTree(PathBytes::decode(folder));
}

TEST_F(DroppedNames, TheReceiverFileEditorReadsADroppedFileFromAFolderNamedInBytes) {
    wEditFile editor(nullptr);
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    const QByteArray folder = QFile::encodeName(tmp.path()) + "/Caf\xe9";
    ASSERT_TRUE(PathBytes::makePath(PathBytes::decode(folder)));
    ASSERT_NO_FATAL_FAILURE(copyFixture(fixturesFolder() + "/e2-3360/satellites.xml", folder + "/satellites.xml"));
    QMimeData drag;
    fileManagerDrag(drag, {folder + "/satellites.xml"});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
    // Handed to the window as the drop ends (outside a real drag the application passes none on).
    static_cast<QObject&>(editor).event(&drop);
    EXPECT_TRUE(editor.efEdit->Text().contains("<satellites")) << editor.efEdit->Text().left(200).toStdString();
    EXPECT_TRUE(editor.stHeading->Text().endsWith(": satellites.xml")) << editor.stHeading->Text().toStdString();
    FolderWalk::removeTree(PathBytes::decode(folder));
}
