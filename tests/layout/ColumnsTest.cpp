// The date and time columns of the lists show their values whole, in the user's locale: the
// program's own lists filled from the receiver emulator, under the C locale and under English
// (United States), whose dates and times are written differently.
#include "AppWithReceiver.h"

#include "epg/MacTimers.h"
#include "epg/wEpgTimer.h"
#include "epg/wTimerInfo.h"
#include "platform/ui/CheckBox.h"
#include "ftp/wFTP.h"
#include "movies/wMovie.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/MacTimerClass.h"
#include "receiver/TimerClass.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"
#include "streaming/wStreamToDiskManager.h"
#include "support/Wait.h"
#include "ui/DropOnRowListbox.h"
#include "webif/wWebInterfaceInfo.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QUrl>

namespace {

class ColumnsTest : public AppWithReceiver, public ::testing::WithParamInterface<const char*> {
protected:
    QLocale locale() const override { return QLocale(QString::fromLatin1(GetParam())); }

    // Every row's text in the columns is drawn whole (the list cuts a text that leaves less than
    // its padding), in the list's own font; and no time carries seconds, but in a log's.
    static QStringList cut(const Listbox* list, const QList<int>& columns, bool seconds = false) {
        QFont font = list->font();
        if (!list->TextFont().isEmpty())
            font.setFamily(list->TextFont());
        if (list->TextSize() > 0)
            font.setPointSizeF(list->TextSize());
        const QFontMetrics fm(font);
        static const QRegularExpression withSeconds(QStringLiteral("\\d:\\d\\d:\\d\\d"));
        QStringList found;
        for (int row = 0; row < list->ListCount(); ++row)
            for (int column : columns) {
                const QString text = list->Cell(row, column);
                if (fm.horizontalAdvance(text) + 5 > list->ColumnWidth(column))
                    found << QStringLiteral("%1 row %2: \"%3\" in %4 pixels")
                                 .arg(list->objectName())
                                 .arg(row)
                                 .arg(text)
                                 .arg(list->ColumnWidth(column));
                if (!seconds && text.contains(withSeconds))
                    found << list->objectName() + ": \"" + text + "\" has seconds";
            }
        return found;
    }

    // Waits for the list's rows and their column widths.
    static bool filled(const Listbox* list) {
        const bool any = waitUntil([list] { return list->ListCount() > 0; });
        settle();
        return any;
    }
};

TEST_P(ColumnsTest, DatesAndTimesFitTheirColumns) {
    wMain* w = wMain::instance();
    QStringList found;

    // A receiver timer and a computer timer to list.
    const qint64 begin = QDateTime::currentSecsSinceEpoch() + 3600;
    const QString ard = QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:");
    Dreambox::getUrlTextFromBox(QStringLiteral("/web/timeradd?sRef=%1&begin=%2&end=%3&name=Tatort")
                                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(ard)))
                                    .arg(begin)
                                    .arg(begin + 5400),
                                30);

    auto* epg = pane<wEpgTimer>(w, wMain::EpgTimer);
    AppMainWindow::setToolsPanelValue(wMain::EpgTimer);
    epg->EpgPanel->setValue(0);
    ASSERT_TRUE(filled(epg->lbEpg));
    found << cut(epg->lbEpg, {1, 2});

    epg->bbMultiEPG->setValue(true);
    epg->bbMultiEPG_Action(); // empties the list, then fills it with the bouquet's events
    ASSERT_TRUE(filled(epg->lbEpg));
    found << cut(epg->lbEpg, {2});

    epg->EpgPanel->setValue(1);
    epg->GetTimerList();
    ASSERT_TRUE(filled(epg->lbTimers));
    found << cut(epg->lbTimers, {0, 1, 2});

    auto* mac = dynamic_cast<MacTimers*>(epg->macTimerTab());
    ASSERT_NE(mac, nullptr);
    auto timer = std::make_shared<MacTimerClass>();
    timer->StartDate = QDateTime::currentDateTime().addSecs(7200);
    timer->EndDate = timer->StartDate.addSecs(5400);
    timer->sRef = ard;
    timer->ChannelName = "Das Erste HD";
    timer->EventName = "Tatort";
    mac->myMacTimer << timer;
    epg->EpgPanel->setValue(2);
    mac->getMacTimerList();
    ASSERT_TRUE(filled(epg->lbTimersMac));
    found << cut(epg->lbTimersMac, {0, 1, 2});

    auto* movies = pane<wMovie>(w, wMain::Movies);
    AppMainWindow::setToolsPanelValue(wMain::Movies);
    ASSERT_TRUE(filled(movies->lbMovies));
    found << cut(movies->lbMovies, {1});

    auto* ftp = pane<wFTP>(w, wMain::FTP);
    AppMainWindow::setToolsPanelValue(wMain::FTP);
    ASSERT_TRUE(filled(ftp->FtpList));
    found << cut(ftp->FtpList, {3});

    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

// The windows' lists: the recordings to disk, and the logs, whose times keep their seconds.
TEST_P(ColumnsTest, DatesInWindowsFitTheirColumns) {
    wMain* w = wMain::instance();
    QStringList found;

    // A stand-in recording: a process that runs until it is stopped.
    auto recording = VLCShell::create();
    recording->StreamToDisk = true;
    recording->BoxName = QStringLiteral("Layout receiver");
    recording->sRef = QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:");
    recording->StreamFolderItem = home.filePath(QStringLiteral("Tatort.ts"));
    recording->CreationDate = QDateTime::currentDateTime();
    recording->EndDate = recording->CreationDate.addSecs(5400);
    ASSERT_TRUE(recording->Execute(QStringLiteral("/bin/sleep"), {QStringLiteral("600")}));
    VLCRuns::instance().append(recording);
    auto* manager = new wStreamToDiskManager(w);
    manager->setAttribute(Qt::WA_DeleteOnClose);
    manager->show();
    ASSERT_TRUE(filled(manager->lbRecordings));
    found << cut(manager->lbRecordings, {2, 3});
    manager->close();
    VLCRuns::reset();

    TimerClass timer;
    timer.Logentries = QStringLiteral("[(1797000000, 15, 'record time changed, start prepare is now: "
                                      "Thu Dec 17 20:20:00 2026'), (1797000300, 0, 'Filename calculated')]");
    wTimerInfo* info = wTimerInfo::showFor(pane<wEpgTimer>(w, wMain::EpgTimer), timer);
    ASSERT_TRUE(filled(info->lbLog));
    found << cut(info->lbLog, {0}, true);
    info->close();

    auto* logging = w->findChild<CheckBox*>(QStringLiteral("cbWebInterfaceDoLogging"));
    ASSERT_NE(logging, nullptr);
    logging->setValue(true);
    wWebInterfaceInfo* web = wWebInterfaceInfo::instance();
    web->WriteLog(QStringLiteral("192.168.99.10"), QStringLiteral("Zap: Das Erste HD"));
    ASSERT_TRUE(filled(web->lbWebIfLog));
    found << cut(web->lbWebIfLog, {0}, true);
    web->close();

    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, ColumnsTest, ::testing::Values("C", "en_US"));

} // namespace
