#include "streaming/wStreamURL.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TextField.h"
#include "support/QtPrinting.h"
#include "support/TestVlc.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class wStreamURLTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuarnPrefs::reset();
        Globals::reset();
        controls = {{"efNetworkStreamUsername", "viewer"},
                    {"efNetworkStreamPassword", "Secret.9"},
                    {"efNetworkStreamPort", "8181"}};
        Globals::hooks().prefsControl = [this](const QString& name) { return controls.value(name); };
        Globals::state().dynDNSadress = "home.example.org";
    }
    void TearDown() override {
        delete sheet;
        Globals::hooks().prefsControl = nullptr;
        QuarnPrefs::reset();
        Globals::reset();
    }
    void openSheet() {
        sheet = new wStreamURL;
        sheet->desktopFolder = [this] { return desktop.path(); };
        sheet->openMail = [this](const QString& url) { mails << url; };
        sheet->reveal = [this](const QString& path) { revealed << path; };
        sheet->message = [this](const QString& m) { messages << m; };
        QSignalSpy ip(sheet, &wStreamURL::currentIPArrived);
        sheet->show();
        ASSERT_TRUE(ip.wait(120000));
    }

    QMap<QString, QVariant> controls;
    QTemporaryDir desktop;
    wStreamURL* sheet = nullptr;
    QStringList mails, revealed, messages;
};

TEST_F(wStreamURLTest, FirstOpeningUsesTheHostNameWithTheLoginAndMasksThePassword) {
    openSheet();
    EXPECT_TRUE(sheet->rbUseDynDNS->Value());
    EXPECT_TRUE(sheet->cbIncludeLogin->Value());
    EXPECT_EQ(sheet->address(), "http://viewer:Secret.9@home.example.org:8181");
    EXPECT_FALSE(sheet->stStreamURL->Text().contains("Secret.9"));
    EXPECT_EQ(sheet->stStreamURL->Text(),
              QString::fromUtf8("http://viewer:\u2022\u2022\u2022\u2022\u2022\u2022@home.example.org:8181"));
    sheet->pbCopy_Action();
    EXPECT_EQ(QApplication::clipboard()->text(), "http://viewer:Secret.9@home.example.org:8181");
    EXPECT_TRUE(sheet->isVisible());
    sheet->cbIncludeLogin->setValue(false);
    EXPECT_EQ(sheet->stStreamURL->Text(), "http://home.example.org:8181");
    sheet->pbCopy_Action();
    EXPECT_EQ(QApplication::clipboard()->text(), "http://home.example.org:8181");
}

TEST_F(wStreamURLTest, ALoginNeedsBothPartsAndTheHostIsTrimmed) {
    controls["efNetworkStreamPassword"] = "";
    openSheet();
    EXPECT_EQ(sheet->address(), "http://home.example.org:8181");
    sheet->efDynDNS->setText(" other.example.org ");
    EXPECT_EQ(Globals::state().dynDNSadress, "other.example.org");
    EXPECT_EQ(sheet->address(), "http://other.example.org:8181");
}

TEST_F(wStreamURLTest, AnUnreachableServiceGivesUnknown) {
    QuarnPrefs::SetPref("rbUseDynDNS", false);
    QuarnPrefs::SetPref("rbUseCurrentIP", true);
    QuarnPrefs::SetPref("PublicAddressServiceURL", QString("http://127.0.0.1:1/ip"));
    openSheet();
    EXPECT_TRUE(sheet->rbUseCurrentIP->Value());
    EXPECT_FALSE(sheet->efDynDNS->isEnabled());
    EXPECT_EQ(sheet->efCurrentIP->Text(), "unknown");
    EXPECT_EQ(sheet->address(), "http://viewer:Secret.9@unknown:8181");
}

TEST_F(wStreamURLTest, ExportWritesAPrivatePlaylistAndReplacesAnEarlierOne) {
    QFile old(desktop.filePath("Veltrano_Stream.m3u"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier playlist that was longer than the new one\n");
    old.close();
    openSheet();
    sheet->pbExport_Action();
    EXPECT_FALSE(sheet->isVisible());
    QFile f(desktop.filePath("Veltrano_Stream.m3u"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_EQ(
        content,
        "#EXTM3U\r#EXTINF:0,Quarnell - Veltrano - Live Stream\rhttp://viewer:Secret.9@home.example.org:8181");
    EXPECT_EQ(content.count('\r'), 2);
    EXPECT_TRUE(TestVlc::ownerOnly(f.fileName()));
    EXPECT_EQ(revealed, QStringList{f.fileName()});
    EXPECT_EQ(QDir(desktop.path()).entryList(QDir::Files), QStringList{"Veltrano_Stream.m3u"});
    // The choices are kept.
    EXPECT_EQ(QuarnPrefs::GetPref("cbIncludeLogin", QString()), "True");
}

TEST_F(wStreamURLTest, AFailedExportKeepsTheSheetOpenAndEmailCloses) {
    openSheet();
    sheet->desktopFolder = [] { return QStringLiteral("/nonexistent/folder"); };
    sheet->pbExport_Action();
    EXPECT_EQ(messages, QStringList{"Error writing file."});
    EXPECT_TRUE(sheet->isVisible());
    sheet->SendUrlByEmail();
    EXPECT_EQ(mails, QStringList{"mailto:?subject=VLC%20Stream%20URL"
                                 "&body=http%3A%2F%2Fviewer%3ASecret.9%40home.example.org%3A8181"});
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(wStreamURLTest, FileCloseClosesTheSheetAndKeepsTheChoices) {
    openSheet();
    sheet->cbIncludeLogin->setValue(false);
    // From any control of the sheet, as the menu bar offers it.
    EXPECT_TRUE(MenuCommands::dispatchFrom(sheet->efDynDNS, "FileClose"));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(QuarnPrefs::GetPref("cbIncludeLogin", QString()), "False");
}

} // namespace
