// The manual page says what the program reads and writes: the variables it takes, and the files
// of the preference, runtime and temp folders under the names the program's own code gives
// them; it tells how a second start and a receiver profile behave, and groff reads it without a
// warning. The help pages offer the demo as what it is: a part of the source code.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "app/App.h"
#include "channels/FolderLock.h"
#include "core/GlobalsFiles.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SingleInstance.h"
#include "receiver/ReceiverCertificates.h"
#include "support/MachineSkips.h"
#include "webif/WebCertificate.h"

namespace {

const QString kPage = QStringLiteral(VELTRANO_SOURCE_DIR "/resources/desktop/veltrano.1");

// The page's text, without the requests that only set fonts and spacing.
struct Page {
    // The text of each section.
    QMap<QString, QString> sections;
    // Each section's tagged paragraphs (.TP): the tag line, and the text under it.
    QMap<QString, QMap<QString, QString>> entries;
};

Page readPage() {
    QFile f(kPage);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    Page out;
    QString section, tag;
    bool tagLine = false;
    static const QRegularExpression request(QStringLiteral("^\\.(B|I|R|BR|BI|IR|IB|RB|RI)\\s+"));
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(".SH "))) {
            section = line.mid(4).trimmed();
            tag.clear();
            continue;
        }
        if (line.startsWith(QLatin1String(".TP")) || line.startsWith(QLatin1String(".PP"))) {
            tag.clear();
            tagLine = line.startsWith(QLatin1String(".TP"));
            continue;
        }
        if (line.startsWith(QLatin1Char('.')) && !request.match(line).hasMatch())
            continue;
        line.remove(request);
        // Quotes only group a request's words (".IR a \", \" b").
        line.replace(QLatin1String("\\-"), QLatin1String("-")).remove(QLatin1Char('"'));
        out.sections[section] += line + QLatin1Char(' ');
        if (tagLine) {
            tag = line.trimmed();
            tagLine = false;
            out.entries[section][tag];
        } else if (!tag.isEmpty()) {
            out.entries[section][tag] += line + QLatin1Char(' ');
        }
    }
    return out;
}

QMap<QString, QString> sections() {
    return readPage().sections;
}

// A path inside the preferences folder as the page writes it.
QString inPreferences(const QString& path) {
    return QStringLiteral("~/.config/Veltrano/") + QDir(Paths::prefsFolder()).relativeFilePath(path);
}

} // namespace

TEST(ManualPage, NamesTheFilesTheProgramKeeps) {
    const QString files = sections().value(QStringLiteral("FILES"));
    ASSERT_FALSE(files.isEmpty()) << kPage.toStdString();
    const QStringList kept{QDir(Paths::prefsFolder()).filePath(App::kPrefFileName()),
                           SingleInstance::lockPath(Paths::prefsFolder()),
                           ReceiverCertificates::storeFile(),
                           WebCertificate::certificatePath(),
                           WebCertificate::keyPath(),
                           Globals::Veltrano_Folder() + QLatin1Char('/')};
    for (const QString& path : kept)
        EXPECT_TRUE(files.contains(inPreferences(path))) << inPreferences(path).toStdString();
    // FTP is plain: no key of an FTP server is kept.
    EXPECT_FALSE(files.contains(QStringLiteral("ftp_known_keys")));
    EXPECT_FALSE(files.contains(QStringLiteral("TLS")));

    // The single-instance socket in the runtime folder, one per preference folder (its lock file
    // is in that folder, above).
    const QFileInfo socket(SingleInstance::socketPath(Paths::prefsFolder()));
    EXPECT_EQ(socket.absolutePath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    QString name = socket.fileName();
    name.replace(QRegularExpression(QStringLiteral("-[0-9a-f]{16}\\.")), QStringLiteral("-HASH."));
    EXPECT_TRUE(files.contains(QStringLiteral("$XDG_RUNTIME_DIR/") + name)) << name.toStdString();
    EXPECT_FALSE(files.contains(name + QStringLiteral(".lock"))) << "a lock file the program no longer makes";

    // This run's temp folder.
    QString temp = QFileInfo(Paths::tempFolder()).fileName();
    temp.replace(QRegularExpression(QStringLiteral("-[0-9]+-[^-]+$")), QStringLiteral("-PID-XXXXXX"));
    EXPECT_TRUE(files.contains(QStringLiteral("$TMPDIR/") + temp + QLatin1Char('/'))) << temp.toStdString();

    // The folder proposed for recordings, in the videos folder (or home).
    const QFileInfo movies(Globals::VeltranoMovieFolder());
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    EXPECT_TRUE(movies.absolutePath() == videos || movies.absolutePath() == QDir::homePath())
        << movies.absoluteFilePath().toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("$XDG_VIDEOS_DIR/") + movies.fileName() + QLatin1Char('/')))
        << movies.fileName().toStdString();

    // The lock file an open or save of a settings folder puts beside it.
    QTemporaryDir scratch;
    ASSERT_TRUE(QDir(scratch.path()).mkdir(QStringLiteral("Set")));
    const QStringList before = QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden);
    {
        const FolderLock lock = FolderLock::tryTake(scratch.filePath(QStringLiteral("Set")));
        ASSERT_FALSE(lock.busy());
        QStringList beside = QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : before)
            beside.removeOne(name);
        ASSERT_EQ(beside.size(), 1) << beside.join(' ').toStdString();
        QString name = beside.constFirst();
        name.replace(QStringLiteral("Set"), QStringLiteral("NAME"));
        EXPECT_TRUE(readPage().entries.value(QStringLiteral("FILES")).contains(name)) << name.toStdString();
    }
}

// What becomes of a preference file the start cannot use (here one under another key): the
// page names the file it is moved aside as, where the key is described and among the files,
// and the temporary name a write of the preference file goes through.
TEST(ManualPage, TellsWhatBecomesOfAPreferenceFileItCannotUse) {
    QTemporaryDir scratch;
    QString aside;
    {
        const QByteArray savedFolder = qgetenv("VELTRANO_CONFIG_DIR");
        qputenv("VELTRANO_CONFIG_DIR", QFile::encodeName(scratch.path()));
        const auto restore = qScopeGuard([&] {
            QuarnPrefs::reset();
            qputenv("VELTRANO_CONFIG_DIR", savedFolder);
        });
        QuarnPrefs::reset();
        QuarnPrefs::state().optionKeyHeld = [] { return false; };
        QFile foreign(QDir(scratch.path()).filePath(App::kPrefFileName()));
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
        foreign.write("written under another key");
        foreign.close();
        QuarnPrefs::InitPrefFile(App::kPrefFileName(), true);
        aside = QuarnPrefs::state().SetAsideFile;
    }
    ASSERT_FALSE(aside.isEmpty());
    QString name = QFileInfo(aside).fileName();
    name.replace(QRegularExpression(QStringLiteral("\\d{4}-\\d{2}-\\d{2}-\\d{6}$")),
                 QStringLiteral("YYYY-MM-DD-HHMMSS"));

    const Page page = readPage();
    const QString key =
        page.entries.value(QStringLiteral("ENVIRONMENT")).value(QStringLiteral("VELTRANO_PREF_KEY"));
    ASSERT_FALSE(key.isEmpty());
    EXPECT_TRUE(key.contains(name)) << key.toStdString();
    EXPECT_FALSE(key.contains(QLatin1String("writes over it"))) << key.toStdString();
    const QMap<QString, QString> files = page.entries.value(QStringLiteral("FILES"));
    EXPECT_TRUE(files.contains(QStringLiteral("~/.config/Veltrano/") + name)) << name.toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("~/.config/Veltrano/") + App::kPrefFileName() +
                               QStringLiteral(".XXXXXX")));
}

// Without XDG_RUNTIME_DIR the socket's folder is the one Qt falls back to, in the temp folder that
// TMPDIR names; the page names that folder.
TEST(ManualPage, NamesTheRuntimeFolderWithoutXdgRuntimeDir) {
    QTemporaryDir temp;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] {
        if (savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
        if (savedTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp);
    });
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    ASSERT_TRUE(runtime.startsWith(temp.path() + QLatin1Char('/'))) << runtime.toStdString();
    // The user's login name, as Qt takes it.
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_TRUE(account);
    QString shown = QStringLiteral("$TMPDIR") + runtime.mid(temp.path().size());
    shown.replace(QString::fromLocal8Bit(account->pw_name), QStringLiteral("$USER"));
    const QString entry =
        readPage().entries.value(QStringLiteral("ENVIRONMENT")).value(QStringLiteral("XDG_RUNTIME_DIR"));
    EXPECT_TRUE(entry.contains(shown)) << shown.toStdString() << "\n" << entry.toStdString();
}

TEST(ManualPage, NamesTheVariablesAndTellsHowDocumentsArrive) {
    const QMap<QString, QString> page = sections();
    const QString environment = page.value(QStringLiteral("ENVIRONMENT"));
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "VELTRANO_PREF_KEY",
                                 "VELTRANO_CONFIG_DIR", "VELTRANO_RESOURCES", "TMPDIR"})
        EXPECT_TRUE(environment.contains(QLatin1String(variable))) << variable;
    const QString description = page.value(QStringLiteral("DESCRIPTION"));
    EXPECT_TRUE(description.contains(QLatin1String("A second start"))) << description.toStdString();
    EXPECT_TRUE(description.contains(QLatin1String("the program first asks"))) << description.toStdString();

    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    SKIP_WITHOUT_INSTALLED_PART(groff.isEmpty() ? QStringLiteral("groff (Debian's groff-base, which lintian brings) is not there")
                                                : QString());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(groff, {"-man", "-ww", "-z", kPage});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAll(), QByteArray()) << "groff's warnings";
}

// Help > Help opens the Getting Started page, also for a user of the installed program, which
// has no emulated receiver: the page offers the demo as a part of the source code, in each
// language, and names what that user has: the program's own answer to --demo, and the package's
// maintainer, who built it from the source code. The program answers --demo as the page says.
TEST(HelpPages, OfferTheDemoAsAPartOfTheSourceCode) {
    QProcess demo;
    demo.start(QStringLiteral(VELTRANO_BINARY), {QStringLiteral("--demo")});
    ASSERT_TRUE(demo.waitForFinished(-1));
    EXPECT_EQ(demo.exitCode(), 2);
    const QByteArray answer = demo.readAllStandardError();
    EXPECT_TRUE(answer.contains("source code") && answer.contains("scripts/run --demo"))
        << answer.toStdString();

    const struct {
        const char* page;
        const char* sourceCode;
    } pages[] = {
        {"docs_english/Getting Started.html", "source code"},
        {"docs_german/Erste Schritte.html", "Quellcode"},
    };
    for (const auto& c : pages) {
        SCOPED_TRACE(c.page);
        QFile f(QStringLiteral(VELTRANO_SOURCE_DIR "/resources/Docs/") + QLatin1String(c.page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        static const QRegularExpression paragraph(QStringLiteral("<p>(.*?)</p>"),
                                                  QRegularExpression::DotMatchesEverythingOption);
        QStringList offers;
        for (const QRegularExpressionMatch& m : paragraph.globalMatch(text))
            if (m.captured(1).contains(QLatin1String("--demo")))
                offers << m.captured(1);
        ASSERT_EQ(offers.size(), 1) << offers.join('\n').toStdString();
        const QString offer = offers.constFirst();
        for (const QString& named :
             {QString::fromLatin1(c.sourceCode), QStringLiteral("<code>veltrano --demo</code>"),
              QStringLiteral("<code>dpkg -s veltrano</code>"),
              QStringLiteral("<code>scripts/run --demo</code>")})
            EXPECT_TRUE(offer.contains(named)) << named.toStdString() << "\n" << offer.toStdString();
    }
}

// The page names the debug log's menu item as the program shows it, in the menu that holds it.
TEST(ManualPage, NamesTheDebugLogsItemAsTheProgramShowsIt) {
    const QString log =
        readPage().entries.value(QStringLiteral("FILES")).value(QStringLiteral("Veltrano_debug_log.txt"));
    ASSERT_FALSE(log.isEmpty());
    for (const char* named :
         {"Start Debug Logging...", "Debug menu", "Shift and the Super key", "--debug-logging"})
        EXPECT_TRUE(log.contains(QLatin1String(named))) << named << "\n" << log.toStdString();
}

// The pages name the tabs, pages, menus and buttons as the program shows them: its labels are
// English in every language until a catalogue translates them, and no catalogue ships.
TEST(HelpPages, NameTheProgramsLabelsAsItShowsThem) {
    QSet<QString> labels;
    for (const char* table : {"src/core/LanguageConstantsTable.inc", "src/core/AppTexts.cpp"}) {
        QFile f(QStringLiteral(VELTRANO_SOURCE_DIR "/") + QLatin1String(table));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << table;
        static const QRegularExpression entry(
            QStringLiteral("^(?:LC|APP_TEXT)\\(k\\w+, \"((?:[^\"\\\\]|\\\\.)*)\"\\)"),
            QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& m : entry.globalMatch(QString::fromUtf8(f.readAll())))
            labels << m.captured(1).remove(QLatin1Char('&'));
    }
    ASSERT_TRUE(labels.contains(QStringLiteral("Preferences")));
    const QStringList catalogues =
        QDir(QStringLiteral(VELTRANO_SOURCE_DIR "/resources/lang")).entryList({"*.lang"});
    ASSERT_TRUE(catalogues.isEmpty()) << "a catalogue ships: check the pages against its texts";
    for (const char* page : {"docs_english/Getting Started.html", "docs_german/Erste Schritte.html"}) {
        SCOPED_TRACE(page);
        QFile f(QStringLiteral(VELTRANO_SOURCE_DIR "/resources/Docs/") + QLatin1String(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"));
        for (const QRegularExpressionMatch& m : bold.globalMatch(QString::fromUtf8(f.readAll()))) {
            const QString named = m.captured(1).replace(QLatin1String("&gt;"), QLatin1String(">"));
            for (const QString& label : named.split(QStringLiteral(" > ")))
                EXPECT_TRUE(labels.contains(label)) << label.toStdString();
        }
    }
}
