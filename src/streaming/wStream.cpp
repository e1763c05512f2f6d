// The streaming pane: start-up, the refresh pass, the state display and the main window's side.
#include "streaming/wStream.h"

#include "core/GlobalsFiles.h"
#include "core/BundleResourcesPictures.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsWeb.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FreeToolTip.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Timer.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/DreamboxEpg.h"
#include "receiver/GlobalsPicons.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/StreamRuns.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"
#include "streaming/StreamTexts.h"
#include "ui/ReceiverKindTip.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/GraphicsModul.h"
#include "ui/MenuInputs.h"
#include "ui/ProgressbarQNL.h"
#include "ui/QuitChecks.h"
#include "ui/SlideRectControl.h"
#include "platform/ui/FileDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>

namespace {

// What one refresh pass brings back from the receiver work queue.
struct StreamPass {
    // Copied after the other requests of the pass; the pane adopts this copy when the answer
    // arrives.
    Dreambox::State state;
    BouquetList subChannels;
    EpgList events;
    // Tells a pass without a selected bouquet from one whose bouquet had no events; the list is
    // left alone in the first case.
    bool haveEvents = false;
    QImage picon;
    // True even when the receiver gave no picture. The pane then takes that null picture and does
    // not look for another one.
    bool piconFetched = false;
};

} // namespace

// The defaults are filled in once, at the first call. The reference lets a caller replace single
// entries, and later calls see the replacement. showRunState gets no default here, which is why
// UpdateUserInterface tests it before the call.
wStream::Hooks& wStream::hooks() {
    static Hooks h = [] {
        Hooks d;
        d.showMessage = [](const QString& m, const QString& e) { Globals::ShowInfo(m, Globals::mainWindowIfAny(), e); };
        d.askYesNo = [](const QString& q, Globals::DefaultAnswer answer) {
            return Globals::AskYesNo(q, Globals::mainWindowIfAny(), QString(), answer);
        };
        d.showProgress = [](const QString& t) { Globals::ShowInfo(t, false); };
        d.closeProgress = [] { Globals::CloseInfoWindow(); };
        d.beep = [] { Beep::beep(); };
        d.chooseRecordingFile = [](const QString& name, const QString& folder) {
            return Globals::ChooseSaveFile(Globals::mainWindowIfAny(), LanguageConstants::kStreamToDisk(),
                                           folder + QLatin1Char('/') + name, LanguageConstants::kStartStream());
        };
        d.chooseMovieFile = [] {
            return FileDialogs::getOpenFileName(Globals::mainWindowIfAny(),
                                                QStringLiteral("Select the movie file that you want to stream to "
                                                               "the network:"));
        };
        // Returns the tag of the chosen entry, or an empty string when the menu is closed without
        // a choice. The tag is copied out before the menu on the stack goes away.
        d.popupMenu = [](const QList<MenuEntry>& entries, bool atKeyboard) {
            QMenu menu;
            for (const MenuEntry& e : entries) {
                if (e.separator) {
                    menu.addSeparator();
                    continue;
                }
                QAction* a = menu.addAction(e.text);
                a->setData(e.tag);
                a->setEnabled(e.enabled);
                // An entry is made checkable only when it carries a check mark; the others stay
                // plain actions.
                if (e.checked) {
                    a->setCheckable(true);
                    a->setChecked(true);
                }
                if (!e.icon.isEmpty())
                    a->setIcon(BundleResources::picture(e.icon));
            }
            QAction* chosen = Globals::getContextHitMenuItem(&menu, atKeyboard);
            return chosen ? chosen->data().toString() : QString();
        };
        d.chooseColor = [](const QColor& current) {
            return QColorDialog::getColor(current, Globals::mainWindowIfAny(), QStringLiteral("Select a Color"));
        };
        d.shiftKey = [] { return Keyboard::shiftKey(); };
        d.optionKey = [] { return Keyboard::optionKey(); };
        d.commandKey = [] { return Keyboard::commandKey(); };
        d.shiftOrCapsLock = [] { return Globals::ShiftKeyOrCapsLock(); };
        d.reveal = [](const QString& path) { Desktop::revealFile(path); };
        d.setClipboard = [](const QString& text) { QApplication::clipboard()->setText(text); };
        d.showToolTip = [](const QString& text, const QPoint& at, QWidget* over) {
            FreeToolTip::show(at, text, over);
        };
        d.webSearch = [](const QString& site, const QString& title) {
            if (site == QLatin1String("imdb"))
                Globals::FindInIMDB(title);
            else if (site == QLatin1String("KinoDe"))
                Globals::FindInKinoDe(title);
            else
                Globals::FindInTheTVDB(title);
        };
        return d;
    }();
    return h;
}

wStream::wStream(QWidget* parent) : MainPane(LanguageConstants::kStreaming(), parent) {
    setObjectName(QStringLiteral("wStream1"));
    // The controls must exist before bindEvents connects them and before UpdateUserInterface and
    // setPicon change them.
    CreateControls();
    bindEvents();
    m_zapWait = new QTimer(this);
    // Fires once, 2 seconds after its last start. initForReceiver and quitCleanUp stop it, so a
    // wait begun earlier does not run on past a change of receiver or quitting.
    m_zapWait->setSingleShot(true);
    m_zapWait->setInterval(2000);
    StreamPiconBackgroundColor =
        QuarnPrefs::GetPref(QStringLiteral("PiconBackgroundColorStream"), QColor(204, 204, 204));
    // Runs can begin or end without a click in this pane; the signal brings the buttons and row
    // pictures up to date. With this as context the connection ends with the pane.
    connect(&VLCRuns::instance(), &VLCRuns::changed, this, [this] { UpdateUserInterface(); });
    UpdateUserInterface();
    // The picon shows unless the picon choice is "none" (the preference page calls setPicon
    // when the choice changes).
    QVariant picons = Globals::hooks().prefsControl ? Globals::hooks().prefsControl(QStringLiteral("rbPicons"))
                                                    : QVariant();
    // The value of the live control goes first; the stored preference, 1 by default, is used when
    // there is no hook or it has no answer.
    if (!picons.isValid())
        picons = QuarnPrefs::GetPref(QStringLiteral("rbPicons"), 1);
    setPicon(picons.toInt() != 0);
}

wStream::~wStream() = default;

// ---- dialogs ------------------------------------------------------------------------------

void wStream::message(const QString& text, const QString& explanation) {
    if (hooks().showMessage)
        hooks().showMessage(text, explanation);
}

bool wStream::ask(const QString& question, Globals::DefaultAnswer answer) {
    // Without a hook the answer counts as no.
    return hooks().askYesNo && hooks().askYesNo(question, answer);
}

void wStream::progress(const QString& text) {
    if (hooks().showProgress)
        hooks().showProgress(text);
}

void wStream::closeProgress() {
    if (hooks().closeProgress)
        hooks().closeProgress();
}

// ---- the running service --------------------------------------------------------------------

void wStream::init() {
    // One pass, shown as the thread's passes are; the pane never waits for the receiver.
    runInitThread();
}

// Starts one refresh pass: the first lambda asks the receiver on the work queue, the second shows
// the answer in the pane. Returns false, and queues nothing, while a pass is pending.
bool wStream::runInitThread() {
    if (m_passPending)
        return false;
    m_passPending = true;
    ovRefresh->setVisible(true);
    // What the queue work needs is copied into locals here. The work lambda captures these values
    // and not the pane, so it does not touch the controls.
    const std::shared_ptr<Bouquet> bouquet = selectedBouquetRecord();
    const QString bouquetRef = bouquet ? bouquet->Service : QString();
    const bool radio = radioShown();
    const bool boxPicons = Globals::PiconsFromReceiver();
    const QString lastRef = LastServiceRef;
    // Remembers which filling of the channel list this pass is for. Clearing the lists raises
    // m_channelLoad, and events that come back under an older number are dropped.
    const quint64 load = m_channelLoad;
    ReceiverQueue::post(
        this,
        [bouquetRef, radio, boxPicons, lastRef] {
            StreamPass p;
            // Must come before state() is read below, so that the service reference belongs to
            // this pass.
            Dreambox::setCurrentValues();
            Bouquet subs;
            Dreambox::GetCurrentSubChannels(subs);
            p.subChannels = subs.Channels;
            if (!bouquetRef.isEmpty()) {
                // The bouquet shown came from the lists read for the pane: a list the receiver has
                // empty is not asked for at every pass, and the pass shows no progress text.
                Dreambox::getEpgFromBouquet(p.events, bouquetRef, radio, 0,
                                            Dreambox::UserBouquetLists::AsTheyAre);
                p.haveEvents = true;
            }
            const QString ref = Dreambox::state().CurrenteServiceReference;
            // The picture is fetched only when the running service differs from the one whose
            // picon is shown, which spares the receiver a request at every pass on the same
            // channel.
            if (boxPicons && ref.compare(lastRef, Qt::CaseInsensitive) != 0 &&
                ref != QLatin1String("not!found")) {
                p.picon = Globals::getReceiverPicon(ref);
                p.piconFetched = true;
            }
            p.state = Dreambox::state();
            return p;
        },
        [this, load](const StreamPass& p) {
            // Cleared first, because the repeated pass at the end of this lambda would otherwise
            // be refused.
            m_passPending = false;
            // applyRunningService reads the shared state and not p, so the adoption has to come
            // before it.
            Dreambox::adopt(p.state, Dreambox::Adopt::RunningService);
            applyRunningService(true);
            getSubChannels(p.subChannels, p.state.CurrenteServiceReference);
            lbSubChannels->Refresh();
            // Two conditions: a bouquet was asked for, and the list has not been cleared or
            // refilled under a new number since the pass began.
            if (p.haveEvents && load == m_channelLoad)
                refreshEventsInPlace(p.events);
            ovRefresh->setVisible(false);
            // CurrentServiceRef was set by applyRunningService just above. When the receiver
            // reported "not!found" it kept its old value, and so the old picon stays too.
            if (LastServiceRef.compare(CurrentServiceRef, Qt::CaseInsensitive) != 0) {
                LastServiceRef = CurrentServiceRef;
                // Without a picture from the receiver the picon is looked up by reference through
                // Globals::getPicon.
                m_picon = p.piconFetched ? p.picon : Globals::getPicon(CurrentServiceRef, QString());
                cPicon->update();
            }
            emit passApplied();
            // A flag and not a count: however many wishes came in during the pass, one more pass
            // follows. It is cleared before the start so that the new pass does not repeat itself.
            if (m_passAgain) {
                m_passAgain = false;
                runInitThread();
            }
        });
    return true;
}

QString wStream::shownText(const QString& text) {
    return Dreambox::isEnigma1() ? Globals::ClearAmp(text) : text;
}

// Writes the shared receiver state into the labels, the description and the progress bar. A pass
// that found no service changes nothing; a direct call still writes the labels and empties
// CurrentServiceRef.
void wStream::applyRunningService(bool fromThread) {
    const Dreambox::State& d = Dreambox::state();
    if (fromThread && d.CurrenteServiceReference == QLatin1String("not!found"))
        return; // the area keeps what it showed
    // "not!found" is no running channel.
    CurrentServiceRef =
        d.CurrenteServiceReference == QLatin1String("not!found") ? QString() : d.CurrenteServiceReference;
    stChannel->setText(shownText(d.CurrentServiceName));
    stEventName->setText(
        StreamTexts::eventNameLabel(shownText(d.CurrentEventName), d.CurrentEventDescription));
    // While the list has the focus, the description box may belong to the selected row and not to
    // the running event. It is then overwritten only if that row's name equals the running
    // channel's, ignoring case; with no row selected it is left alone. Enigma1 always overwrites.
    // The comparison needs stChannel to be set already, as it is above.
    bool replace = !DescriptionListBoxHasFocus || Dreambox::isEnigma1();
    if (!replace && lbStreamEpgDescription->ListIndex() >= 0)
        replace = lbStreamEpgDescription->Cell(lbStreamEpgDescription->ListIndex(), 0)
                      .compare(stChannel->Text(), Qt::CaseInsensitive) == 0;
    if (replace)
        efEventDescriptionExtended->setPlainText(StreamTexts::withLineBreaks(d.CurrentEventDescriptionExtended));
    stEventStart->setText(d.CurrentEventStart);
    stEventDuration->setText(StreamTexts::minutesText(d.CurrentEventDuration));
    stEventRemaining->setText(StreamTexts::minutesText(d.CurrentEventRemaining, true));
    // The bar shows the time gone by: an event of 90 minutes with 30 remaining stands at 60 of 90.
    // The maximum is set first, so that the new value is measured against the new event.
    EventProgress->Maximum = d.CurrentEventDuration;
    EventProgress->setValue(d.CurrentEventDuration - d.CurrentEventRemaining);
    stNextEventName->setText(d.NextEventName);
    stNextEventStart->setText(d.NextEventStart);
    stNextEventDuration->setText(StreamTexts::minutesText(d.NextEventDuration));
}

void wStream::RefreshTimer_Action() {
    runInitThread();
}

// ---- what runs ------------------------------------------------------------------------------

void wStream::UpdateUserInterface() {
    // One status is taken for all the buttons, so they agree with each other. The buttons for
    // playing or editing a stream are enabled only while a stream of that kind runs.
    const StreamRuns::Status st = StreamRuns::CheckVlcShellsStatus();
    bbStreamToNetwork->setIcon(st.streamToNetwork ? LED_on_pic() : LED_off_pic());
    bbPlayNetworkStream->setEnabled(st.streamToNetwork);
    bbStreamToDisk->setIcon(st.streamToDisk ? MiniStreamRecPic() : MiniStreamPic());
    bbEditStreamsToDisk->setEnabled(st.streamToDisk);
    bbPlayDiskStream->setEnabled(st.streamToDisk);
    bbStreamToVlc->setIcon(st.vlcActive() ? VLCpic() : VLCpicOFF());
    // The row pictures depend on the same runs, so the list is painted again as well.
    RefreshListBox();
    if (hooks().showRunState)
        hooks().showRunState(getDockItemStatusPic(), st.vlcActive(), st.streamToNetwork);
}

void wStream::RefreshListBox() {
    // Asks for a repaint only; rows, selection and scroll position stay as they are.
    lbStreamEpgDescription->viewport()->update();
}

namespace {

// Icons of 18 x 18 side by side, white see-through.
QImage wsStrip(const QList<QPixmap>& icons) {
    // A null image stands for "nothing runs", so callers need no separate test for an empty strip.
    if (icons.isEmpty())
        return QImage();
    QImage strip(18 * int(icons.size()), 18, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without this, leftovers could show through the
    // see-through parts.
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int i = 0; i < icons.size(); ++i) {
        // CreateMask changes the pixmap it is given, so it works on a copy and the list passed in
        // stays as it was.
        QPixmap icon = icons[i];
        GraphicsModul::CreateMask(icon);
        p.drawPixmap(18 * i, 0, icon);
    }
    return strip;
}

} // namespace

// Joins the icons in a fixed order, player, disk, network, leaving no gap for a kind that does not
// run: disk and network together give a strip of 36 x 18.
QImage wStream::getDockItemStatusPic() const {
    QList<QPixmap> icons;
    if (StreamRuns::StreamToVlcInProgress())
        icons << VLCpic();
    if (StreamRuns::StreamToDiskInProgress(true))
        icons << MiniStreamRecPic();
    if (StreamRuns::StreamToNetworkInProgress(true))
        icons << LED_on_pic();
    return wsStrip(icons);
}

QImage wStream::getListBoxRowPicture(const QString& reference) const {
    // A marker is no channel that could be streamed, so it gets the clip and the runs are not
    // asked about.
    if (isMarker(reference))
        return PaperClipPic().toImage();
    QList<QPixmap> icons;
    if (StreamRuns::isStreamingToVLC(reference))
        icons << VLCpic();
    if (StreamRuns::isStreamingToDisk(reference))
        icons << MiniStreamRecPic();
    if (StreamRuns::isStreamingToNetwork(reference))
        icons << LED_on_pic();
    return wsStrip(icons);
}

// ---- timers ---------------------------------------------------------------------------------

void wStream::stopRecordingTimer_Action() {
    StreamRuns::stopEndedRecordings(QDateTime::currentDateTime());
}

// ---- picon ----------------------------------------------------------------------------------

void wStream::setPicon(bool show) {
    m_showPicon = show;
    cPicon->setVisible(show);
    // The event boxes give up or take back the picon's room, so they are placed anew with each
    // change.
    placeEventBoxes(show);
}

// Placed by their design rectangles (in the pane's coordinates, at its design size), so that
// the boxes keep the picon's room and their anchors whatever size the window has now.
void wStream::placeEventBoxes(bool withPicon) {
    // The picon's room moves the left edge and shortens the width by the same amount, so the right
    // edge stays put. With it a box starts at 122 and is kChannelInfoWidth - 130 wide, without it
    // at 7 and kChannelInfoWidth - 15; both end 8 before the right edge of the channel info.
    const int d = withPicon ? 115 : 0;
    const QPoint info = Placement::paneOrigin(cChannelInfo);
    for (Canvas* c : {cCurrentShow, cProgress, cNextShow})
        Placement::placeInPane(c, info.x() + d + 7, Placement::paneOrigin(c).y(), kChannelInfoWidth - d - 15,
                               c->height(), Placement::Locks(Placement::LockLeft | Placement::LockRight));
    Placement::placeInPane(cPicon, info.x() + 7, Placement::paneOrigin(cCurrentShow).y() + 2, cPicon->width(),
                           cPicon->height(), Placement::LockNone);
    cPicon->raise();
}

void wStream::paintPicon(Graphics& g) {
    g.ForeColor = StreamPiconBackgroundColor;
    g.FillRoundRect(0, 0, g.Width(), g.Height(), 10, 10);
    g.ForeColor = QColor(0x80, 0x80, 0x80);
    g.DrawRoundRect(0, 0, g.Width(), g.Height(), 10, 10);
    QImage picture = m_picon;
    if (picture.isNull())
        picture = QApplication::windowIcon().pixmap(64, 64).toImage();
    GraphicsModul::DrawPictureCentered(g, picture, false);
}

void wStream::cPicon_MouseDown() {
    QColor chosen;
    // The Option key skips the dialog and brings back the default grey: 0xCC is the 204 that the
    // constructor uses when no colour is stored.
    if (hooks().optionKey && hooks().optionKey())
        chosen = QColor(0xCC, 0xCC, 0xCC);
    else if (hooks().chooseColor)
        chosen = hooks().chooseColor(StreamPiconBackgroundColor);
    // The colour is invalid when the dialog was cancelled or there is no hook; nothing is changed
    // or stored then.
    if (!chosen.isValid())
        return;
    StreamPiconBackgroundColor = chosen;
    // Stored as it changes: the pane outlives the writing of the preference file.
    QuarnPrefs::SetPref(QStringLiteral("PiconBackgroundColorStream"), StreamPiconBackgroundColor);
    cPicon->update();
}

// ---- the main window's side -------------------------------------------------------------------

void wStream::stopForSwitch() {
    // Stops further passes from the timer. One already under way still delivers its answer.
    // showPane switches the timer on again.
    RefreshTimer->setMode(Timer::ModeOff);
}

void wStream::showPane() {
    lbStreamEpgDescription->setFocus();
    // A filled list is kept and just refreshed; an empty one also has its bouquets read.
    if (lbStreamEpgDescription->ListCount() > 0) {
        runInitThread();
    } else {
        // init, getBouquets, setBouquetMenu and SelectCurrentChannel follow from the answers.
        runInitThread();
        getBouquets();
    }
    RefreshTimer->setMode(Timer::ModeMultiple);
}

void wStream::initForReceiver(const ReceiverInfo& info) {
    // A pass for the last receiver is dropped by the work queue: none is pending any more.
    m_passPending = false;
    // A repeat wished for under the last receiver must not start a second pass for the new one.
    m_passAgain = false;
    ovRefresh->setVisible(false);
    m_zapWait->stop();
    lbSubChannels->DeleteAllRows();
    lbBouquets->DeleteAllRows();
    lbStreamEpgDescription->DeleteAllRows();
    // Runs after the rows are gone, so that the index holds no rows of the last receiver.
    rebuildServiceIndex();
    // Makes the number held by earlier passes out of date, so their events cannot enter the new
    // list.
    ++m_channelLoad;
    bbPlayable->setEnabled(info.enigma2);
    gbStreaming->setEnabled(!info.internet);
    ReceiverKindTip::set({bbStreamToVlc, bbStreamToDisk, bbStreamToNetwork, bbVlcOnZap, bbPlayNetworkStream,
                          bbPlayDiskStream, bbEditStreamsToDisk},
                         info.internet);
    // True for an Enigma2 receiver while stream_to_current_channel is off. The loop sets false as
    // well, which takes away an underline left by the receiver before.
    const bool underline = info.enigma2 && !Globals::stream_to_current_channel();
    for (BevelButton* b : {bbStreamToVlc, bbStreamToDisk, bbStreamToNetwork}) {
        QFont f = b->font();
        f.setUnderline(underline);
        b->setFont(f);
    }
}

void wStream::reloadForReceiver() {
    getBouquets();
    // Refused while a pass is pending. On a change of receiver initForReceiver therefore has to
    // run first, as it clears that flag.
    runInitThread();
}

// Carries out a command given by name and returns true if it was one of those listed here.
// EditCopy is the exception: it also returns false when the list lacks the focus or the copy
// action does.
bool wStream::command(const QString& name) {
    // The General preferences' picon choice: the picon area shows unless "Don't use picons".
    const QLatin1String picon("setPicon=");
    if (name.startsWith(picon)) {
        // Exactly "True" shows the picon; any other ending hides it.
        setPicon(name.mid(picon.size()) == QLatin1String("True"));
        return true;
    }
    if (name == QLatin1String("StartRefreshTimer")) {
        RefreshTimer->setMode(Timer::ModeMultiple);
        return true;
    }
    if (name == QLatin1String("RunInitThread")) {
        runInitThread();
        return true;
    }
    if (name == QLatin1String("FileOpen")) {
        doOpenFile();
        return true;
    }
    if (name == QLatin1String("FileExport")) {
        ExportVlcPlaylist();
        return true;
    }
    if (name == QLatin1String("EditCopy"))
        return lbStreamEpgDescription->hasFocus() && lbStreamEpgDescription_CopyAction();
    if (name == QLatin1String("ClearChannelLists") || name == QLatin1String("ClearChannelLists(all)")) {
        lbBouquets->DeleteAllRows();
        lbStreamEpgDescription->DeleteAllRows();
        rebuildServiceIndex();
        // As in initForReceiver, a pass begun before the clearing must not bring its events back.
        ++m_channelLoad;
        // The sub-channels belong to the running service and not to the bouquet, so the plain
        // command leaves them.
        if (name.endsWith(QLatin1String("(all)")))
            lbSubChannels->DeleteAllRows();
        return true;
    }
    // Quitting "VLC" ends our own players (SIGTERM through their runs); others' VLC is left alone.
    if (name == QLatin1String("KillVlcStream") || name == QLatin1String("doQuitVLC")) {
        KillVlcStream(QString());
        return true;
    }
    if (name.startsWith(QLatin1String("StreamToVLC:"))) {
        // Skips the 12 characters of "StreamToVLC:". A tab parts reference and title because
        // references contain colons themselves: "StreamToVLC:1:0:1", a tab and "News" give the
        // reference "1:0:1" and the title "News". Without a tab the title stays empty.
        const QString rest = name.mid(12);
        const qsizetype tab = rest.indexOf(QLatin1Char('\t'));
        const QString reference = tab < 0 ? rest : rest.left(tab);
        const QString title = tab < 0 ? QString() : rest.mid(tab + 1);
        StreamToVLC(reference, hooks().shiftKey && hooks().shiftKey(), title);
        return true;
    }
    return false;
}

void wStream::fillMenuInputs(MenuInputs& in) const {
    in.streamListFocused = lbStreamEpgDescription->hasFocus();
}

void wStream::collectRunningJobs(RunningJobs& jobs) const {
    // Joined with "or", so that a job already reported by another part of the program is not wiped
    // out.
    jobs.streamToDisk = jobs.streamToDisk || StreamRuns::StreamToDiskInProgress(true);
    jobs.streamToNetwork = jobs.streamToNetwork || StreamRuns::StreamToNetworkInProgress(true);
}

void wStream::quitCleanUp() {
    // Stops the timers alone; the running streams are ended by stopForQuit.
    RefreshTimer->setMode(Timer::ModeOff);
    m_zapWait->stop();
}

void wStream::stopForQuit(bool) {
    // Whatever was asked, nothing of ours outlives the program: every run of every receiver.
    StreamRuns::KillEverything();
    UpdateUserInterface();
}

void wStream::windowShown() {
    SlideRectControlStream->setToSavedPosition();
}

void wStream::windowResizing() {
    SlideRectControlStream->CheckBoundarys();
    SlideRectControlStream3->CheckBoundarys();
}

// ---- the tray -------------------------------------------------------------------------------

bool wStream::streamToNetworkInProgress() const {
    return StreamRuns::StreamToNetworkInProgress(true);
}

bool wStream::streamToVlcInProgress() const {
    return StreamRuns::StreamToVlcInProgress();
}

// Gives one entry for each row, markers included, so that a position in the result is also the row
// number that playChannel expects.
QList<TrayStreamSource::Channel> wStream::channels() const {
    QList<Channel> out;
    for (int row = 0; row < lbStreamEpgDescription->ListCount(); ++row) {
        Channel c;
        c.name = lbStreamEpgDescription->Cell(row, 0);
        c.event = lbStreamEpgDescription->Cell(row, 1);
        const std::shared_ptr<EpgClass> e = rowEvent(row);
        c.marker = e && isMarker(e->Service);
        out << c;
    }
    return out;
}

QStringList wStream::bouquets() const {
    QStringList out;
    for (int row = 0; row < lbBouquets->ListCount(); ++row)
        out << lbBouquets->Cell(row, 0);
    return out;
}

int wStream::selectedBouquet() const {
    return lbBouquets->ListIndex();
}

void wStream::selectBouquet(int row) {
    // A row outside the present list is ignored, for instance one taken from a longer list shown
    // before.
    if (row >= 0 && row < lbBouquets->ListCount())
        lbBouquets->setListIndex(row);
}

// Returns false, and starts nothing, for a row without an event record and for a marker. Otherwise
// the title is made of service and event name, such as "Channel: Film".
bool wStream::playChannel(int row) {
    const std::shared_ptr<EpgClass> e = rowEvent(row);
    if (!e || isMarker(e->Service))
        return false;
    StreamToVLC(e->Service, false, e->ServiceName + QStringLiteral(": ") + e->Title);
    return true;
}
