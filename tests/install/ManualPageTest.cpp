// The manual page says what the program reads and writes: the variables it takes, and the files
// of the preference, runtime and temp folders under the names the program's own code gives
// them; it tells how a second start and a receiver profile behave, and groff reads it without a
// warning.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "app/App.h"
#include "core/GlobalsFiles.h"
#include "platform/ftp/FTPTrustStore.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SingleInstance.h"
#include "receiver/ReceiverCertificates.h"
#include "support/MachineSkips.h"
#include "webif/WebCertificate.h"

namespace {

const QString kPage = QStringLiteral(VELTRANO_SOURCE_DIR "/resources/desktop/veltrano.1");

// The text of each section, without the requests that only set fonts and spacing.
QMap<QString, QString> sections() {
    QFile f(kPage);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> out;
    QString section;
    static const QRegularExpression request(QStringLiteral("^\\.(B|I|R|BR|BI|IR|IB|RB|RI)\\s+"));
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(".SH "))) {
            section = line.mid(4).trimmed();
            continue;
        }
        if (line.startsWith(QLatin1Char('.')) && !request.match(line).hasMatch())
            continue;
        line.remove(request);
        // Quotes only group a request's words (".IR a \", \" b").
        line.replace(QLatin1String("\\-"), QLatin1String("-")).remove(QLatin1Char('"'));
        out[section] += line + QLatin1Char(' ');
    }
    return out;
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
                           ReceiverCertificates::storeFile(),
                           FTPTrustStore::StoreFile(),
                           WebCertificate::certificatePath(),
                           WebCertificate::keyPath(),
                           Globals::Veltrano_Folder() + QLatin1Char('/')};
    for (const QString& path : kept)
        EXPECT_TRUE(files.contains(inPreferences(path))) << inPreferences(path).toStdString();

    // The single-instance socket in the runtime folder, one per preference folder.
    const QFileInfo socket(SingleInstance::socketPath(Paths::prefsFolder()));
    EXPECT_EQ(socket.absolutePath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    QString name = socket.fileName();
    name.replace(QRegularExpression(QStringLiteral("-[0-9a-f]{16}\\.")), QStringLiteral("-HASH."));
    EXPECT_TRUE(files.contains(QStringLiteral("$XDG_RUNTIME_DIR/") + name)) << name.toStdString();
    EXPECT_TRUE(files.contains(name + QStringLiteral(".lock"))) << name.toStdString();

    // This run's temp folder.
    QString temp = QFileInfo(Paths::tempFolder()).fileName();
    temp.replace(QRegularExpression(QStringLiteral("-[0-9]+-[^-]+$")), QStringLiteral("-PID-XXXXXX"));
    EXPECT_TRUE(files.contains(QStringLiteral("$TMPDIR/") + temp + QLatin1Char('/'))) << temp.toStdString();
}

TEST(ManualPage, NamesTheVariablesAndTellsHowDocumentsArrive) {
    const QMap<QString, QString> page = sections();
    const QString environment = page.value(QStringLiteral("ENVIRONMENT"));
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "VELTRANO_PREF_KEY", "VELTRANO_CONFIG_DIR", "TMPDIR"})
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
