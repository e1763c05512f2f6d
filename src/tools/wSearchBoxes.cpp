/*
 * Runs a BoxSearch behind a modal sheet and turns its signals into a heading, a progress bar and a
 * list of hosts. showModalWithin starts the search through Event_Open and then waits in exec;
 * hosts are added as rows while the search runs, and ended decides which controls appear. Use IP
 * and Cancel both finish with close(), where closeEvent looks at m_addressTaken to tell an
 * accepted address from a dismissal. Rows hold IP, type, login and OS in that order, and the
 * handlers read them back by index.
 */
#include "tools/wSearchBoxes.h"

#include <QCloseEvent>

#include "core/LanguageConstants.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxControl.h"
#include "receiver/ReceiverQueue.h"
#include "ui/CaptionButtons.h"

#include <QPointer>

using namespace Placement;

namespace {
// Becomes null by itself when the sheet is deleted on close, so exists() turns false and the next
// instance() builds a fresh sheet. A raw pointer kept elsewhere would dangle after the close.
QPointer<wSearchBoxes> g_searchBoxes;
const int kDesignHeight = 244;
} // namespace

// The parent counts only when the sheet is created here; an existing sheet keeps the one it has
// until showModalWithin moves it.
wSearchBoxes* wSearchBoxes::instance(QWidget* parent) {
    if (!g_searchBoxes)
        g_searchBoxes = new wSearchBoxes(parent);
    return g_searchBoxes;
}

bool wSearchBoxes::exists() {
    return !g_searchBoxes.isNull();
}

wSearchBoxes::wSearchBoxes(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    setWindowTitle(QStringLiteral("Search for Boxes"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Its height follows the search (short while it runs, with the list when it found some),
    // not the user.
    setFixedSize(346, kDesignHeight);
    setDesignSize(this, QSize(346, kDesignHeight));

    StaticText1 = new Label(LanguageConstants::kSearchingForBoxes(), this);
    place(StaticText1, 19, 3, 307, 20, Locks());
    StaticText1->setBold(true);
    StaticText1->setTextColor(QColor(123, 123, 123));
    StaticText1->setTextAlign(Label::AlignCenter);

    GroupBox1 = new GroupBox(this);
    place(GroupBox1, 20, 32, 306, 40, Locks());
    stHeading = new Label(GroupBox1);
    place(stHeading, 14, 11, 278, 20, Locks());
    stHeading->setTextAlign(Label::AlignCenter);
    stHeading->setText(QString());

    pbProgress = new ProgressBar(this);
    place(pbProgress, 20, 75, 306, 8, Locks());
    pbProgress->setTextVisible(false);
    pbProgress->setRange(0, 0);

    // The button's top edge (81) lies inside the progress bar (75 to 83), so the two must not be
    // visible together. ended hides the bar before a selected row can bring up the button.
    bbSendMessage = new BevelButton(LanguageConstants::kSendMessageToBox(), this);
    place(bbSendMessage, 88, 81, 169, 22, Locks());
    bbSendMessage->setTextSize(12);
    bbSendMessage->hide();

    lbNewBoxes = new Listbox(this);
    place(lbNewBoxes, 20, 112, 305, 93, Locks(LockTop));
    lbNewBoxes->setColumnCount(4);
    // The fourth column has width 0: it shows nothing and carries the OS of each host for
    // bbSendMessage_Action.
    lbNewBoxes->setColumnWidths("*,*,60,0");
    lbNewBoxes->setHasHeading(true);
    lbNewBoxes->setHeading(0, "IP");
    lbNewBoxes->setHeading(1, "Type");
    lbNewBoxes->setHeading(2, "Login");
    lbNewBoxes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    cvButtons = new Canvas(this);
    place(cvButtons, 9, 217, 328, 30, Locks(LockBottom));
    pbCancel = new CancelButtonClass(cvButtons);
    place(pbCancel, 10, 0, 114, 20, Locks(LockBottom));
    pbCancel->setCancel(true);
    pbUseIP = new PushButton(LanguageConstants::kUseIP(), cvButtons);
    place(pbUseIP, 192, 0, 124, 20, Locks());
    pbUseIP->setDefault(true);
    pbUseIP->hide();
    pbUseIP->setEnabled(false);

    connect(lbNewBoxes, &Listbox::Change, this, &wSearchBoxes::lbNewBoxes_Change);
    connect(pbCancel, &PushButton::Action, this, &wSearchBoxes::pbCancel_Action);
    connect(pbUseIP, &PushButton::Action, this, &wSearchBoxes::pbUseIP_Action);
    connect(bbSendMessage, &BevelButton::Action, this, &wSearchBoxes::bbSendMessage_Action);

    m_search = new BoxSearch(this);
    connect(m_search, &BoxSearch::phaseChanged, this, &wSearchBoxes::phase);
    connect(m_search, &BoxSearch::progress, this, [this](int done, int total) {
        // A probe of a host that accepts and never answers takes seconds: the bar keeps moving
        // until the first one is done.
        if (done == 0) {
            pbProgress->setRange(0, 0);
            return;
        }
        // The total comes with each report, so the range is set again each time: 3 of 12 hosts
        // gives a range of 0 to 12 and a value of 3.
        pbProgress->setRange(0, total);
        pbProgress->setValue(done);
    });
    connect(m_search, &BoxSearch::hostFound, this, [this](const BoxSearch::Host& h) {
        lbNewBoxes->AddRow(QStringList({h.ip, h.type, h.login, h.os}));
    });
    connect(m_search, &BoxSearch::finished, this, &wSearchBoxes::ended);
}

void wSearchBoxes::Event_Open() {
    // Both values must be saved before the search starts, because closeEvent writes them back
    // unless an address was taken.
    orgIP = Dreambox::state().BoxIP;
    orgBoxOS = Dreambox::state().BoxOS;
    setFixedSize(width(), 111);
    // The list lies below the short window's edge until there is something to list.
    lbNewBoxes->hide();
    // While the search runs Cancel stops it.
    pbCancel->show();
    pbCancel->setCaption(LanguageConstants::kCancel());

    const BoxesTable& t = BoxesTable::instance();
    QStringList known;
    for (int r = 0; r < t.ListCount(); ++r)
        known << t.Cell(r, BoxesPrefs::Address);
    // The search takes its input from these fields, so they are filled before start().
    m_search->knownAddresses = known;
    m_search->port = Dreambox::state().BoxPort;
    m_search->https = Dreambox::state().BoxUsingHTTPS;
    m_search->start();
}

void wSearchBoxes::showModalWithin(QWidget* parent) {
    // The flags are passed along because setParent with a parent alone would clear the window type
    // and embed the sheet in its parent as a plain child.
    if (parent && parentWidget() != parent)
        setParent(parent, windowFlags());
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The search has to be started first, since exec returns only when the sheet has closed.
    Event_Open();
    exec();
}

void wSearchBoxes::phase(BoxSearch::Phase p) {
    switch (p) {
    case BoxSearch::Phase::Scanning:
        stHeading->setText(LanguageConstants::kSearchingNetwork());
        break;
    case BoxSearch::Phase::Reading:
        stHeading->setText(QStringLiteral("Getting IP's..."));
        break;
    case BoxSearch::Phase::Probing:
        stHeading->setText(QStringLiteral("Checking IP's..."));
        break;
    // The heading is left alone here; ended writes the final text, which depends on how many rows
    // were found.
    case BoxSearch::Phase::Ended:
        break;
    }
}

void wSearchBoxes::ended(bool cancelled) {
    pbProgress->hide();
    // A cancel comes from closeEvent, when the sheet is already on its way out, so no result is
    // shown and searchEnded is not emitted.
    if (cancelled)
        return;
    stHeading->setBold(true);
    if (lbNewBoxes->ListCount() == 0) {
        Beep::beep();
        stHeading->setText(LanguageConstants::kNoNewBoxFound());
        pbCancel->setCaption(LanguageConstants::kClose());
        pbCancel->show();
        emit searchEnded();
        return;
    }
    lbNewBoxes->setListIndex(0);
    // Called directly so that both buttons match row 0 without relying on setListIndex to signal a
    // change.
    lbNewBoxes_Change();
    pbUseIP->show();
    // One row gives the singular text alone; three rows give "3", a space and the plural text.
    const int n = lbNewBoxes->ListCount();
    stHeading->setText(n == 1 ? LanguageConstants::kNewBoxFound()
                              : QString::number(n) + QLatin1Char(' ') + LanguageConstants::kBoxesFound());
    pbCancel->show();
    setFixedSize(width(), 240);
    lbNewBoxes->show();
    emit searchEnded();
}

void wSearchBoxes::lbNewBoxes_Change() {
    const int r = lbNewBoxes->ListIndex();
    pbUseIP->setEnabled(r >= 0);
    // Only a host whose login column reads "Ok", in either case, can be sent a message; with no
    // selection the row is negative and the cell is not read.
    bbSendMessage->setVisible(r >= 0 &&
                              lbNewBoxes->Cell(r, 2).compare(QLatin1String("Ok"), Qt::CaseInsensitive) == 0);
}

void wSearchBoxes::pbUseIP_Action() {
    const int r = lbNewBoxes->ListIndex();
    if (r < 0)
        return;
    BoxesTable::instance().setBoxField(BoxesPrefs::Address, lbNewBoxes->Cell(r, 0));
    // Must be set before close(), because closeEvent reads it and would otherwise put the old
    // address back over the one just taken.
    m_addressTaken = true;
    close();
}

void wSearchBoxes::bbSendMessage_Action() {
    const int r = lbNewBoxes->ListIndex();
    // Repeats the test that shows the button, since this public method can also be called without
    // it.
    if (r < 0 || lbNewBoxes->Cell(r, 2).compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
        return;
    // Read from the list now and captured by value, so the queued job needs neither the widgets
    // nor the selection of that moment.
    const QString ip = lbNewBoxes->Cell(r, 0);
    const QString os = lbNewBoxes->Cell(r, 3);
    // Sent on a receiver of the job's own: the found box answered without a login, so it gets
    // none, and the current receiver stays as it is.
    ReceiverQueue::post(this, [ip, os] {
        Dreambox::State& s = Dreambox::state();
        s.BoxIP = ip;
        s.BoxOS = os;
        s.BoxUserName.clear();
        s.BoxPassword.clear();
        s.BoxIsInternet = false;
        s.OFFLINE = false;
        Dreambox::sendMessage(QStringLiteral("found box: ") + ip, 10, 2);
    });
}

void wSearchBoxes::pbCancel_Action() {
    close();
}

void wSearchBoxes::closeEvent(QCloseEvent* e) {
    // Every way out but Use IP (Cancel, Escape, the close box, File > Close) stops the search
    // and gives the current receiver back its address.
    if (m_search->isRunning())
        m_search->cancel();
    // After Use IP the state is left as setBoxField made it; in other cases address and OS go back
    // together, so they stay a matching pair.
    if (!m_addressTaken) {
        Dreambox::state().BoxIP = orgIP;
        Dreambox::state().BoxOS = orgBoxOS;
    }
    Dialog::closeEvent(e);
}
