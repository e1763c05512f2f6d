/*
 * Shows the jobs of a ConvertQueueSource and passes the user's stop, reveal, play and log requests
 * on. The window stores no job data: its methods fetch a job by index when they need it and decide
 * by its Status, where 0 is waiting, 1 converting, 2 complete, 4 canceled and 5 failed. The
 * overrides fill and serve the elements of the base window, with sourceCount() as the limit for an
 * index. The pointer behind ConvertQueueSource::current() is kept here as well.
 */
#include "movies/wConvertQueue.h"

#include "core/BundleResourcesPictures.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "receiver/GlobalsPrograms.h"
#include "core/LanguageConstants.h"
#include "movies/ConvertQueueSource.h"
#include "platform/sys/Shell.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ProgressBar.h"
#include "ui/PictureButtons.h"
#include "ui/SmallCanvasControls.h"
#include "ui/wEditFieldOnly.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>

namespace {
// Not owned: setCurrent only stores the pointer. Whoever registers a source has to set another one
// or null before deleting it, or current() hands out a dangling pointer.
ConvertQueueSource* g_current = nullptr;
} // namespace

ConvertQueueSource* ConvertQueueSource::current() {
    return g_current;
}

void ConvertQueueSource::setCurrent(ConvertQueueSource* source) {
    g_current = source;
}

// The source is not owned and may be null: sourceCount() is then 0, and the stop, reveal and icon
// handlers return at once.
wConvertQueue::wConvertQueue(ConvertQueueSource* source, QWidget* parent)
    : ElementListWindow(LanguageConstants::kConversions(), QStringLiteral("wConvertQueue"),
                        QStringLiteral("Convertion complete"), parent),
      m_source(source) {
    setObjectName("wConvertQueue");
    bbClose->setToolTip(QStringLiteral("Close movie convert queue.\n( Keyboard Shortcut [M] or [esc] )"));
}

int wConvertQueue::sourceCount() const {
    return m_source ? m_source->count() : 0;
}

void wConvertQueue::tell(const QString& message, const QString& explanation) {
    if (showInfo)
        showInfo(message, explanation);
    else
        Globals::ShowInfo(message, this, explanation);
}

QString wConvertQueue::logText(const QString& command, const QString& output) {
    return command + "\n" + QString(34, QLatin1Char('-')) + "\n" + output;
}

// Uses m_source unchecked, so it may be called only with an index below sourceCount(), which is 0
// without a source.
void wConvertQueue::updateElement(int index, Element& e) {
    const ConvertQueueSource::Job job = m_source->job(index);
    const bool exists = QFileInfo::exists(job.OutputMovie);
    e.waiting = job.Status == 0;
    QPixmap icon;
    if (job.Status == 5)
        icon = ConvertFailedPic();
    else if (job.Status == 4)
        icon = ConvertCanceledPic();
    else
        icon = fileIcon(job.OutputMovie);
    e.cvIcon->setBackdrop(e.waiting ? QPixmap() : icon);
    e.stHeading->setText(QFileInfo(job.OutputMovie).fileName());
    if (job.Status == 1) {
        // The bar is set further down, so it still holds the values of the previous update here.
        // Once those had reached the maximum, the remaining time is left out.
        const QString remaining = e.pbProgress->value() < e.pbProgress->maximum()
                                      ? " - " + m_source->TimeRemainingString(index)
                                      : QString();
        e.stFootnote->setText(m_source->CurrentConvertPositionString() + remaining);
        // The bar counts hundredths of a second.
        e.pbProgress->setMaximum(int(m_source->MovieDuration(index) * 100));
        // A movie of 90.5 seconds gives a maximum of 9050, and position 45.25 a value of 4525;
        // int() drops finer fractions.
        e.pbProgress->setValue(int(m_source->CurrentConvertPosition() * 100));
        e.pbProgress->show();
        e.stComplete->hide();
        e.cvStopDownload->show();
        e.cvRevealFile->show();
        return;
    }
    const QColor color = job.Status == 2                      ? completeColor()
                         : job.Status == 0 || job.Status == 4 ? waitingColor()
                                                              : failedColor();
    // Removes the position text that the element showed while its job was converting.
    e.stFootnote->setText(QString());
    // Waiting jobs come this way too; the last argument tells them from the ended ones.
    showEnded(e, job.StatusText, color, exists, job.Status == 0);
}

// Reads the status anew, because the job may have moved on while the question was open. A waiting
// job is cancelled by its index, a running one through StopConverting, which takes none; an ended
// job is left alone.
void wConvertQueue::stopJob(int index) {
    if (index < 0 || index >= m_source->count())
        return;
    const int status = m_source->job(index).Status;
    if (status == 0)
        m_source->cancelWaiting(index);
    else if (status == 1)
        m_source->StopConverting();
}

void wConvertQueue::stopElement(int index, bool all) {
    if (!m_source)
        return;
    namespace L = LanguageConstants;
    if (all) {
        if (!ask(L::kReallyStopAllConversions(), Globals::DefaultAnswer::Safe))
            return;
        // The number of jobs and their states are read anew at each step: a job the queue
        // starts meanwhile is stopped as well.
        for (int i = 0; i < m_source->count(); ++i)
            stopJob(i);
        return;
    }
    if (index >= m_source->count())
        return;
    // This state only chooses the wording of the question. What is done after a yes follows from
    // the status that stopJob reads then.
    const bool waiting = m_source->job(index).Status == 0;
    const QString name = elements().value(index).stHeading->text();
    if (ask((waiting ? L::kReallyCancelConversion() : L::kReallyStopConversion()) + "\r\"" + name + "\"",
            Globals::DefaultAnswer::Safe))
        stopJob(index);
}

void wConvertQueue::revealElement(int index) {
    if (m_source && index < m_source->count())
        Globals::RevealFile(m_source->job(index).OutputMovie);
}

void wConvertQueue::iconDoubleClicked(int index) {
    if (!m_source || index >= m_source->count())
        return;
    const ConvertQueueSource::Job job = m_source->job(index);
    const QString name = "\"" + QFileInfo(job.OutputMovie).fileName() + "\"";
    switch (job.Status) {
    case 0:
        tell(name + " has not been convertet yet and can't be opened.");
        break;
    case 1:
        tell("Conversion of " + name + " in progress. File can't be opened!",
             QStringLiteral("Please wait until conversion is complete!"));
        break;
    case 4:
        tell("Conversion of " + name + " was canceled. File can't be opened!");
        break;
    case 5:
        tell("Conversion of " + name + " failed. File can't be opened!");
        break;
    // Complete jobs, and any status without a case of its own, go to the player.
    default:
        PlayWithVLC(job.OutputMovie);
        break;
    }
}

void wConvertQueue::PlayWithVLC(const QString& file) {
    if (playWithVLC) {
        playWithVLC(file);
        return;
    }
    playInVlc(file, Globals::VLCOptions());
}

void wConvertQueue::iconContextClicked(int index) {
    if (!m_source || index >= m_source->count())
        return;
    // A local copy taken before the menu opens: the log shown is the one from the time of the
    // click, even if the conversion writes more meanwhile.
    const ConvertQueueSource::Job job = m_source->job(index);
    QMenu menu;
    QAction* error = menu.addAction(QStringLiteral("Show ERROR message..."));
    error->setVisible(!job.ErrorMessage.isEmpty());
    QAction* log = menu.addAction(QStringLiteral("Show conversion log..."));
    QAction* chosen = Popup::execAtMouse(&menu);
    // A result that is neither action, such as null, does nothing.
    if (chosen == log) {
        wEditFieldOnly* w = wEditFieldOnly::instance();
        w->resize(800, w->height());
        w->AddText(logText(job.ConvertString, job.ProgressLog),
                   "Conversion Log for: " + QFileInfo(job.OutputMovie).fileName());
        w->show();
    } else if (chosen == error) {
        tell(job.ErrorMessage, QStringLiteral("See conversion log for more details!"));
    }
}

void wConvertQueue::keyPressEvent(QKeyEvent* e) {
    if (e->text().compare(QLatin1String("q"), Qt::CaseInsensitive) == 0) {
        if (VLCShell* vlc = vlcShell())
            vlc->KillStream();
        // The key is used up even when there is no VLC shell, so the base window does not get to
        // see a "q".
        return;
    }
    ElementListWindow::keyPressEvent(e);
}
