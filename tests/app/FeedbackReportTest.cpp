// Without a support address, the report reaches the user instead of nobody: Help > Send e-mail
// says whom to send one to (the installed package's maintainer, read with dpkg-query), and the
// fatal-error window puts its report on the clipboard and into a file and says where.
#include "FatalWindowFixture.h"

#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "receiver/InputModule.h"
#include "support/TestScript.h"
#include "support/Wait.h"
#include "ui/wFatalError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

// What a stand-in dpkg-query answers.
struct Package {
    const char* name;
    QByteArray script; // empty: there is no dpkg-query at all
    QString recipient; // whom the words name to send the report to
};

const QString kMaintainer = QStringLiteral("Jane Doe <jane@example.org>");

QList<Package> packages() {
    return {
        {"installed", "printf 'install ok installed\\nJane Doe <jane@example.org>\\n'\n",
         kMaintainer + ", who gave you Veltrano (the maintainer of its package)"},
        {"not installed", "echo 'dpkg-query: no packages found matching veltrano' >&2\nexit 1\n",
         "whoever gave you Veltrano"},
        {"removed, its settings kept",
         "printf 'deinstall ok config-files\\nJane Doe <jane@example.org>\\n'\n",
         "whoever gave you Veltrano"},
        {"no dpkg", {}, "whoever gave you Veltrano"},
    };
}

class FeedbackReport : public FatalWindowFixture {
protected:
    // Only the stand-in is found on PATH (or nothing, for a computer without dpkg).
    void useDpkg(const Package& p) {
        bin = std::make_unique<QTemporaryDir>();
        if (!p.script.isEmpty())
            TestScript::write(bin->filePath("dpkg-query"),
                              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                                  bin->filePath("args.tmp").toUtf8() + "\n/bin/mv " +
                                  bin->filePath("args.tmp").toUtf8() + " " + bin->filePath("args").toUtf8() +
                                  "\n" + p.script);
        qputenv("PATH", QFile::encodeName(bin->path()));
    }
    QStringList dpkgArguments() const {
        QFile f(bin->filePath("args"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

} // namespace

TEST_F(FeedbackReport, TheHelpMenuNamesWhomToSendAReportTo) {
    for (const Package& p : packages()) {
        SCOPED_TRACE(p.name);
        useDpkg(p);
        messages.clear();
        app->_HelpSendfeedback_Action();
        ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
        EXPECT_TRUE(messages[0].contains("Send your report to " + p.recipient + "."))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("Start Debug Logging...")) << messages[0].toStdString();
        EXPECT_TRUE(mails.isEmpty());
        if (!p.script.isEmpty()) {
            EXPECT_EQ(dpkgArguments(),
                      (QStringList{"--show", "--showformat=${Status}\\n${Maintainer}\\n", "veltrano"}));
        }
    }
}

// The window's line says what a click does without an address; the click puts the report with
// the system information on the clipboard and into a new file of the user's (0600), and the line
// then names the file and whom to send it to, in full.
TEST_F(FeedbackReport, TheFatalErrorWindowKeepsItsReportAndSaysWhere) {
    for (const Package& p : {packages()[0], packages()[1]}) {
        SCOPED_TRACE(p.name);
        useDpkg(p);
        QPointer<wFatalError> w = showWindow();
        const auto closeIt = qScopeGuard([&] {
            if (w)
                w->close();
        });
        EXPECT_TRUE(w->lError->Text().contains("clipboard")) << w->lError->Text().toStdString();
        QTest::mouseClick(w->lError, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return w && w->lError->Text().contains("Please send it to"); }));
        const QString told = w->lError->Text();
        EXPECT_TRUE(told.endsWith(" Please send it to " + p.recipient + ".")) << told.toStdString();

        const QString clipboard = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(clipboard.contains(w->mailBody())) << clipboard.toStdString();
        EXPECT_TRUE(clipboard.contains("SYSTEM INFO"));
        const QRegularExpressionMatch m = QRegularExpression("saved as \"([^\"]+)\"").match(told);
        ASSERT_TRUE(m.hasMatch());
        const QString path = m.captured(1);
        const auto removeIt = qScopeGuard([&] { QFile::remove(path); });
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), clipboard);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Every line of it shows.
        EXPECT_GE(w->lError->height(), w->lError->heightForWidth(w->lError->width()));
        EXPECT_TRUE(mails.isEmpty());
    }
}

// With an address the click opens the mail, as before, and the clipboard is left alone.
TEST_F(FeedbackReport, WithAnAddressTheWindowMailsTheReport) {
    QuarnPrefs::SetPref("FeedbackMailAddress", QString("support@example.org"));
    QPointer<wFatalError> w = showWindow();
    EXPECT_EQ(w->lError->Text(), LanguageConstants::kErrorMessageAdding() + "support@example.org");
    QTest::mouseClick(w->lError, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !mails.isEmpty(); }));
    EXPECT_EQ(mails[0][0], "support@example.org");
    EXPECT_TRUE(mails[0][2].contains(w->mailBody()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

// The click keeps the report at once, with what is known then, in a file that is the owner's
// alone from its making (also where the umask would let everyone read it). A Quit right after
// leaves it although the receiver, VLC and the package database have not answered yet; once
// they have, the same file holds the whole report, also after the user moved it.
TEST_F(FeedbackReport, TheReportIsKeptAtOnceAndCompletedOnceEveryAnswerCame) {
    // dpkg-query answers once the test lets it.
    bin = std::make_unique<QTemporaryDir>();
    const QString go = bin->filePath("go");
    TestScript::write(bin->filePath("dpkg-query"),
                      "while [ ! -e '" + go.toUtf8() +
                          "' ]; do /bin/sleep 0.05; done\nprintf 'install ok installed\\nJane Doe "
                          "<jane@example.org>\\n'\n");
    qputenv("PATH", QFile::encodeName(bin->path()));
    Globals::state().VlcPath = TestScript::write(
        bin->filePath("vlc"), "echo 'VLC media player 3.0.99 Vetinari (revision 3.0.99)'\n");
    const mode_t umaskBefore = ::umask(0);
    const auto restoreUmask = qScopeGuard([&] { ::umask(umaskBefore); });

    QPointer<wFatalError> w = showWindow();
    QTest::mouseClick(w->lError, Qt::LeftButton);
    // Said and kept before any answer, with no wait.
    const QString told = w->lError->Text();
    EXPECT_FALSE(told.contains("Please send it to")) << told.toStdString();
    const QRegularExpressionMatch m = QRegularExpression("saved as \"([^\"]+)\"").match(told);
    ASSERT_TRUE(m.hasMatch()) << told.toStdString();
    const QString path = m.captured(1);
    const auto removeIt = qScopeGuard([&] { QFile::remove(path); });
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    const auto contents = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString first = contents(path);
    EXPECT_TRUE(first.contains(w->mailBody())) << first.toStdString();
    EXPECT_TRUE(first.contains("SYSTEM INFO"));
    EXPECT_TRUE(first.contains("VLC Version: " + LanguageConstants::kUnknown())) << first.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), first);

    QTest::mouseClick(w->pbQuit, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !w; }));
    EXPECT_EQ(InputModule::state().InputText, "quit");
    EXPECT_EQ(contents(path), first);
    EXPECT_FALSE(QFile::exists(go));

    // The user moves it away before the answers came: the moved file is completed, none is made
    // again at the old name.
    const QString moved = home.filePath("report.txt");
    ASSERT_TRUE(QFile::rename(path, moved));
    const auto removeMoved = qScopeGuard([&] { QFile::remove(moved); });
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitUntil([&] { return contents(moved).contains("VLC Version: 3.0.99"); }))
        << contents(moved).toStdString();
    const QString whole = contents(moved);
    EXPECT_TRUE(whole.contains("std::runtime_error: wMain Open")) << whole.toStdString();
    EXPECT_TRUE(whole.endsWith("- . - . - . - . - . - . - . - . - . - . - . - . -. - . -"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(::stat(QFile::encodeName(moved).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Something copied meanwhile stays on the clipboard; the file is completed all the same.
TEST_F(FeedbackReport, WhatTheUserCopiedMeanwhileStaysOnTheClipboard) {
    bin = std::make_unique<QTemporaryDir>();
    const QString go = bin->filePath("go");
    TestScript::write(bin->filePath("dpkg-query"),
                      "while [ ! -e '" + go.toUtf8() + "' ]; do /bin/sleep 0.05; done\nexit 1\n");
    qputenv("PATH", QFile::encodeName(bin->path()));
    QPointer<wFatalError> w = showWindow();
    QTest::mouseClick(w->lError, Qt::LeftButton);
    const QRegularExpressionMatch m = QRegularExpression("saved as \"([^\"]+)\"").match(w->lError->Text());
    ASSERT_TRUE(m.hasMatch()) << w->lError->Text().toStdString();
    const auto removeIt = qScopeGuard([&] { QFile::remove(m.captured(1)); });
    QGuiApplication::clipboard()->setText("copied meanwhile");
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitUntil([&] { return w && w->lError->Text().contains("Please send it to"); }));
    EXPECT_TRUE(
        w->lError->Text().startsWith("The report is on the clipboard and saved as \"" + m.captured(1)))
        << w->lError->Text().toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "copied meanwhile");
    QFile file(m.captured(1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(w->mailBody()));
}
