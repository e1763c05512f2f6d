/*
 * Shows the receiver's movie folders in a list and lets the user add or remove one. Requests go
 * through ReceiverQueue in two halves: the first function talks to the receiver and returns plain
 * data, the second fills the list and updates the buttons. A removal calls locationRequest
 * directly, while an add first runs a telnet job that creates the folder and calls locationRequest
 * when that job completes. If the editor is closed while the telnet job is busy, the object stays
 * alive with m_closing set until the answer or the error has arrived.
 */
#include "movies/wEditMovieLocation.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "movies/MovieShellJobs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextField.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/InputModule.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/InputWindow.h"
#include "ui/SheetMenus.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Placement;

namespace {
// A QPointer, so it becomes null by itself when the editor is destroyed; closeEvent clears it
// earlier, when the editor closes.
QPointer<wEditMovieLocation> g_editor;
const QString kBoundsKey = QStringLiteral("wEditMovieLocations");
} // namespace

// An editor that is already open is returned as it is, and the parent passed in is then ignored.
// The parent matters just for a new one, where it also decides the modality.
wEditMovieLocation* wEditMovieLocation::instance(QWidget* parent) {
    if (!g_editor)
        g_editor = new wEditMovieLocation(parent);
    return g_editor;
}

wEditMovieLocation::wEditMovieLocation(QWidget* parent) : ResizeableSheetWindow(parent) {
    namespace L = LanguageConstants;
    setObjectName("wEditMovieLocation");
    setWindowTitle(QStringLiteral("Movie Locations"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    resize(344, 235);
    setMinimumSize(344, 209);
    setMaximumSize(32000, 32000);
    setDesignSize(this, QSize(344, 235));

    lbLocations = new DropOnRowListbox(this);
    lbLocations->setObjectName("lbLocations");
    place(lbLocations, 14, 41, 315, 145, LockLeft | LockTop | LockRight | LockBottom);
    lbLocations->setColumnCount(1);
    lbLocations->setHasHeading(true);
    lbLocations->setHeading(0, QStringLiteral("Movie Locations"));
    lbLocations->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbLocations->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbLocations->UseLine = true;
    lbLocations->Disabled = true;

    bbAdd = new BevelButton(QStringLiteral("+"), this);
    bbAdd->setObjectName("bbAdd");
    place(bbAdd, 14, 189, 20, 20, LockBottom);
    bbAdd->setBold(true);
    bbAdd->setToolTip(L::kAddLocation());
    // Without focus on click, the list keeps the keyboard and its selected row while the buttons
    // are used.
    bbAdd->setFocusPolicy(Qt::NoFocus);
    bbRemove = new BevelButton(QStringLiteral("-"), this);
    bbRemove->setObjectName("bbRemove");
    place(bbRemove, 34, 189, 20, 20, LockBottom);
    bbRemove->setBold(true);
    bbRemove->setToolTip(L::kRemoveMovieLocation());
    bbRemove->setFocusPolicy(Qt::NoFocus);
    // Nothing is selected yet; lbLocations_Change turns the button on once a row is.
    bbRemove->setEnabled(false);

    pbClose = new CloseButtonClass(this);
    pbClose->setObjectName("pbClose");
    pbClose->setText(QStringLiteral("Close"));
    place(pbClose, 227, 205, 97, 20, LockRight | LockBottom);
    // In a QDialog an auto-default button is pressed by Return, which would close the editor by
    // accident.
    pbClose->setAutoDefault(false);

    StaticText1 = new Label(L::kEditMovieLocations(), this);
    place(StaticText1, 20, 10, 304, 20, LockLeft | LockRight);
    StaticText1->setBold(true);
    StaticText1->setTextColor(QColor(113, 113, 113));
    StaticText1->setTextAlign(Label::AlignCenter);
    StaticText2 = new Label(L::kYouCanSetMovieLocationFTP(), this);
    place(StaticText2, 66, 189, 155, 41, LockLeft | LockRight | LockBottom);
    StaticText2->setTextSize(10);
    StaticText2->setTextColor(QColor(108, 108, 108));
    StaticText2->setTextAlign(Label::AlignCenter);
    StaticText2->setMultiline(true);

    myTelnetSocket = new TelnetSocketQNL(this);
    myTelnetSocket->TimeoutSec = 5;
    m_jobs = new TelnetJobRunner(myTelnetSocket, this);

    connect(lbLocations, &Listbox::Open, this,
            [this] { lbLocations->setHeading(0, LanguageConstants::kMovieLocation()); });
    connect(lbLocations, &Listbox::Change, this, &wEditMovieLocation::lbLocations_Change);
    lbLocations->onKeyDown = [this](const QString& key) { return lbLocations_KeyDown(key); };
    connect(bbAdd, &BevelButton::Action, this, &wEditMovieLocation::AddMovieLocation);
    connect(bbRemove, &BevelButton::Action, this, &wEditMovieLocation::RemoveLocation);
    connect(pbClose, &PushButton::Action, this, &QDialog::close);

    // The folder is made; then the web interface is asked to add it, whatever mkdir said
    // (the folder may be there already): its answer tells the user.
    connect(m_jobs, &TelnetJobRunner::QueueCompleted, this,
            [this](const TelnetQueuePtr&, const QString& result) {
                const QStringList errors = MovieShellJobs::errorLines(result);
                if (!errors.isEmpty())
                    Globals::WriteToDebugWindow(errors.join(QLatin1Char('\n')));
                locationRequest(NewLocation, true);
            });
    // A refused or failed login is told: without it the add would end without a word.
    connect(m_jobs, &TelnetJobRunner::Error, this,
            [this](const TelnetQueuePtr&, qint32 code, const QString& message) {
                tell("Error: " + QString::number(code) + " " + Globals::BracketString(message));
                emit requestDone();
                if (m_closing)
                    deleteLater();
            });

    // The sheet blocks the menu bar: it takes File > Close and the text-size keys itself.
    SheetMenus::bind(this, {QStringLiteral("FileClose"), QStringLiteral("TextsizeBigger"),
                            QStringLiteral("TextsizeSmaller")});

    // Size and position come back under the same key that closeEvent stores them with.
    QuarnPrefs::GetPref(kBoundsKey, this, true, true, true, true);
    GetMovieLocations();
}

// Messages go to showInfo when it is set, even during closing. Otherwise a box is shown over the
// editor, but not once it has closed, since the box would then belong to a window the user no
// longer sees.
void wEditMovieLocation::tell(const QString& message) {
    if (showInfo)
        showInfo(message);
    else if (!m_closing)
        Globals::ShowInfo(message, this, QString());
}

void wEditMovieLocation::GetMovieLocations() {
    // The first function touches no widget and returns its list by value; filling the rows is left
    // to the second one, which has the editor.
    ReceiverQueue::post(
        this,
        [] {
            QStringList locations;
            Dreambox::GetMovieLocations(locations);
            return locations;
        },
        [this](const QStringList& locations) {
            lbLocations->DeleteAllRows();
            for (const QString& location : locations)
                lbLocations->AddRow(location);
            // Called by hand because the rows were replaced: the remove button must follow the new
            // selection state whether or not the list reports a change.
            lbLocations_Change();
            emit locationsRead();
        });
}

void wEditMovieLocation::lbLocations_Change() {
    bbRemove->setEnabled(Globals::RowSelected(*lbLocations));
}

bool wEditMovieLocation::lbLocations_KeyDown(const QString& key) {
    // Backspace (8) and Delete (127) both remove the selected row. RemoveLocation checks for a
    // selection itself, so the keys do nothing on an empty list.
    if (key == QString(QChar(8)) || key == QString(QChar(127)))
        RemoveLocation();
    return false;
}

// Asks for a path and starts the telnet job that creates the folder. The method returns before the
// receiver has answered; the QueueCompleted handler carries on with NewLocation, which therefore
// has to be set before the job starts.
void wEditMovieLocation::AddMovieLocation() {
    namespace L = LanguageConstants;
    const QString proposal = "/hdd/" + L::kUntitled();
    QString path;
    if (askPath) {
        path = askPath(proposal);
    } else {
        InputWindow* input = InputWindow::instance(this);
        input->init(L::kAddLocation(), L::kPath() + ":", proposal, 274);
        // "untitled" is selected, so typing replaces it.
        input->efInputField->setSelection(5, L::kUntitled().size());
        input->showModalWithin(this);
        // Any other button leaves path empty, which counts as cancelled below.
        if (InputModule::state().InputButton == 1)
            path = InputModule::state().InputText;
    }
    if (path.isEmpty())
        return;
    // A confirmed path counts as a change, whatever the receiver then does: the opener reads
    // the locations again.
    HasChanged = true;
    // Makes the path absolute: "movie" becomes "/movie", while "/hdd/movie" stays as it is.
    if (!path.startsWith('/'))
        path.prepend('/');
    InputModule::state().InputText = path;
    NewLocation = path;
    auto queue = std::make_shared<TelnetQueue>();
    queue->CreateDirectory(path);
    m_jobs->start(queue);
}

// Without a selected row nothing is asked. The path is read from the list before the question, so
// the request later uses exactly the text the user confirmed.
void wEditMovieLocation::RemoveLocation() {
    const int row = lbLocations->ListIndex();
    if (row < 0)
        return;
    const QString path = lbLocations->Cell(row, 0);
    const QString question = LanguageConstants::kReallyRemoveMovieLocation() + ": " + path;
    // The built-in question has the harmless answer as its default, so a hasty Return does not
    // remove the location.
    if (!(askYesNo ? askYesNo(question)
                   : Globals::AskYesNo(question, this, QString(), Globals::DefaultAnswer::Safe)))
        return;
    HasChanged = true;
    locationRequest(path, false);
}

// Sends the add or the removal and reads the locations in the same queued step, so the message and
// the new list belong together. The list is refilled even if the request was refused, because the
// answer text is not examined here.
void wEditMovieLocation::locationRequest(const QString& path, bool add) {
    struct Answer {
        QString text;
        QStringList locations;
    };
    ReceiverQueue::post(
        this,
        [path, add] {
            Answer a;
            a.text = add ? Dreambox::AddMovieLocation(path) : Dreambox::RemoveMovieLocation(path);
            Dreambox::GetMovieLocations(a.locations);
            return a;
        },
        [this](const Answer& a) {
            tell(a.text);
            lbLocations->DeleteAllRows();
            for (const QString& location : a.locations)
                lbLocations->AddRow(location);
            lbLocations_Change();
            emit requestDone();
            // The editor was closed in the meantime and closeEvent left the deletion to this
            // point.
            if (m_closing)
                deleteLater();
        });
}

void wEditMovieLocation::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ResizeableSheetWindow::keyPressEvent(e);
}

// Leaves the answer in InputModule and stores the bounds before the base class handles the event.
// The m_closing test makes the rest run once, so closedWith is not sent twice if another close
// event arrives.
void wEditMovieLocation::closeEvent(QCloseEvent* e) {
    const QString answer = HasChanged ? QStringLiteral("hasChanged") : QString();
    InputModule::state().InputText = answer;
    QuarnPrefs::SetPref(kBoundsKey, this);
    ResizeableSheetWindow::closeEvent(e);
    if (e->isAccepted() && !m_closing) {
        m_closing = true;
        // From here instance() builds a fresh editor, even while this one is still waiting for its
        // telnet job.
        g_editor.clear();
        emit closedWith(answer);
        // An add still on its way finishes before the editor goes.
        if (!m_jobs->busy())
            deleteLater();
    }
}
