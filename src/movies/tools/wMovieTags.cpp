/*
 * Edits the receiver's list of movie tags and, in choosing mode, ticks the tags of one recording.
 * The static open functions read the tag file on the work queue, then create a window and fill it
 * with init(). OK uploads the list only if HasChanged is set, and finish() then emits the ticked
 * tags; Cancel or closing the window emits no value. m_answered keeps this to one answer per
 * window. The window remembers which receiver the list came from and refuses to upload to another.
 */
#include "movies/tools/wMovieTags.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "movies/MovieShellJobs.h"
#include "movies/tools/MovieTagFile.h"
#include "platform/ftp/FTPModule.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ccOkCancel.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QSaveFile>

namespace {

// A receiver as the tag list knows it: its name and where it is reached, whatever its login.
QStringList receiverNamed(const Dreambox::State& s) {
    // Compared field by field with the current receiver before an upload. The address is put in
    // lower case so that "Box.local" and "box.local" count as the same one.
    return {s.BoxName, s.BoxIP.toLower(), s.BoxPort, s.BoxServerFtpPort};
}

// Clears itself when the window is deleted, which is what isOpen() and the open functions rely on.
QPointer<wMovieTags> g_movieTags;

QString tagsHeading() {
    return LanguageConstants::kMovie() + QStringLiteral(" Tags");
}

} // namespace

wMovieTags::wMovieTags(QWidget* parent) : ResizeableSheetWindow(parent) {
    using namespace Placement;
    setWindowTitle(QStringLiteral("Movie Tags"));
    setDesignSize(this, QSize(278, 393));
    resize(278, 393);
    // Minimum and maximum width are equal, so only the height can be changed.
    setMinimumSize(278, 200);
    setMaximumSize(278, 32000);

    lbTags = new DropOnRowListbox(this);
    lbTags->Disabled = true;
    lbTags->setColumnCount(1);
    lbTags->setHasHeading(true);
    lbTags->setHeading(0, tagsHeading());
    lbTags->setSortedColumn(0);
    lbTags->setSelectionType(Listbox::SelectionMultiple);
    place(lbTags, 0, 0, 278, 361, LockLeft | LockTop | LockRight | LockBottom);
    lbTags->onKeyDown = [this](const QString& key) { return lbTags_KeyDown(key); };
    // Each key passed on from the edit field counts as a change, even one that leaves the text as
    // it was; at worst OK then uploads an equal list.
    lbTags->onCellKeyDown = [this](int, int, const QString& key) {
        HasChanged = true;
        return key == QLatin1String(" "); // a tag holds no blank
    };
    // The rows are uploaded in the order shown, so sorting alone changes the list.
    lbTags->onSortColumn = [this](int) {
        HasChanged = true;
        return false;
    };
    lbTags->onCellBackgroundPaint = [this](Graphics& g, int row, int) {
        // Rows 0, 2, 4 and so on get a light grey ground; selected rows are left out so that their
        // highlight stays visible.
        if (row % 2 == 0 && !lbTags->Selected(row)) {
            g.ForeColor = QColor(0xEE, 0xEE, 0xEE);
            g.FillRect(0, 0, g.Width(), g.Height());
        }
        return false;
    };
    connect(lbTags, &Listbox::Change, this, [this] { bbRemove->setEnabled(Globals::RowSelected(*lbTags)); });
    connect(lbTags, &DropOnRowListbox::DoubleClick, this, [this] {
        if (lbTags->ListIndex() >= 0)
            lbTags->EditCell(lbTags->ListIndex(), 0);
    });
    connect(lbTags, &Listbox::CellTextChange, this, [this](int row, int column) {
        // Typed or pasted (also from the field's own menu), the list has changed.
        HasChanged = true;
        // Pasted blanks go too.
        if (QLineEdit* edit = lbTags->ActiveCell()) {
            // "my tag" becomes "mytag". The test for a blank comes first, so a further change
            // signal raised by setting the text finds nothing to do and the chain ends.
            if (edit->text().contains(QLatin1Char(' ')))
                edit->setText(edit->text().remove(QLatin1Char(' ')));
        } else if (lbTags->Cell(row, column).contains(QLatin1Char(' '))) {
            lbTags->setCell(row, column, lbTags->Cell(row, column).remove(QLatin1Char(' ')));
        }
    });
    // With the Option key held, a click on one check box clears the ticks of all rows.
    connect(lbTags, &Listbox::CellAction, this, [this](int, int) {
        if (!Keyboard::optionKey() || !m_checkboxes)
            return;
        for (int i = 0; i < lbTags->ListCount(); ++i)
            lbTags->setCellCheck(i, 0, false);
    });

    bbAdd = new BevelButton(this);
    bbAdd->setCaption(QStringLiteral("+"));
    place(bbAdd, 0, 360, 20, 20, LockLeft | LockBottom);
    connect(bbAdd, &BevelButton::Action, this, &wMovieTags::AddTag);
    bbRemove = new BevelButton(this);
    bbRemove->setCaption(QStringLiteral("-"));
    bbRemove->setEnabled(false);
    place(bbRemove, 19, 360, 20, 20, LockLeft | LockBottom);
    connect(bbRemove, &BevelButton::Action, this, &wMovieTags::bbRemove_Action);

    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 60, 367, 202, 22, LockRight | LockBottom);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wMovieTags::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wMovieTags::ccOkCancel1_CancelAction);

    // Edit > Rename edits the selected tag; the list enables the item while a row is selected.
    lbTags->Renameable = true;
    lbTags->onRenameAction = [this] {
        if (lbTags->ListIndex() >= 0)
            lbTags->EditCell(lbTags->ListIndex(), 0);
        return true;
    };
    // Find opens its bar on this window (the main window is blocked while it is a sheet).
    lbTags->onFindParentWindow = [this] { return static_cast<QWidget*>(this); };

    // Made once the list has been read from the receiver in use.
    m_readFrom = receiverNamed(Dreambox::state());
    myFTPSocket = new FTPSocket(this);
    // The runner works on the window's own socket, and both are children of the window, so they go
    // away with it.
    m_ftp = new FtpJobRunner(myFTPSocket, this);
    connect(m_ftp, &FtpJobRunner::QueueCompleted, this, &wMovieTags::queueCompleted);
    connect(m_ftp, &FtpJobRunner::LoginFailed, this, [this](const FTPQueuePtr&, const QString&) {
        Globals::CloseInfoWindow();
        message(QStringLiteral("ERROR Uploading \"movietags\""), QStringLiteral("Login failed"));
    });

    // closeEvent() stores the window under this same key.
    QuarnPrefs::GetPref(QStringLiteral("wMovieTags"), this, true, true, true, true);
    g_movieTags = this;
}

wMovieTags::~wMovieTags() = default;

// A hook for messages: once a function is assigned through the returned reference, it receives the
// texts; while it is empty they go to Globals::ShowInfo().
std::function<void(const QString&, const QString&)>& wMovieTags::showMessage() {
    static std::function<void(const QString&, const QString&)> f;
    return f;
}

wMovieTags* wMovieTags::current() {
    return g_movieTags;
}

bool wMovieTags::isOpen() {
    return bool(g_movieTags);
}

// Meant for a newly made window, as rows are added and none removed. With the list "Drama",
// "Krimi" and the current tags "drama " and "Sport", "Drama" is ticked in the list's spelling and
// "Sport" is appended, ticked and in italics. checkedTags() then gives Drama and Sport, rows()
// only Drama and Krimi.
void wMovieTags::init(const QString& tagFileText, const QStringList& currentTags, bool editOnly) {
    for (const QString& tag : MovieTagFile::parse(tagFileText))
        lbTags->AddRow(tag);
    m_checkboxes = !editOnly;
    if (editOnly)
        return;
    lbTags->setColumnType(0, Listbox::TypeCheckbox);
    for (const QString& raw : currentTags) {
        const QString tag = raw.trimmed();
        if (tag.isEmpty())
            continue;
        bool listed = false;
        // The search does not stop at a match, so duplicates in the list are all ticked. It also
        // covers rows appended in this loop, so "Sport" followed by "sport" adds one row, not two.
        for (int i = 0; i < lbTags->ListCount(); ++i) {
            if (lbTags->Cell(i, 0).compare(tag, Qt::CaseInsensitive) == 0) {
                lbTags->setCellCheck(i, 0, true);
                listed = true;
            }
        }
        // A tag the recording carries that the receiver's list lacks stays, ticked, so that
        // OK does not drop it; it is not added to the receiver's list.
        if (!listed) {
            lbTags->AddRow(tag);
            const int row = lbTags->ListCount() - 1;
            lbTags->setRowTag(row, QStringLiteral("unlisted"));
            lbTags->setCellItalic(row, 0, true);
            lbTags->setCellCheck(row, 0, true);
        }
    }
}

bool wMovieTags::lbTags_KeyDown(const QString& key) {
    if (lbTags->ListIndex() < 0)
        return false;
    // Each selected row is flipped on its own, so a mixed selection stays mixed. HasChanged is not
    // set: ticks belong to the recording and do not alter the receiver's list.
    if (key == QLatin1String(" ") && m_checkboxes) {
        for (int i = 0; i < lbTags->ListCount(); ++i) {
            if (lbTags->Selected(i))
                lbTags->setCellCheck(i, 0, !lbTags->CellCheck(i, 0));
        }
    } else if (key == QString(QChar(8)) || key == QString(QChar(127))) {
        Globals::RemoveSelectedRows(*lbTags);
        HasChanged = true;
    }
    return false;
}

void wMovieTags::AddTag() {
    const int count = lbTags->ListCount();
    // An empty last row is reused, so pressing the button repeatedly does not pile up blank rows.
    if (count == 0 || !lbTags->Cell(count - 1, 0).isEmpty()) {
        lbTags->AddRow(QString());
        HasChanged = true;
    }
    lbTags->setListIndex(lbTags->ListCount() - 1);
    lbTags->EditCell(lbTags->ListCount() - 1, 0);
}

void wMovieTags::bbRemove_Action() {
    Globals::RemoveSelectedRows(*lbTags);
    HasChanged = true;
    bbRemove->setEnabled(Globals::RowSelected(*lbTags));
}

// The receiver's list as it will be uploaded: rows marked "unlisted" in init() came from the
// recording and are left out.
QStringList wMovieTags::rows() const {
    QStringList out;
    for (int i = 0; i < lbTags->ListCount(); ++i) {
        if (lbTags->RowTag(i).toString() != QLatin1String("unlisted"))
            out << lbTags->Cell(i, 0);
    }
    return out;
}

// The recording's tags, unlisted rows included. In editing mode there are no check boxes and the
// result is empty.
QStringList wMovieTags::checkedTags() const {
    QStringList out;
    if (!m_checkboxes)
        return out;
    for (int i = 0; i < lbTags->ListCount(); ++i) {
        if (lbTags->CellCheck(i, 0))
            out << lbTags->Cell(i, 0);
    }
    return out;
}

void wMovieTags::ccOkCancel1_OkAction() {
    // An open edit field gives up the focus first, so the edit ends before HasChanged and the rows
    // are read.
    if (QLineEdit* edit = lbTags->ActiveCell())
        edit->clearFocus();
    // If only ticks were changed there is nothing to upload, and the answer goes out at once.
    if (!HasChanged) {
        finish(checkedTags());
        return;
    }
    UploadMovieTags();
}

// Writes the list to a local file and starts its upload; the result arrives later in
// queueCompleted(). The early returns leave the window open with HasChanged still set, so OK can
// be tried again.
void wMovieTags::UploadMovieTags() {
    // The window does not block the main window, so another receiver may be in use by now: the
    // list it shows is not written over that receiver's own.
    if (receiverNamed(Dreambox::state()) != m_readFrom) {
        message(QStringLiteral("The movie tags were read from \"%1\"; the receiver in use is now \"%2\".")
                    .arg(m_readFrom.value(0), Dreambox::state().BoxName),
                QStringLiteral("Choose \"%1\" again to save them there.").arg(m_readFrom.value(0)));
        return;
    }
    Globals::ShowInfo(LanguageConstants::kUpload() + ": " + Globals::QuotedString(tagsHeading(), false), false,
                      this, 0);
    const QString local = QDir(Globals::TempFolder()).filePath(QStringLiteral("movietags"));
    const QByteArray bytes = MovieTagFile::compose(rows());
    QSaveFile file(local);
    // The steps run from left to right and stop at the first failure; a short write counts as one.
    // QSaveFile replaces the target only in commit(), so an earlier file is not left half written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Globals::CloseInfoWindow();
        message(QStringLiteral("Error writing \"movietags\""), file.errorString());
        return;
    }
    // Through the engine's part file, renamed over the old list once whole: a broken transfer
    // keeps it, and no file of the receiver's is taken for the part.
    myFtpQueue = std::make_shared<FTPQueue>();
    myFtpQueue->Name = QStringLiteral("MovieTags");
    myFtpQueue->UploadsViaPartFile = true;
    myFtpQueue->UploadFile(local, Globals::MovieTagsPath(), true, false);
    // Blocks a second upload while this one runs. queueCompleted() and message() enable the button
    // again, the latter also after a failed login.
    ccOkCancel1->pbOk()->setEnabled(false);
    m_ftp->start(myFtpQueue);
}

void wMovieTags::queueCompleted(const FTPQueuePtr& queue) {
    // Only the queue of the latest upload may close the info window or end the dialog.
    if (queue != myFtpQueue) {
        return;
    }
    Globals::CloseInfoWindow();
    ccOkCancel1->pbOk()->setEnabled(true);
    const QList<FTPAction> errors = queue->Errors();
    // Only the first error is reported. finish() is not reached, so the window and its edits
    // remain.
    if (!errors.isEmpty()) {
        // The engine removed its part file; the receiver keeps its old list.
        message(QStringLiteral("ERROR Uploading \"movietags\""), errors.first().Response.Text);
        return;
    }
    // The list is in place; a mode the server did not keep is told as the dialog closes.
    if (const QString modes = FTPModule::WithModesNotKept(QString(), queue->ModesNotKept()); !modes.isEmpty()) {
        if (showMessage())
            showMessage()(modes, QString());
        else
            Globals::ShowInfo(modes, true);
    }
    finish(checkedTags());
}

void wMovieTags::ccOkCancel1_CancelAction() {
    // No value means cancelled, whereas an empty list means OK with nothing ticked.
    finish(std::nullopt);
}

// The flag is set before the signal goes out, so neither a handler that closes the window nor the
// closeEvent() caused by close() can answer a second time.
void wMovieTags::finish(std::optional<QStringList> tags) {
    if (!m_answered) {
        m_answered = true;
        emit answered(tags);
    }
    close();
}

void wMovieTags::message(const QString& text, const QString& explanation) {
    ccOkCancel1->pbOk()->setEnabled(true);
    if (showMessage())
        showMessage()(text, explanation);
    else
        Globals::ShowInfo(text, this, explanation);
}

void wMovieTags::closeEvent(QCloseEvent* e) {
    QuarnPrefs::SetPref(QStringLiteral("wMovieTags"), static_cast<QWidget*>(this));
    // Closing by the window's own button arrives here without finish() and counts as Cancel.
    if (!m_answered) {
        m_answered = true;
        emit answered(std::nullopt);
    }
    ResizeableSheetWindow::closeEvent(e);
}

namespace {

// The list as the receiver has it, read on the work queue; none (reported) when it could not
// be read.
void readTagFile(QWidget* context, std::function<void(std::optional<QString> text)> then) {
    // The path is fixed here, before the job is queued, and the job captures only that copy, so it
    // touches no window while it runs.
    const QString path = Globals::MovieTagsPath();
    QPointer<QWidget> guard(context);
    ReceiverQueue::post(
        context, [path] { return Dreambox::getFileAnswer(path); },
        [guard, then](const Dreambox::FileAnswer& answer) {
            // A failed read is reported first and then passed on as no value, so the callers need
            // no message of their own. A status of 500 adds "(HTTP 500)"; a status of 0 leaves
            // that part out.
            const auto text = MovieTagFile::fromAnswer(answer.status, answer.data);
            if (!text) {
                const QString message = QStringLiteral("The movie tags could not be read from the receiver") +
                                        (answer.status ? " (HTTP " + QString::number(answer.status) + ")."
                                                       : QStringLiteral("."));
                if (wMovieTags::showMessage())
                    wMovieTags::showMessage()(message, QString());
                else
                    Globals::ShowInfo(message, guard ? guard->window() : nullptr, QString());
            }
            then(text);
        });
}

} // namespace

void wMovieTags::openForEditing(QWidget* parent) {
    readTagFile(parent, [parent = QPointer<QWidget>(parent)](std::optional<QString> text) {
        if (!text)
            return;
        // A window already open is brought to the front and the text just read is dropped, so
        // edits not yet saved survive.
        if (g_movieTags) {
            g_movieTags->raise();
            return;
        }
        auto* w = new wMovieTags(parent ? parent->window() : nullptr);
        w->setWindowFlags(Qt::Window);
        // Closing deletes the window, which also clears g_movieTags for the next call.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->init(*text, {}, true);
        w->show();
    });
}

void wMovieTags::openForChoosing(QWidget* parent, const QStringList& currentTags,
                                 std::function<void(std::optional<QStringList> tags)> done) {
    readTagFile(parent, [parent = QPointer<QWidget>(parent), currentTags, done](std::optional<QString> text) {
        // The parent may have gone while the file was being read; the caller still gets its
        // answer, with no value.
        if (!text || !parent) {
            done(std::nullopt);
            return;
        }
        // Closing the earlier window makes it answer with no value if it has not answered yet, so
        // whoever opened it is not left waiting. It has to happen before the new window takes over
        // g_movieTags.
        if (g_movieTags)
            g_movieTags->close();
        auto* w = new wMovieTags(parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->init(*text, currentTags, false);
        // The parent is the connection's context, so done is not called once the parent has been
        // destroyed.
        connect(w, &wMovieTags::answered, parent, [done](std::optional<QStringList> tags) { done(tags); });
        w->open();
    });
}
