/*
 * Drives one save through a chain of FTP replies, with m_stage telling what each reply answers.
 * The constructor starts the login, LoggedIn asks for the timeshift folder, ListReceived picks the
 * buffer from it, and prepare fills in the proposed name and the locations. From Ready,
 * pbSave_Action lists the target folder, and the same ListReceived then checks the name and
 * renames. RenameSuccess ends the chain; a protocol error while checking or renaming leads back to
 * Ready. Handlers whose stage does not match return without acting, so each stage is set before
 * the request it belongs to.
 */
#include "tools/wTimeshift.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/AppTexts.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ftp/FTPListing.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/Beep.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxControl.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/ReceiverQueue.h"
#include "tools/ToolWindowMenus.h"
#include "ui/CaptionButtons.h"
#include "ui/ToolSheet.h"

namespace {

// Becomes null by itself once the window is destroyed, so instance() then builds a new one and
// isOpen() turns false with no reset in the destructor.
QPointer<wTimeshift> g_timeshift;

// The parent owns the label, so the window's label pointers need no delete.
Label* tsLabel(QWidget* parent, const QString& text, const QRect& r, Placement::Locks locks, bool bold,
               const QColor& color, int align) {
    auto* l = new Label(text, parent);
    Placement::place(l, r, locks);
    l->setBold(bold);
    l->setTextColor(color);
    l->setTextAlign(align);
    return l;
}

} // namespace

// Handed out by reference to a function-local static: assigning to the result replaces the handler
// for all later messages.
std::function<void(const QString&)>& wTimeshift::showMessage() {
    static std::function<void(const QString&)> show = [](const QString& text) {
        Globals::ShowInfo(text, Globals::mainWindowIfAny(), QString());
    };
    return show;
}

// The parent counts only when a window is built; while one exists, it is returned and the argument
// is ignored.
wTimeshift* wTimeshift::instance(QWidget* parent) {
    if (!g_timeshift)
        g_timeshift = new wTimeshift(parent);
    return g_timeshift;
}

bool wTimeshift::isOpen() {
    return !g_timeshift.isNull();
}

// The value in the global state wins, and the preference is read only when that is empty. The
// blank at the start of the key belongs to it. Callers append file names directly, so "/media/hdd"
// must come back as "/media/hdd/".
QString wTimeshift::timeshiftFolder() {
    QString folder = Globals::state().TimeshiftPath;
    if (folder.isEmpty())
        folder = QuarnPrefs::GetPref(QStringLiteral(" TimeshiftPath"), QStringLiteral("/media/hdd/"));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Case is ignored in both tests. With "timeshift.a.sc" and "timeshift.a" in the list, the first
// passes the name test but is skipped for its ending, and the second is returned.
QString wTimeshift::bufferName(const QStringList& names) {
    static const char* const kCompanions[] = {".sc", ".ap", ".cuts", ".meta", ".eit"};
    for (const QString& name : names) {
        if (!name.contains(QLatin1String("timeshift."), Qt::CaseInsensitive))
            continue;
        bool companion = false;
        for (const char* ext : kCompanions)
            companion = companion || name.endsWith(QLatin1String(ext), Qt::CaseInsensitive);
        if (!companion)
            return name;
    }
    return QString();
}

// "not!found" is the title that stands for a missing event and is compared exactly. "News: 1/2"
// becomes "News- 1-2.ts"; without the replacement the slash would be read as a folder. An empty
// title gives just ".ts".
QString wTimeshift::proposedName(const QString& eventTitle) {
    if (eventTitle == QLatin1String("not!found"))
        return LanguageConstants::kUntitled() + QStringLiteral(".ts");
    QString name = eventTitle + QStringLiteral(".ts");
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    return name;
}

// "/media/hdd/movie" and "Film" give "/media/hdd/movie/Film.ts", while "Film.TS" keeps its ending
// because case is ignored. A slash typed in the name stays, so the result may lie in a subfolder
// of the location.
QString wTimeshift::destination(const QString& location, const QString& name) {
    QString folder = location;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // The name goes as the user typed it: the success message shows it so.
    QString target = folder + name;
    if (!target.endsWith(QLatin1String(".ts"), Qt::CaseInsensitive))
        target += QStringLiteral(".ts");
    return target;
}

wTimeshift::wTimeshift(QWidget* parent) : ResizeableSheetWindow(parent, parent ? Qt::Sheet : Qt::Dialog) {
    setWindowTitle(QStringLiteral("Timeshift"));
    prepareToolSheet(this, "wTimeshift", parent);
    resize(472, 204);
    // The equal minimum and maximum height keep the window at 204; only the width can change.
    setMinimumSize(412, 204);
    setMaximumSize(32000, 204);
    Placement::setDesignSize(this, QSize(472, 204));
    using namespace Placement;
    const Locks stretch = LockLeft | LockRight | LockTop;
    const QColor grey(0x76, 0x76, 0x76);

    stHeadlineTS = tsLabel(this, LanguageConstants::kSaveTimeshiftFile(), {30, 14, 412, 20}, stretch, true, grey,
                           Label::AlignCenter);
    stTsFile = tsLabel(this, QString(), {72, 31, 350, 20}, stretch, false, grey, Label::AlignCenter);
    stTsFile->setTextSize(10);
    stName = tsLabel(this, LanguageConstants::kName() + QLatin1Char(':'), {30, 45, 134, 20}, LockLeft | LockTop, false,
                     Qt::black, Label::AlignLeft);
    efSaveName = new TextField(this);
    place(efSaveName, 30, 69, 412, 22, stretch);
    StaticText1 = tsLabel(this, LanguageConstants::kDestination(), {30, 97, 192, 20}, LockLeft | LockTop, false,
                          Qt::black, Label::AlignLeft);
    pmMovieLocations = new PopupMenu(this);
    place(pmMovieLocations, 30, 118, 412, 20, stretch);
    stStatus = tsLabel(this, QStringLiteral("FTP login..."), {30, 150, 412, 20}, stretch, true,
                       QColor(0x00, 0x99, 0x04), Label::AlignCenter);
    pbCancel = new CancelButtonClass(this);
    place(pbCancel, 20, 173, 103, 20);
    pbCancel->setCancel(true);
    connect(pbCancel, &PushButton::Action, this, &QDialog::close);
    ToolWindowMenus::bindItems(this, {QStringLiteral("FileClose")});
    stStatus1 = tsLabel(this, LanguageConstants::kPleaseWait(), {122, 173, 210, 20}, stretch, true,
                        QColor(0x99, 0x07, 0x00), Label::AlignCenter);
    cbStopTimeshift = new CheckBox(LanguageConstants::kStopTimeshift(), this);
    // It takes the place of stStatus1 and narrows with it, clear of the Save button.
    place(cbStopTimeshift, 141, 173, 191, 20, stretch);
    // Read here and written back in closeEvent. The box stays hidden until prepare has its answer.
    cbStopTimeshift->setValue(QuarnPrefs::GetPref(QStringLiteral("StopTimeshift"), true));
    cbStopTimeshift->hide();
    pbSave = new PushButton(AppTexts::kFileSave(), this);
    place(pbSave, 335, 173, 117, 20, LockRight | LockTop);
    pbSave->setDefault(true);
    // Stays off until prepare has filled in the name and the locations.
    pbSave->setEnabled(false);
    connect(pbSave, &PushButton::Action, this, &wTimeshift::pbSave_Action);

    myFTPSocket = new FTPSocket(this);
    connect(myFTPSocket, &FTPSocket::LoggedIn, this, &wTimeshift::LoggedIn);
    connect(myFTPSocket, &FTPSocket::ListReceived, this,
            [this](const FTPListing& listing, bool) { ListReceived(listing); });
    connect(myFTPSocket, &FTPSocket::RenameSuccess, this, &wTimeshift::RenameSuccess);
    connect(myFTPSocket, &FTPSocket::ProtocolError, this, &wTimeshift::ProtocolError);
    connect(myFTPSocket, &FTPSocket::LoginFailed, this, [this](const FTPResponse&) {
        // A refused login is told, not left standing at "FTP login...".
        setStage(Stage::Failed);
        stStatus->setText(LanguageConstants::kNfsFtpLoginFailed());
        stStatus1->setText(QString());
    });
    connect(myFTPSocket, &FTPSocket::TimedOut, this, [this] {
        Beep::beep();
        showMessage()(QStringLiteral("TimedOut"));
    });
    connect(myFTPSocket, &FTPSocket::TCPError, this, [this] {
        Beep::beep();
        showMessage()(QStringLiteral("TCPError"));
    });
    const Dreambox::State& box = Dreambox::state();
    // Comes after the connections above, so no reply can arrive before its handler is in place.
    myFTPSocket->Login(box.BoxIP, Dreambox::BoxFtpPort(), box.BoxUserName, box.BoxPassword);
}

// The stage is stored before the signal goes out, so a listener that calls stage() sees the new
// one.
void wTimeshift::setStage(Stage s) {
    m_stage = s;
    emit stageChanged();
}

// A login reported at any later stage is ignored, so it cannot start the search again.
void wTimeshift::LoggedIn() {
    if (m_stage != Stage::LoggingIn)
        return;
    setStage(Stage::Searching);
    stStatus->setText(LanguageConstants::kSearchingFor() + QStringLiteral(" timeshift file..."));
    myFTPSocket->ListFiles(timeshiftFolder(), false);
}

// Receives two different listings: the target folder's while Checking, the timeshift folder's
// while Searching. In any other stage the listing is dropped.
void wTimeshift::ListReceived(const FTPListing& listing) {
    QStringList names;
    for (int i = 0; i < listing.Count(); ++i)
        names.append(listing.Item(i)->Name());
    if (m_stage == Stage::Checking) {
        // The rename must not replace a recording of that name.
        const QString name = m_target.mid(m_target.lastIndexOf(QLatin1Char('/')) + 1);
        // An exact comparison: "film.ts" does not clash with "Film.ts". On a clash the stage and
        // button go back before the message, with the name selected for retyping, so the user can
        // save again.
        if (names.contains(name)) {
            setStage(Stage::Ready);
            pbSave->setEnabled(true);
            efSaveName->setFocus();
            efSaveName->selectAll();
            showMessage()(LanguageConstants::kTimeshiftTargetExists());
            return;
        }
        // Set before the request, so that ProtocolError can tell a failed rename and return to
        // Ready.
        setStage(Stage::Renaming);
        myFTPSocket->Rename(timeshiftFolder() + tsName, m_target);
        return;
    }
    if (m_stage != Stage::Searching)
        return;
    const QString name = bufferName(names);
    if (name.isEmpty()) {
        // The window is hidden first, so the message stands alone, and is closed after it.
        setStage(Stage::Done);
        hide();
        showMessage()(LanguageConstants::kNoTimeshiftFileFound() + QLatin1Char('\r') + QLatin1Char('"') +
                      timeshiftFolder() + QLatin1Char('"'));
        close();
        return;
    }
    prepare(name);
}

// The first posted function only gathers values into an Answer and touches no widget; the second
// fills the window from it.
void wTimeshift::prepare(const QString& name) {
    setStage(Stage::Preparing);
    stTsFile->setText(timeshiftFolder() + name);
    stStatus->setText(LanguageConstants::kGettingCurrentShowName());
    tsName = name;
    struct Answer {
        QString title;
        QString current;
        QStringList locations;
        Dreambox::State state;
    };
    QPointer<wTimeshift> self(this);
    ReceiverQueue::post(
        this,
        [] {
            Answer a;
            // Runs before the title is read from the state. The whole state is copied last, so it
            // includes what the calls above changed.
            Dreambox::setCurrentValues();
            a.title = Dreambox::state().CurrentEventName;
            a.current = Dreambox::GetCurrentMovieLocation();
            Dreambox::GetMovieLocations(a.locations);
            a.state = Dreambox::state();
            return a;
        },
        [self](const Answer& a) {
            // The state is adopted even when the window has gone; only the widget updates below
            // depend on it.
            Dreambox::adopt(a.state, Dreambox::Adopt::RunningService);
            if (!self || self->m_stage != Stage::Preparing)
                return;
            self->efSaveName->setText(proposedName(a.title));
            self->pmMovieLocations->DeleteAllRows();
            self->pmMovieLocations->AddRow(timeshiftFolder());
            // Row 0, the timeshift folder, stays selected when no location matches the current
            // one. With two locations and the second current, the list has three rows when it
            // matches, so selected becomes 3 - 1 = 2.
            int selected = 0;
            for (const QString& location : a.locations) {
                self->pmMovieLocations->AddRow(location);
                if (location.compare(a.current, Qt::CaseInsensitive) == 0)
                    selected = self->pmMovieLocations->ListCount() - 1;
            }
            self->pmMovieLocations->setListIndex(selected);
            self->stStatus->setText(QString());
            self->stStatus1->setText(QString());
            self->pbSave->setEnabled(true);
            self->cbStopTimeshift->show();
            // Set last, so a listener to stageChanged finds the fields filled and Save enabled.
            self->setStage(Stage::Ready);
        });
}

void wTimeshift::pbSave_Action() {
    if (m_stage != Stage::Ready)
        return;
    // Kept in a member because the name check and the rename both use it later; typing in the
    // field meanwhile does not move the target.
    m_target = destination(pmMovieLocations->Text(), efSaveName->Text());
    // No second save while this one runs.
    pbSave->setEnabled(false);
    // Tells ListReceived that the next listing is for the name check. The folder asked for is the
    // target up to and including its last slash: "/media/hdd/movie/" for
    // "/media/hdd/movie/Film.ts".
    setStage(Stage::Checking);
    // Hidden names too: an empty name saves as ".ts".
    myFTPSocket->ListFiles(m_target.left(m_target.lastIndexOf(QLatin1Char('/')) + 1), true);
}

void wTimeshift::RenameSuccess() {
    setStage(Stage::Done);
    const bool stop = cbStopTimeshift->Value();
    // Built now and captured by value, so finish can show it even if the window is destroyed
    // before the keys are sent.
    const QString message = LanguageConstants::kTimeshiftFileSuccessfullySavedAs() + QStringLiteral(" \r\"") +
                            efSaveName->Text() + QStringLiteral("\" - \"") + pmMovieLocations->Text() +
                            QStringLiteral("\" !");
    hide();
    QPointer<wTimeshift> self(this);
    const auto finish = [self, message] {
        showMessage()(message);
        if (self)
            self->close();
    };
    // Without the stop, finish runs at once; otherwise it is handed to the queue with the key
    // presses and follows them.
    if (!stop) {
        finish();
        return;
    }
    ReceiverQueue::post(
        this,
        [] {
            for (const char* key : {"174", "174", "174", "174", "377", "352"})
                Dreambox::RemoteControlKey(QString::fromLatin1(key));
        },
        finish);
}

void wTimeshift::ProtocolError(const FTPResponse&) {
    Beep::beep();
    // Back to Ready, so Save can be tried again; the target is then built anew from the fields.
    if (m_stage == Stage::Renaming || m_stage == Stage::Checking) {
        setStage(Stage::Ready);
        pbSave->setEnabled(true);
    }
    showMessage()(LanguageConstants::kTimeshiftMediumError());
}

// Saves the check box even if it was never shown; it then still holds the value the constructor
// read, so the preference does not change.
void wTimeshift::closeEvent(QCloseEvent* e) {
    QuarnPrefs::SetPref(QStringLiteral("StopTimeshift"), cbStopTimeshift->Value());
    myFTPSocket->Close();
    ResizeableSheetWindow::closeEvent(e);
}
