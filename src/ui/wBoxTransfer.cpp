/*
 * Shows one upload from start to end and keeps its outcome and message for the caller. A plain
 * transfer runs through init() and m_transfer and ends in transferFinished; a settings upload is
 * run by its owner, and the sheet only follows its signals. Both paths share closeEvent, where
 * m_ended decides whether closing still has to stop something. It must therefore be set before the
 * sheet is closed from code.
 */
#include "ui/wBoxTransfer.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "channels/SettingsUpload.h"
#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"

namespace {
// Becomes null when the closed sheet deletes itself, so instance() then builds a new one.
QPointer<wBoxTransfer> g_boxTransfer;
}

wBoxTransfer::Hooks& wBoxTransfer::hooks() {
    static Hooks h;
    return h;
}

// The parent counts only when a new sheet is made; an open one keeps its own.
wBoxTransfer* wBoxTransfer::instance(QWidget* parent) {
    if (!g_boxTransfer)
        g_boxTransfer = new wBoxTransfer(parent);
    return g_boxTransfer;
}

wBoxTransfer::wBoxTransfer(QWidget* parent)
    : Dialog(parent, parent ? Qt::Sheet : Qt::Dialog), m_transfer(new BoxTransfer(this)) {
    using namespace Placement;
    setObjectName(QStringLiteral("wBoxTransfer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(443, 79);
    GroupBox1 = new GroupBox(this);
    place(GroupBox1, 8, 10, 427, 28);
    stInfo = new Label(this);
    stInfo->setObjectName(QStringLiteral("stInfo"));
    place(stInfo, 8, 14, 427, 20);
    stInfo->setBold(true);
    stInfo->setTextAlign(Label::AlignCenter);
    stInfo->setText(QString());
    stProgress = new Label(this);
    stProgress->setObjectName(QStringLiteral("stProgress"));
    place(stProgress, 8, 50, 295, 20);
    stProgress->setTextSize(11);
    PushButton1 = new PushButton(LanguageConstants::kCancel(), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setAutoDefault(false);
    place(PushButton1, 311, 50, 126, 20);
    connect(PushButton1, &PushButton::Action, this, [this] { close(); });
    connect(m_transfer, &BoxTransfer::loggedIn, this, [this] {
        stInfo->setText(LanguageConstants::kUploadSettingsToBox() + QLatin1Char(' ') + Dreambox::state().BoxName);
    });
    connect(m_transfer, &BoxTransfer::finished, this, &wBoxTransfer::transferFinished);
}

void wBoxTransfer::init(const QString& item, const QString& directory, const QString& heading) {
    myFile = item;
    myPath = directory;
    myHeading = heading;
    if (!heading.isEmpty())
        setWindowTitle(heading);
    m_transfer->start(item, directory);
}

void wBoxTransfer::run(const QString& item, const QString& directory, const QString& heading, QWidget* parent,
                       std::function<void(BoxTransfer::Outcome, const QString&)> done) {
    wBoxTransfer* w = instance(parent);
    QPointer<wBoxTransfer> guard(w);
    // Connected before init(), because a transfer that ends inside start() would otherwise finish
    // without done being called.
    connect(w, &QDialog::finished, w, [guard, done](int) {
        if (guard && done)
            done(guard->outcome(), guard->message());
    });
    w->init(item, directory, heading);
    // A transfer that ended within init() has already closed the sheet, and nothing would be left
    // to close it if it were opened now.
    if (guard && !guard->m_ended)
        w->open();
}

wBoxTransfer* wBoxTransfer::openSheet() {
    return g_boxTransfer;
}

// The sheet is the context of each connection, so they end with it even if the upload lives on. If
// another sheet is open, openSheet() goes on answering that one.
wBoxTransfer* wBoxTransfer::showSettingsUpload(SettingsUpload* upload, QWidget* parent) {
    // A sheet of its own: one that is open belongs to another transfer.
    auto* w = new wBoxTransfer(parent);
    if (!g_boxTransfer)
        g_boxTransfer = w;
    w->m_settings = upload;
    w->m_ended = false;
    connect(upload->socket(), &FTPSocket::LoggedIn, w, [w] {
        w->stInfo->setText(LanguageConstants::kUploadSettingsToBox() + QLatin1Char(' ') +
                           Dreambox::state().BoxName);
    });
    connect(upload->socket(), &FTPSocket::FileComplete, w,
            [w](const QString&, const QString&, bool, bool, bool isUpload, bool) {
                if (isUpload) {
                    ++w->m_filesSent;
                    w->showStep();
                }
            });
    connect(upload, &SettingsUpload::progress, w, [w](const QString& text) {
        w->m_step = text;
        w->m_filesSent = 0;
        w->showStep();
    });
    connect(upload, &SettingsUpload::finished, w, [w](bool ok, const QString& message) {
        // Set before close(), or closeEvent would ignore the event and the sheet would stay.
        w->m_ended = true;
        // Cancelled needs both a request from this sheet and the upload's own confirmation. An
        // upload that succeeds in spite of the request counts as Done.
        w->m_outcome = ok ? BoxTransfer::Outcome::Done
                          : (w->m_cancelAsked && w->m_settings && w->m_settings->cancelled()
                                 ? BoxTransfer::Outcome::Cancelled
                                 : BoxTransfer::Outcome::Failed);
        w->m_message = message;
        // The upload's owner shows a failure; the sheet only goes.
        w->close();
    });
    // Covers an upload deleted without finished. m_settings is null by now, so without m_ended
    // closeEvent would take this for a plain transfer and cancel m_transfer, which was never
    // started. The outcome keeps its initial Cancelled.
    connect(upload, &QObject::destroyed, w, [w] {
        if (!w->m_ended) {
            w->m_ended = true;
            w->close();
        }
    });
    w->open();
    return w;
}

// After three files of a step the text ends in "(3 sent)"; before the first file the step stands
// alone.
void wBoxTransfer::showStep() {
    stProgress->setText(m_filesSent > 0 ? m_step + QStringLiteral(" (%1 sent)").arg(m_filesSent) : m_step);
}

void wBoxTransfer::transferFinished(BoxTransfer::Outcome outcome, const QString& message) {
    m_outcome = outcome;
    m_message = message;
    // Set before the message is shown, so closing the sheet from here on neither cancels the
    // transfer nor changes the outcome.
    m_ended = true;
    // A failure, and a success with something to say (a mode the receiver did not keep).
    if (outcome != BoxTransfer::Outcome::Cancelled && !message.isEmpty()) {
        // When the transfer fails within init(), the sheet is not visible yet, so the message box
        // belongs to the parent.
        if (hooks().showMessage)
            hooks().showMessage(this, message);
        else
            Globals::ShowInfo(message, isVisible() ? this : parentWidget(), QString());
    }
    if (outcome == BoxTransfer::Outcome::Done)
        accept();
    else
        reject();
}

void wBoxTransfer::keyPressEvent(QKeyEvent* e) {
    // Escape cancels like the button; nothing else is taken.
    if (e->key() == Qt::Key_Escape) {
        // QDialog's own Escape handling calls reject(), which would not wait for a settings upload
        // to stop; close() goes through closeEvent.
        close();
        return;
    }
    e->ignore();
}

void wBoxTransfer::closeEvent(QCloseEvent* e) {
    if (m_settings && !m_ended) {
        // Every way out asks the upload to stop; the sheet goes when it has (files that
        // arrived are removed first), or when it has finished putting the new set in place.
        if (!m_cancelAsked) {
            m_cancelAsked = true;
            PushButton1->setEnabled(false);
            // m_ended is read again because finished may have arrived inside cancel().
            if (m_settings->cancel() && !m_ended) {
                m_step = QStringLiteral("Cancelling...");
                m_filesSent = 0;
                showStep();
            }
        }
        // Further attempts to close end here too, until the finished or destroyed handler has set
        // m_ended.
        if (!m_ended) {
            e->ignore();
            return;
        }
    }
    if (!m_settings && !m_ended) {
        m_ended = true;
        m_outcome = BoxTransfer::Outcome::Cancelled;
        // Disconnected before cancel(), so that a finished signal from it cannot run
        // transferFinished in the middle of this close.
        disconnect(m_transfer, &BoxTransfer::finished, this, &wBoxTransfer::transferFinished);
        m_transfer->cancel();
    }
    QDialog::closeEvent(e);
}
