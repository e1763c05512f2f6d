// The pane's controls in their creation order, with their design properties and events.
#include "movies/wMovie.h"
#include "receiver/VLCRuns.h"

#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "movies/MovieDownloadQueue.h"
#include "movies/MovieShellJobs.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Popup.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/HeadingPresses.h"
#include "ui/PictureButtons.h"
#include "ui/SlideRectControl.h"
#include "ui/ccLiveSearch.h"

#include <QMenu>

using namespace Placement;

namespace {

// Controls inside a group box are given in pane coordinates.
void put(QWidget* w, int left, int top, int width, int height, Locks locks, const QPoint& origin = {}) {
    // The origin is the top left corner of the group box in the pane, so the subtraction turns
    // pane coordinates into coordinates of the box. The VLC button at 472, 442 in the box at 466,
    // 419 lands at 6, 23. With the default origin of 0, 0 the numbers pass unchanged, as for
    // direct children of the pane.
    place(w, left - origin.x(), top - origin.y(), width, height, locks);
}

// The rectangle is in pane coordinates and is placed without an origin, so the parent has to be
// the pane itself; a box nested in another box would need an origin too. The object name is plain
// Latin-1 and equals the member's name at each call.
GroupBox* groupBox(QWidget* parent, const char* name, const QString& caption, const QRect& design,
                   Locks locks) {
    auto* g = new GroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    QFont f = g->font();
    f.setPointSizeF(10);
    f.setBold(true);
    g->setFont(f);
    put(g, design.x(), design.y(), design.width(), design.height(), locks);
    // Its controls keep their distances to the group's own design size, whatever size the
    // pane has while it is built.
    setDesignSize(g, design.size());
    return g;
}

// Children of a group box take the system font again.
template <class W> W* inGroup(W* w) {
    // The same pointer comes back with its own type, so a creation can be wrapped in place and
    // still be assigned to the matching member.
    w->setFont(QFont());
    return w;
}

} // namespace

// Builds the controls first, then the queue and job runners, and binds the events last. A group
// box must exist before its children, which take it as their parent, and the sockets before their
// runners. Qt stacks later siblings above earlier ones and derives the default tab order from the
// creation order, so moving a block can change both.
void wMovie::CreateControls() {
    namespace L = LanguageConstants;
    // The coordinates below belong to a pane of 648 by 480. The movie list, for example, ends at
    // 131 + 496 = 627 and 168 + 232 = 400, which leaves 21 to its right and 80 below it.
    setDesignSize(this, QSize(648, 480));
    // Locked on all four sides, a control takes up the growth of the pane in both directions. The
    // movie list is the one control here that uses it.
    const Locks all = LockLeft | LockTop | LockRight | LockBottom;

    // The English caption stands only until gbMovieStreaming_Open replaces it with the one in the
    // user's language.
    gbMovieStreaming = groupBox(this, "gbMovieStreaming", QStringLiteral("Stream to:"),
                                QRect(466, 419, 166, 54), LockRight | LockBottom);
    // In Qt a disabled parent keeps its children disabled whatever their own state is. The buttons
    // inside therefore need both this box and themselves enabled, and lbMovies_Change sets the two
    // separately.
    gbMovieStreaming->setEnabled(false);
    // This must stay equal to the top left corner in the rectangle above. If the box moves and
    // this point does not, its buttons shift inside it.
    const QPoint streaming(466, 419);
    bbStreamBoxMovieToVlc = inGroup(new PushBevelButton(QStringLiteral("VLC"), gbMovieStreaming));
    bbStreamBoxMovieToVlc->setObjectName("bbStreamBoxMovieToVlc");
    put(bbStreamBoxMovieToVlc, 472, 442, 66, 24, LockBottom, streaming);
    bbStreamBoxMovieToVlc->setBold(true);
    bbStreamBoxMovieToVlc->setIcon(VLCpicOFF());
    bbStreamBoxMovieToVlc->setToolTip(L::kHelpTagStreamMovieToVLC());
    // No movie is selected yet. lbMovies_Change enables this button and the network button as soon
    // as a row is selected, and disables them again when the selection is gone.
    bbStreamBoxMovieToVlc->setEnabled(false);
    bbStreamBoxMovieToNetwork = inGroup(new PushBevelButton(QStringLiteral("Net"), gbMovieStreaming));
    bbStreamBoxMovieToNetwork->setObjectName("bbStreamBoxMovieToNetwork");
    put(bbStreamBoxMovieToNetwork, 545, 442, 56, 24, LockNone, streaming);
    bbStreamBoxMovieToNetwork->setBold(true);
    bbStreamBoxMovieToNetwork->setIcon(LED_off_pic());
    bbStreamBoxMovieToNetwork->setToolTip(L::kHelpTagStreamMovieToNetwork());
    bbStreamBoxMovieToNetwork->setEnabled(false);
    bbPlayNetworkStream = inGroup(new BevelButton(gbMovieStreaming));
    bbPlayNetworkStream->setObjectName("bbPlayNetworkStream");
    // The network button ends at 545 + 56 = 601, so the two overlap by one pixel and join into one
    // strip.
    put(bbPlayNetworkStream, 600, 442, 28, 24, LockNone, streaming);
    bbPlayNetworkStream->setTextSize(10);
    bbPlayNetworkStream->setIcon(EyePic());
    bbPlayNetworkStream->setToolTip(L::kHelpTagPlayNetworkStream());
    // Unlike the two buttons before it, this one is not switched by lbMovies_Change: playing the
    // network stream does not depend on the selected row.
    bbPlayNetworkStream->setEnabled(false);

    lbMovies = new DropOnRowListbox(this);
    lbMovies->setObjectName("lbMovies");
    put(lbMovies, 131, 168, 496, 232, all);
    // Column 0 is the title, column 1 the date as text, and column 2 the start time by which dates
    // are sorted. The third one has a width of 0% and an empty heading, so it stays out of sight,
    // yet lbMovies_SortColumn and the stored preferences refer to it by its index 2.
    lbMovies->setColumnCount(3);
    lbMovies->setColumnWidths(QStringLiteral(", 125, 0%"));
    lbMovies->setColumnFitsContent(1); // the date, as long as the user's locale writes it
    lbMovies->setHasHeading(true);
    lbMovies->setHeading(0, QStringLiteral("Title"));
    lbMovies->setHeading(1, QStringLiteral("Date"));
    lbMovies->setHeading(2, QString());
    // The list starts unsorted; lbMovies_Open then puts back the column and direction stored in
    // the preferences.
    lbMovies->setSortedColumn(-1);
    lbMovies->setDefaultRowHeight(16);
    // Several rows can be selected at once, so code that works on the selection must not take the
    // row from ListIndex for the whole of it.
    lbMovies->setSelectionType(Listbox::SelectionMultiple);
    lbMovies->setEnableDrag(true);
    lbMovies->setColumnsResizable(true);
    lbMovies->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbMovies->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The picture in front of a title is drawn by lbMovies_CellTextPainting, together with the
    // text beside it.
    lbMovies->DontUseRowPicture = true;
    lbMovies->Renameable = true;
    lbMovies->Disabled = true;
    lbMovies->UseLine = true;

    efDescription = new EditFieldQNL(this);
    efDescription->setObjectName("efDescription");
    put(efDescription, 19, 44, 608, 111, LockLeft | LockTop | LockRight);
    efDescription->setReadOnly(true);
    {
        // Both colours are set, not just the background. With a light base alone, a dark system
        // theme would leave its light text on light grey.
        QPalette p = efDescription->palette();
        p.setColor(QPalette::Base, QColor(0xE8, 0xE8, 0xE8));
        p.setColor(QPalette::Text, Qt::black);
        efDescription->setPalette(p);
    }

    SlideRectControlMovie = new SlideRectControl(this);
    SlideRectControlMovie->setObjectName("SlideRectControlMovie");
    // The bar fills the gap between the two parts it divides: the description ends at 44 + 111 =
    // 155, the bar runs from 158 to 168, and the movie list begins at 168.
    put(SlideRectControlMovie, 19, 158, 608, 10, LockLeft | LockTop | LockRight);
    // The flag does not describe the shape of the bar. This one is 608 wide and 10 high and has
    // false; the one between the two lists is 5 wide and 232 high and has true.
    SlideRectControlMovie->Horizontal = false;
    SlideRectControlMovie->RememberState = true;
    SlideRectControlMovie->MaxOffset = 10;
    SlideRectControlMovie->MinRect2Size = 17;

    gbDownload = groupBox(this, "gbDownload", QStringLiteral("Download:"), QRect(332, 419, 127, 54),
                          LockRight | LockBottom);
    // Equal to the top left corner of the box above, and to be changed with it.
    const QPoint download(332, 419);
    bbDownload = inGroup(new PushBevelButton(QStringLiteral("Download"), gbDownload));
    bbDownload->setObjectName("bbDownload");
    // This button ends at 340 + 89 = 429 and the next begins at 427, so they overlap by two
    // pixels.
    put(bbDownload, 340, 442, 89, 24, LockNone, download);
    bbDownload->setToolTip(L::kHelpTagDownloadMovie());
    // Only this button waits for a selection, not the whole box as with the streaming controls:
    // the download manager's button beside it has to work without a selected movie.
    bbDownload->setEnabled(false);
    bbMovieDownloadManager = inGroup(new PushBevelButton(gbDownload));
    bbMovieDownloadManager->setObjectName("bbMovieDownloadManager");
    put(bbMovieDownloadManager, 427, 442, 25, 24, LockNone, download);
    bbMovieDownloadManager->setIcon(MiniStreamPic());
    bbMovieDownloadManager->setToolTip(L::kHelpTagShowMovieDownloadManager());

    GroupBox1 =
        groupBox(this, "GroupBox1", QStringLiteral("Harddisk:"), QRect(20, 0, 608, 39), LockLeft | LockRight);
    stHardDrive = inGroup(new Label(QStringLiteral("Untitled"), GroupBox1));
    stHardDrive->setObjectName("stHardDrive");
    // The origin is the corner of GroupBox1, so the label lands at 7, 18 inside it.
    put(stHardDrive, 27, 18, 593, 16, LockLeft | LockTop | LockRight, QPoint(20, 0));
    stHardDrive->setToolTip(QStringLiteral("Harddisk Info\n(click to refresh)"));

    // The pane owns both sockets as their QObject parent. They are not connected to the pane's
    // handlers directly: the job runners created further down use them and report back with
    // signals of their own.
    myTelnetSocket = new TelnetSocketQNL(this);
    myTelnetSocket->setObjectName("myTelnetSocket");
    myTelnetSocket->TimeoutSec = 5;
    myFTPSocket = new FTPSocket(this);
    myFTPSocket->setObjectName("myFTPSocket");

    const char* const socketNames[] = {"FTPSocket", "TelnetSocket"};
    const QRect labelRects[] = {QRect(585, 546, 100, 20), QRect(679, 545, 100, 20)};
    // The count has to match both arrays above and the size of m_staticText1. Only x and y are
    // taken from the rectangles; the size of 100 by 20 is given in the call itself.
    for (int i = 0; i < 2; ++i) {
        m_staticText1[i] = new Label(QLatin1String(socketNames[i]), this);
        m_staticText1[i]->setObjectName(QStringLiteral("StaticText1_%1").arg(i));
        put(m_staticText1[i], labelRects[i].x(), labelRects[i].y(), 100, 20, LockNone);
        m_staticText1[i]->setTextAlign(Label::AlignCenter);
        // The labels stay hidden, and their y of 545 or 546 lies below the design height of 480.
        m_staticText1[i]->hide();
    }

    SlideRectControlMovieHorizontal = new SlideRectControl(this);
    SlideRectControlMovieHorizontal->setObjectName("SlideRectControlMovieHorizontal");
    // The bar stands between the two lists: the locations end at 18 + 88 = 106, the bar runs from
    // 113 to 118, and the movies begin at 131.
    put(SlideRectControlMovieHorizontal, 113, 168, 5, 232, LockLeft | LockTop | LockBottom);
    SlideRectControlMovieHorizontal->Horizontal = true;
    SlideRectControlMovieHorizontal->RememberState = true;
    SlideRectControlMovieHorizontal->MaxSize = 550;
    SlideRectControlMovieHorizontal->AcceptFileDrop();
    // The type must be spelled as in lbMovies_DragRow, which marks dragged movie rows with it.
    // With another spelling the bar would no longer take part in such a drag.
    SlideRectControlMovieHorizontal->AcceptRawDataDrop(QStringLiteral("dMOV"));

    lbMovieLocations = new DropOnRowListbox(this);
    lbMovieLocations->setObjectName("lbMovieLocations");
    put(lbMovieLocations, 18, 167, 88, 232, LockLeft | LockTop | LockBottom);
    lbMovieLocations->setColumnCount(1);
    lbMovieLocations->setHasHeading(true);
    lbMovieLocations->setHeading(0, QString());
    // Locations stay in the order in which they are filled in; bindEvents also keeps a press in
    // the heading from sorting them.
    lbMovieLocations->setSortedColumn(-1);
    lbMovieLocations->setDefaultRowHeight(16);
    // More than one location can be selected, which is why lbMovies_DropObject has to check for
    // exactly one before it uploads.
    lbMovieLocations->setSelectionType(Listbox::SelectionMultiple);
    lbMovieLocations->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbMovieLocations->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbMovieLocations->RowHeigtOffset = 4;
    lbMovieLocations->RowTextSizeOffset = 4;
    lbMovieLocations->DragOverFrame = true;
    lbMovieLocations->Disabled = true;
    lbMovieLocations->UseLine = false;

    gbFindMovie = groupBox(this, "gbFindMovie", QStringLiteral("Find Movie:"), QRect(19, 419, 304, 54),
                           LockLeft | LockRight | LockBottom);
    // Equal to the top left corner of the box above, and to be changed with it.
    const QPoint find(19, 419);
    bbSearchType = inGroup(new BevelButton(gbFindMovie));
    bbSearchType->setObjectName("bbSearchType");
    // Locked to the right but not to the left, the button keeps its width and follows the right
    // edge, while the search field below is locked on both sides and takes up the change in width.
    // The field ends at 27 + 174 = 201, which leaves a gap of 6 before the button.
    put(bbSearchType, 207, 442, 109, 22, LockRight | LockBottom, find);
    ccLiveSearchMovies = inGroup(new ccLiveSearch(gbFindMovie));
    ccLiveSearchMovies->setObjectName("ccLiveSearchMovies");
    put(ccLiveSearchMovies, 27, 442, 174, 22, LockLeft | LockRight | LockBottom, find);

    bbToggleLocations = new MiniPicButtonQNL(this);
    bbToggleLocations->setObjectName("bbToggleLocations");
    put(bbToggleLocations, 19, 400, 17, 17, LockLeft | LockBottom);
    bbToggleLocations->BrightColor = Qt::white;
    bbToggleLocations->DarkColor = QColor(0x5A, 0x5A, 0x5A);
    bbToggleLocations->ValueColor = QColor(0xBC, 0xBC, 0xBC);
    bbToggleLocations->myIcon = EyePic();

    bbRefreshMovielist = new PushBevelButton(L::kRefresh(), this);
    bbRefreshMovielist->setObjectName("bbRefreshMovielist");
    put(bbRefreshMovielist, 207, 400, 80, 17, LockBottom);
    bbRefreshMovielist->setTextSize(10);
    bbRefreshMovielist->setToolTip(L::kRefresh());

    // A click on these buttons leaves the keyboard focus where it was, so the movie list goes on
    // receiving its one-letter commands. The casts are needed because a braced list in a range
    // loop must have one element type, and PushBevelButton and BevelButton pointers are two.
    for (BevelButton* b :
         {static_cast<BevelButton*>(bbStreamBoxMovieToVlc),
          static_cast<BevelButton*>(bbStreamBoxMovieToNetwork), bbPlayNetworkStream,
          static_cast<BevelButton*>(bbDownload), static_cast<BevelButton*>(bbMovieDownloadManager),
          bbSearchType, static_cast<BevelButton*>(bbRefreshMovielist)})
        b->setFocusPolicy(Qt::NoFocus);

    // These three must exist before bindEvents, which connects to their signals. The runners also
    // take the sockets created above.
    m_downloads = new MovieDownloadQueue(this);
    m_telnetJobs = new TelnetJobRunner(myTelnetSocket, this);
    m_ftpJobs = new FtpJobRunner(myFTPSocket, this);
    bindEvents();
}

// To be called once, after every control exists. Events without an answer are signals; events
// whose handler must return a result are function members named on..., since these need a value
// back. A second call would merely replace the function members, but would double the connections,
// so that each signal ran its handler twice.
void wMovie::bindEvents() {
    connect(gbMovieStreaming, &GroupBox::Open, this, &wMovie::gbMovieStreaming_Open);
    connect(bbStreamBoxMovieToVlc, &BevelButton::Action, this, &wMovie::bbStreamBoxMovieToVlc_Action);
    connect(bbStreamBoxMovieToNetwork, &BevelButton::Action, this, &wMovie::bbStreamBoxMovieToNetwork_Action);
    connect(bbPlayNetworkStream, &BevelButton::Action, this, &wMovie::bbPlayNetworkStream_Action);

    connect(lbMovies, &Listbox::Change, this, &wMovie::lbMovies_Change);
    connect(lbMovies, &Listbox::CellAction, this, &wMovie::lbMovies_CellAction);
    lbMovies->onKeyDown = [this](const QString& key) { return lbMovies_KeyDown(key); };
    connect(lbMovies, &DropOnRowListbox::InfoAction, this, &wMovie::lbMovies_InfoAction);
    lbMovies->onSortColumn = [this](int column) { return lbMovies_SortColumn(column); };
    lbMovies->onMouseDown = [this](int x, int y) { return lbMovies_MouseDown(x, y); };
    // The same handler serves rows and heading. It returns false for anything but a context click,
    // so an ordinary press in the heading can still go on to sort.
    HeadingPresses::route(lbMovies, [this](int x, int y) { return lbMovies_MouseDown(x, y); });
    connect(lbMovies, &Listbox::Open, this, &wMovie::lbMovies_Open);
    // The row and the other details of the drop are left out on purpose: dropped files go to the
    // selected location, whichever movie they fall on.
    connect(lbMovies, &DropOnRowListbox::DropObject, this,
            [this](const QMimeData* item, int, bool, DropOnRowListbox*, int) { lbMovies_DropObject(item); });
    lbMovies->onCellTextPainting = [this](Graphics& g, int row, int column) {
        return lbMovies_CellTextPainting(g, row, column);
    };
    lbMovies->onDragRow = [this](QMimeData& item, int row) { return lbMovies_DragRow(item, row); };
    lbMovies->onRenameAction = [this] { return lbMovies_RenameAction(); };
    connect(lbMovies, &DropOnRowListbox::DoubleClick, this, [this](int, int) { lbMovies_DoubleClick(); });
    connect(lbMovies, &Listbox::MouseMove, this, &wMovie::lbMovies_MouseMove);
    // Scrolling moves other rows under a resting mouse, so the wheel refreshes the tool tip just
    // as a mouse move does.
    lbMovies->onMouseWheel = [this](int x, int y, int, int) { return lbMovies_MouseWheel(x, y); };
    connect(lbMovies, &Listbox::MouseExit, this, &wMovie::lbMovies_MouseExit);
    connect(lbMovies, &Listbox::Close, this, &wMovie::lbMovies_Close);
    connect(lbMovies, &DropOnRowListbox::EnableMenuItems, this, &wMovie::lbMovies_EnableMenuItems);
    lbMovies->onCopyAction = [this] { return lbMovies_CopyAction(); };
    // This list takes files only. The locations list and the bar beside it also take dragged movie
    // rows.
    lbMovies->AcceptFileDrop();

    // Qt emits customContextMenuRequested only under this policy; with the default one the text
    // field would show its own menu.
    efDescription->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(efDescription, &QWidget::customContextMenuRequested, this,
            [this] { efDescription_ContextClick(); });
    connect(SlideRectControlMovie, &SlideRectControl::Open, this, &wMovie::SlideRectControlMovie_Open);
    connect(gbDownload, &GroupBox::Open, this, &wMovie::gbDownload_Open);
    connect(bbDownload, &BevelButton::Action, this, &wMovie::bbDownload_Action);
    connect(bbDownload, &BevelButton::Open, this, &wMovie::bbDownload_Open);
    connect(bbMovieDownloadManager, &BevelButton::Action, this, &wMovie::bbMovieDownloadManager_Action);
    connect(GroupBox1, &GroupBox::Open, this, &wMovie::GroupBox1_Open);
    connect(stHardDrive, &Label::Open, this, &wMovie::stHardDrive_Open);
    // The underline marks the label as something to click while the mouse is over it.
    connect(stHardDrive, &Label::MouseEnter, this, [this] { stHardDrive->setUnderline(true); });
    connect(stHardDrive, &Label::MouseExit, this, [this] { stHardDrive->setUnderline(false); });
    stHardDrive->onMouseDown = [this](int, int) { return stHardDrive_MouseDown(); };
    connect(stHardDrive, &Label::MouseUp, this, [this](int, int) { stHardDrive_MouseUp(); });

    connect(m_telnetJobs, &TelnetJobRunner::QueueChanged, this, &wMovie::myTelnetSocket_QueueChanged);
    connect(m_telnetJobs, &TelnetJobRunner::QueueCompleted, this, &wMovie::myTelnetSocket_QueueCompleted);
    connect(m_telnetJobs, &TelnetJobRunner::Error, this, &wMovie::myTelnetSocket_Error);
    connect(m_ftpJobs, &FtpJobRunner::QueueCompleted, this, &wMovie::myFTPSocket_QueueCompleted);
    connect(m_ftpJobs, &FtpJobRunner::LoginFailed, this,
            [this](const FTPQueuePtr&, const QString& message) { myFTPSocket_LoginFailed(message); });
    connect(m_ftpJobs, &FtpJobRunner::ProgressChange, this, &wMovie::myFTPSocket_ProgressChange);
    connect(m_ftpJobs, &FtpJobRunner::TransferProgress, this, &wMovie::myFTPSocket_TransferProgress);
    connect(m_ftpJobs, &FtpJobRunner::Stopped, this, &wMovie::ftpJobStopped);
    // A VLC run started or stopped: the rows show what plays.
    connect(&VLCRuns::instance(), &VLCRuns::changed, this, &wMovie::RefreshListBox);

    connect(SlideRectControlMovieHorizontal, &SlideRectControl::Open, this,
            &wMovie::SlideRectControlMovieHorizontal_Open);
    // Opened, the bar takes its stored place; a list shut for the receiver stays shut.
    connect(SlideRectControlMovieHorizontal, &SlideRectControl::Open2, this, [this] {
        // Zero or more is the position the bar had before the list was shut, and -1 means that it
        // is not shut. The mark is cleared before shutLocations, because the bar has just moved to
        // its stored place and the old number no longer describes it.
        if (m_locationsShutFrom >= 0) {
            m_locationsShutFrom = -1;
            shutLocations();
        }
    });
    // Closing, the bar stores its place: the user's, not the one the receiver shut it to.
    connect(SlideRectControlMovieHorizontal, &SlideRectControl::Close, this, [this] {
        // With -1 the bar already stands where the user left it, and nothing is moved.
        if (m_locationsShutFrom >= 0)
            SlideRectControlMovieHorizontal->setToPosition(m_locationsShutFrom);
    });
    SlideRectControlMovieHorizontal->onDragEnter = [this](const QMimeData*, int) {
        return SlideRectControlMovieHorizontal_DragEnter();
    };
    connect(SlideRectControlMovieHorizontal, &SlideRectControl::Double_Click, this,
            [this](int, int) { SlideRectControlMovieHorizontal_Double_Click(); });
    connect(SlideRectControlMovieHorizontal, &SlideRectControl::EdgeAction, this,
            &wMovie::SlideRectControlMovieHorizontal_EdgeAction);
    connect(SlideRectControlMovieHorizontal, &SlideRectControl::SizeAction, this,
            &wMovie::SlideRectControlMovieHorizontal_SizeAction);

    connect(lbMovieLocations, &Listbox::Open, this, &wMovie::lbMovieLocations_Open);
    lbMovieLocations->onCellTextPainting = [this](Graphics& g, int row, int column) {
        return lbMovieLocations_CellTextPainting(g, row, column);
    };
    lbMovieLocations->onMouseDown = [this](int x, int y) { return lbMovieLocations_MouseDown(x, y); };
    // A press in the heading is the list's MouseDown too: it opens the location editor (or the
    // context menu), and the heading never sorts.
    HeadingPresses::route(lbMovieLocations,
                          [this](int x, int y) { return lbMovieLocations_MouseDown(x, y); });
    lbMovieLocations->onHeaderPressed = [](int) { return true; };
    lbMovieLocations->onDragOver = [this](int x, int y, const QMimeData* item, int, bool, int) {
        return lbMovieLocations_DragOver(x, y, item);
    };
    connect(lbMovieLocations, &Listbox::DragExit, this, [this] { lbMovieLocations_DragExit(); });
    connect(lbMovieLocations, &Listbox::LostFocus, this, &wMovie::lbMovieLocations_LostFocus);
    connect(lbMovieLocations, &DropOnRowListbox::DropObject, this,
            [this](const QMimeData* item, int, bool, DropOnRowListbox*, int) {
                lbMovieLocations_DropObject(item);
            });
    lbMovieLocations->onKeyDown = [this](const QString& key) { return lbMovieLocations_KeyDown(key); };
    connect(lbMovieLocations, &DropOnRowListbox::DoubleClick, this,
            [this](int, int) { lbMovieLocations_DoubleClick(); });
    lbMovieLocations->AcceptFileDrop();
    // Movie rows dropped here arrive under the type that lbMovies_DragRow gives them; plain files
    // arrive through the line above. lbMovieLocations_DropObject receives both kinds.
    lbMovieLocations->AcceptRawDataDrop(QStringLiteral("dMOV"));

    connect(gbFindMovie, &GroupBox::Open, this, &wMovie::gbFindMovie_Open);
    connect(bbSearchType, &BevelButton::Open, this, &wMovie::bbSearchType_Open);
    // The search type comes from the button's pop-up menu.
    bbSearchType->onMouseDown = [this](int, int) {
        // The menu lives on the stack and owns its actions, so the chosen action is valid only
        // until this function returns. Its index is read and handled before that.
        QMenu menu;
        const QStringList types = searchTypes();
        // Each entry carries its index in searchTypes, and the handler gets that number rather
        // than the text. It therefore does not depend on the language, but on the order of the
        // list.
        for (int i = 0; i < types.size(); ++i)
            menu.addAction(types[i])->setData(i);
        // A menu closed without a choice gives null, and the search type stays as it is.
        if (QAction* chosen = Popup::execAtMouse(&menu))
            bbSearchType_Action(chosen->data().toInt());
        // The press counts as handled, since the menu has already done the work.
        return true;
    };
    connect(ccLiveSearchMovies, &ccLiveSearch::TextChange, this, &wMovie::ccLiveSearchMovies_TextChange);
    connect(ccLiveSearchMovies, &ccLiveSearch::Open, this, &wMovie::ccLiveSearchMovies_Open);
    connect(ccLiveSearchMovies, &ccLiveSearch::ReturnAction, this, &wMovie::ccLiveSearchMovies_ReturnAction);
    connect(bbToggleLocations, &MiniPicButtonQNL::Action, this, &wMovie::bbToggleLocations_Action);
    connect(bbRefreshMovielist, &BevelButton::Action, this, &wMovie::bbRefreshMovielist_Action);

    // Changed repaints the movie rows, RunningChanged updates the download icon alone, and
    // QueueComplete reports the end of the whole queue.
    connect(m_downloads, &MovieDownloadQueue::Changed, this, &wMovie::RefreshListBox);
    connect(m_downloads, &MovieDownloadQueue::RunningChanged, this, &wMovie::updateDownloadIcon);
    connect(m_downloads, &MovieDownloadQueue::QueueComplete, this, &wMovie::doDownloadComplete);
}
