// Renaming a recording: its title on Enigma1, its meta file (".ts", ".m2ts") or its file name
// on Enigma2.
#include "movies/wMovie.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "movies/MovieShellJobs.h"
#include "movies/RecordingMeta.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "ui/DropOnRowListbox.h"

#include <QDateTime>
#include <QFileInfo>
#include <QInputDialog>
#include <QSaveFile>

namespace {

bool isMetaSuffix(const QString& suffix) {
    return suffix.compare(QLatin1String(".ts"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String(".m2ts"), Qt::CaseInsensitive) == 0;
}

} // namespace

void wMovie::doRename() {
    const int row = lbMovies->ListIndex();
    const auto movie = movieAt(row);
    if (!movie)
        return;
    if (m_enigma1) {
        LastMovieName = lbMovies->Cell(row, 0);
        lbMovies->EditCell(row, 0);
        return;
    }
    if (!m_enigma2)
        return;
    if (isMetaSuffix(Globals::getSuffix(movie->FileName)))
        renameByMeta(movie, lbMovies->Cell(row, 0));
    else
        renameByName(movie);
}

QString wMovie::askRename(const QString& metaText, const QString& name) {
    if (hooks().renameMovie)
        return hooks().renameMovie(metaText, name);
    // Without the recording dialogs: the name alone, put into the meta text's title line.
    QStringList lines = metaText.split(QLatin1Char('\n'));
    const QString shown = metaText.isEmpty() ? name : lines.value(1);
    bool ok = false;
    // A pasted line break would move every later line of the meta text: one line, as in our fields.
    const QString typed = TextField::asOneLine(QInputDialog::getText(
        mainWindow(), LanguageConstants::kRenamingMovie(), QStringLiteral("Name:"), QLineEdit::Normal, shown, &ok));
    if (!ok || typed.trimmed().isEmpty())
        return {};
    if (metaText.isEmpty())
        return typed;
    lines[1] = typed;
    return lines.join(QLatin1Char('\n'));
}

void wMovie::renameByMeta(const std::shared_ptr<MoviesClass>& movie, const QString& title) {
    const QString metaPath = movie->FileName + ".meta";
    ReceiverQueue::post(
        this, [metaPath] { return Dreambox::getFileAnswer(metaPath); },
        [this, movie, title, metaPath](const Dreambox::FileAnswer& answer) {
            // Only a meta file that is not there may be made up; a receiver that did not answer
            // must not get a made-up one in place of the real one.
            if (answer.status != 200 && answer.status != 404) {
                showInfo("The recording's information could not be read from the receiver" +
                         (answer.status ? " (HTTP " + QString::number(answer.status) + ")." : QStringLiteral(".")));
                emit renameEnded();
                return;
            }
            RecordingMeta meta = answer.status == 200 ? RecordingMeta::fromBytes(answer.data) : RecordingMeta();
            if (meta.lines.size() < 2) {
                // The recording's own time, as the movie list gives it.
                const qint64 time = movie->Time > 0 ? movie->Time : QDateTime::currentSecsSinceEpoch();
                meta = RecordingMeta::madeUp(title, time);
            } else {
                meta.setLine(1, title);
                Globals::WriteToDebugWindow("###NEW META###\r" + meta.text());
            }
            const QString editedText = askRename(meta.text(), QString());
            if (editedText.isEmpty()) {
                emit renameEnded();
                return;
            }
            // Lines the dialog left alone go back byte for byte.
            const QByteArray edited = RecordingMeta::merge(meta.toBytes(), editedText);
            const QString local = Globals::TempFolder() + "/" + QFileInfo(metaPath).fileName();
            QSaveFile file(local);
            if (!file.open(QIODevice::WriteOnly) || file.write(edited) < 0 || !file.commit()) {
                showInfo(QStringLiteral("ERROR creating text file..."), file.errorString());
                emit renameEnded();
                return;
            }
            // The new meta file goes up beside the old one and then takes its place, so a
            // broken transfer leaves the old one whole.
            myFTPQueue = std::make_shared<FTPQueue>();
            myFTPQueue->Name = QStringLiteral("RenameMeta");
            myFTPQueue->UploadsViaPartFile = true;
            myFTPQueue->UploadFile(local, metaPath, true, false);
            ReselectFileName = movie->FileName;
            Globals::ShowInfo(LanguageConstants::kRenamingMovie() + "...", false);
            m_ftpJobs->start(myFTPQueue);
        });
}

void wMovie::renameByName(const std::shared_ptr<MoviesClass>& movie) {
    const QString suffix = Globals::getSuffix(movie->FileName);
    const QString oldName = movie->RealFileName();
    const QString typed = askRename(QString(), Globals::RemoveSuffix(oldName, QStringLiteral(".")));
    if (typed.isEmpty()) {
        emit renameEnded();
        return;
    }
    if (typed.contains(QLatin1Char('/')) || typed.contains(QLatin1Char('\n')) || typed.contains(QLatin1Char('\r')) ||
        typed.contains(QChar(0))) {
        showInfo(QStringLiteral("A file name cannot hold \"/\" or a line break."));
        emit renameEnded();
        return;
    }
    const QString newName = typed + suffix;
    const QString newPath = movie->MovieLocation() + newName;
    if (newName == oldName) {
        emit renameEnded();
        return;
    }
    // The FTP rename would put the file over one of the new name: look first.
    ReceiverQueue::post(
        this, [newPath] { return Dreambox::FileThere(newPath); },
        [this, movie, newName, newPath](int there) {
            if (there != 0) {
                showInfo(there > 0 ? "A file named \"" + newName + "\" is there already."
                                   : QStringLiteral("The receiver did not answer; nothing was renamed."));
                emit renameEnded();
                return;
            }
            LastRenameFileName = newName;
            ReselectFileName = newPath;
            myFTPQueue = std::make_shared<FTPQueue>();
            myFTPQueue->Name = QStringLiteral("Rename");
            myFTPQueue->Rename(movie->FileName, newPath);
            Globals::WriteToDebugWindow("Rename movie, from:\r" + movie->FileName + "\rto:\r" + newPath + "\r\r");
            Globals::ShowInfo(LanguageConstants::kRenamingMovie() + "...", false, nullptr, 640);
            m_ftpJobs->start(myFTPQueue);
        });
}
