/*
 * Runs at most one conversion at a time: start() writes the fitted picture into a fresh work
 * folder and launches an external process, whose end reaches onFinished() and from there
 * finished(). m_process is set from the launch until onFinished() or cancel() clears it, and a
 * cancelled import emits nothing.
 */
#include "picons/PiconImport.h"

#include "core/GlobalsFiles.h"
#include "core/LanguageConstants.h"
#include "receiver/GlobalsPicons.h"
#include "receiver/GlobalsPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

namespace L = LanguageConstants;

PiconImport::PiconImport(QObject* parent) : QObject(parent) {}

PiconImport::~PiconImport() {
    cancel();
}

QSize PiconImport::referenceSize(const QString& piconFile) {
    const QSize size = piconFile.isEmpty() ? QSize() : Globals::OpenPictureWithAlpha(piconFile).size();
    return size.isEmpty() ? QSize(100, 60) : size;
}

QImage PiconImport::scaleCentered(const QImage& picture, const QSize& size) {
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    if (picture.isNull() || size.isEmpty())
        return result;
    // A 400 x 400 picture in 100 x 60 is drawn as 60 x 60 at x = 20, y = 0; a picture smaller than
    // the target is enlarged.
    const QSize drawn = picture.size().scaled(size, Qt::KeepAspectRatio);
    QPainter p(&result);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2), drawn),
                picture);
    return result;
}

bool PiconImport::start(const QString& pictureFile, const QSize& size, QString* error) {
    cancel();
    const QImage picture = Globals::OpenPictureWithAlpha(pictureFile);
    if (picture.isNull()) {
        if (error)
            *error = L::kCantOpenPicture() + QStringLiteral(" \"") + QFileInfo(pictureFile).fileName() +
                     QStringLiteral("\" !");
        return false;
    }
    QTemporaryDir work(Globals::TempFolder() + QStringLiteral("/PiconConvert-XXXXXX"));
    // The folder has to outlive this function: the process reads its input there, and the result
    // handed out by finished() lies beside it.
    work.setAutoRemove(false);
    m_input = work.filePath(QStringLiteral("picon.png"));
    if (!work.isValid() || !scaleCentered(picture, size).save(m_input, "PNG")) {
        if (error)
            *error = L::kPiconNotWritten() + QLatin1Char(' ') + m_input;
        return false;
    }
    m_process = new QProcess(this);
    connect(m_process, &QProcess::finished, this, &PiconImport::onFinished);
    // QProcess emits no finished() when the program fails to start, so that one error is passed on
    // by hand; a crash arrives through finished() itself.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            onFinished(-1, QProcess::CrashExit);
    });
    const QString exe = program.isEmpty() ? Globals::pngquantPath() : program;
    m_process->start(exe, {QStringLiteral("--"), m_input});
    // True means only that the launch was requested; a program that cannot start is told later
    // through finished().
    return true;
}

bool PiconImport::running() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

void PiconImport::cancel() {
    if (!m_process)
        return;
    QProcess* p = m_process;
    m_process = nullptr;
    // Disconnected before the kill, so the end of the killed process cannot be taken for the
    // result of a later import.
    p->disconnect(this);
    if (p->state() != QProcess::NotRunning)
        p->kill();
    p->deleteLater();
}

void PiconImport::onFinished(int exitCode, QProcess::ExitStatus status) {
    if (!m_process)
        return;
    const bool started = m_process->error() != QProcess::FailedToStart;
    m_process->disconnect(this);
    m_process->deleteLater();
    // Cleared before the signal, so a slot of finished() sees running() false and may start the
    // next import.
    m_process = nullptr;
    // pngquant by default writes its output next to the input, with "-fs8" added before the
    // suffix.
    const QString result = QFileInfo(m_input).absolutePath() + QStringLiteral("/picon-fs8.png");
    QString error;
    if (!started)
        error = L::kPngquantMissing();
    else if (status != QProcess::NormalExit || exitCode != 0)
        error = exitCode == 25 || exitCode == 2 ? L::kPngquantBadInput() : L::kPngquantFailed().arg(exitCode);
    else if (Globals::OpenPictureWithAlpha(result).isNull())
        error = L::kPngquantFailed().arg(exitCode);
    emit finished(error.isEmpty() ? result : QString(), error);
}
