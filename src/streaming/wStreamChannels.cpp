// The channel list's events (keys, clicks, painting, tooltip) and its context menu.
#include "streaming/wStream.h"

#include "core/GlobalsParse.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Mouse.h"
#include "receiver/DreamboxControl.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/StreamRuns.h"
#include "receiver/VLCShell.h"
#include "receiver/BoxAddress.h"
#include "streaming/StreamTexts.h"
#include "streaming/wStreaminfo.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/SlideRectControl.h"

#include <QDropEvent>
#include <QTimer>
#include <QMimeData>
#include <QUrl>

namespace {

// A valid answer from the prefsControl hook wins over the stored preference. Without the hook, or
// when its answer is invalid, the stored value counts, and graying is off when nothing is stored.
bool wsGrayOut() {
    if (Globals::hooks().prefsControl) {
        const QVariant v = Globals::hooks().prefsControl(QStringLiteral("cbGrayOutNotStreamableChannels"));
        if (v.isValid())
            return v.toBool();
    }
    return QuarnPrefs::GetPref(QStringLiteral("cbGrayOutNotStreamableChannels"), false);
}

// The stored preference is written here only when the hook is missing or reports false. A hook
// that returns true has taken over the change.
void wsSetGrayOut(bool on) {
    if (!Globals::hooks().setPrefsControl ||
        !Globals::hooks().setPrefsControl(QStringLiteral("cbGrayOutNotStreamableChannels"), on))
        QuarnPrefs::SetPref(QStringLiteral("cbGrayOutNotStreamableChannels"), on);
}

} // namespace

// ---- selection, double click, info, copy --------------------------------------------------------

void wStream::lbStreamEpgDescription_Change() {
    const QDateTime now = QDateTime::currentDateTime();
    const std::shared_ptr<EpgClass> e = selectedEvent();
    bbShowEpgOfSelectedChannel->setEnabled(bool(e));
    // Without a selection, and on Enigma1, the description field keeps the text it has.
    if (!e || Dreambox::isEnigma1())
        return;
    // A marker is a row without a channel behind it, so the button enabled above goes off again.
    if (isMarker(e->Service))
        bbShowEpgOfSelectedChannel->setEnabled(false);
    efEventDescriptionExtended->setPlainText(StreamTexts::selectedEventText(*e, now));
}

void wStream::lbStreamEpgDescription_DoubleClick() {
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (e && !isMarker(e->Service))
        ZapBox(e->Service);
}

void wStream::lbStreamEpgDescription_InfoAction() {
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (e && !isMarker(e->Service))
        message(StreamTexts::eventInfoText(*e));
}

bool wStream::lbStreamEpgDescription_CopyAction() {
    const std::shared_ptr<EpgClass> e = selectedEvent();
    // The reference is copied before posting, because the job runs later on the receiver queue and
    // the selection may have moved by then. The second function receives the address when the
    // answer arrives.
    const QString reference = e ? e->Service : QString();
    // The address goes on the clipboard without the receiver's login.
    ReceiverQueue::post(this, [reference] { return Dreambox::getStreamURL(reference); }, [](const QString& address) {
        if (hooks().setClipboard)
            hooks().setClipboard(BoxAddress::stripLogin(address.trimmed()));
    });
    // Returned at once. The clipboard changes only later, when the address has arrived.
    return true;
}

bool wStream::lbStreamEpgDescription_HeaderPressed(int) {
    // An Option click sets the sorted column to -1 and reports the click as handled, so the
    // markers and the row index stay untouched.
    if (hooks().optionKey && hooks().optionKey()) {
        lbStreamEpgDescription->setSortedColumn(-1);
        return true;
    }
    RemoveAllMarkers();
    // A sort moves rows, so the row numbers kept by service no longer hold. The index is marked
    // invalid now but rebuilt only from the event loop: the list sorts after this handler returns
    // false, and an index built here would record the old order.
    m_rowIndexValid = false;
    QTimer::singleShot(0, this, [this] { rebuildServiceIndex(); }); // after the sort
    return false;
}

bool wStream::lbStreamEpgDescription_MouseDown(int x, int y) {
    if (!Mouse::IsContextualClick())
        return false;
    lbStreamEpgDescription->setFocus();
    // The menu's entries and its commands work on the selection, so the row under the pointer has
    // to be selected before the menu opens. A click below the last row keeps the selection as it
    // was.
    const int row = lbStreamEpgDescription->RowFromXY(x, y);
    if (row >= 0 && row != lbStreamEpgDescription->ListIndex())
        lbStreamEpgDescription->setListIndex(row);
    doContextualMenu(false);
    return true;
}

bool wStream::lbStreamEpgDescription_CellTextPainting(Graphics& g, int row, int column, int x, int) {
    const std::shared_ptr<EpgClass> e = rowEvent(row);
    if (!e)
        return false;
    const bool focused = lbStreamEpgDescription->Selected(row) && lbStreamEpgDescription->HaveFocus;
    // The order decides the colour: the running channel comes first, then markers, then channels
    // grayed as not playable. Each has a light shade for a selected row in the focused list and a
    // dark one otherwise, so a running channel is 0xAAFFAA when selected with focus and 0x008800
    // elsewhere.
    if (!CurrentServiceRef.isEmpty() && StreamRuns::sameService(e->Service, CurrentServiceRef)) {
        g.Bold = true;
        g.ForeColor = focused ? QColor(0xAA, 0xFF, 0xAA) : QColor(0x00, 0x88, 0x00);
    } else if (isMarker(e->Service)) {
        g.ForeColor = focused ? QColor(0xDD, 0xDD, 0xFF) : QColor(0x00, 0x00, 0x88);
    } else if (wsGrayOut() && Dreambox::isEnigma2() && !e->isPlayble) {
        g.ForeColor = focused ? QColor(0xEE, 0xEE, 0xEE) : QColor(0x60, 0x60, 0x60);
    }
    // The colours set above apply to every column, while the picture belongs to the first one
    // only. Returning false leaves drawing the text to the list.
    if (column != 0)
        return false;
    const QImage picture = getListBoxRowPicture(e->Service);
    if (picture.isNull())
        return false;
    // Centres the picture vertically and puts the text 4 pixels to its right. With a cell height
    // of 20 and a 16 by 16 picture at x = 5, the picture's top is at 10 - 8 = 2 and the text
    // starts at 5 + 16 + 4 = 25.
    g.DrawPicture(picture, x, g.Height() / 2 - picture.height() / 2);
    g.DrawString(lbStreamEpgDescription->Cell(row, 0), x + picture.width() + 4,
                 lbStreamEpgDescription->DefaultRowHeight() - 4);
    return true;
}

// ---- keys -----------------------------------------------------------------------------------

bool wStream::lbStreamEpgDescription_KeyDown(const QString& key) {
    namespace K = KeyText;
    // Tab comes before the selection is touched, so moving the divider never selects a channel.
    if (key == K::chr(K::Tab)) {
        SlideRectControlStream2->TogglePosition();
        return true;
    }
    DropOnRowListbox* lb = lbStreamEpgDescription;
    // The commands further down need a selected row, so a list without one first tries the running
    // channel.
    if (lb->ListIndex() < 0)
        SelectCurrentChannel();
    const bool shift = hooks().shiftKey && hooks().shiftKey();
    const bool command = hooks().commandKey && hooks().commandKey();
    const bool e1 = Dreambox::isEnigma1();
    // Letters are compared in lower case, so Caps Lock makes no difference. Shift is read
    // separately, because it changes what several keys do.
    const QString k = key.toLower();

    // Commands of the pane.
    if (k == QLatin1String("c")) {
        SelectCurrentChannel();
        if (lb->ListIndex() < 0)
            setBouquetMenu();
    } else if (k == QLatin1String("x")) {
        doContextualMenu(true);
    } else if (k == QLatin1String("r")) {
        bbRefreshEPG->Push();
    } else if (k == QLatin1String("p")) {
        doPlayable();
    } else if (k == QLatin1String("z")) {
        bbVlcOnZap->setValue(!bbVlcOnZap->Value());
    } else if (key == K::chr(K::Escape)) {
        ReceiverQueue::post(this, [] { Dreambox::RemoteControlKey(QStringLiteral("174")); });
    } else if (shift && (key == K::chr(K::Up) || key == K::chr(K::Down))) {
        const int n = lbBouquets->ListCount();
        if (n > 0) {
            const int at = lbBouquets->ListIndex();
            // Steps through the bouquets and wraps at both ends. With 5 bouquets, Up goes from 2
            // to 1 and from 0 to 4; Down goes from 4 to 0. With none selected (-1), Up picks the
            // last and Down the first.
            const int next = key == K::chr(K::Up) ? (at <= 0 ? n - 1 : at - 1) : (at < 0 || at >= n - 1 ? 0 : at + 1);
            lbBouquets->setListIndex(next);
        }
        return true;
    } else if (k == QLatin1String("a")) {
        if (hooks().showAudioTracks)
            hooks().showAudioTracks();
    }

    // Read only now, because the steps above can change the selection. The commands from here on
    // need a selected row, even those that do not use its reference; the ones above work without.
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (!e)
        return false;
    const QString ref = e->Service;
    const bool marker = isMarker(ref);
    if (k == QLatin1String(" ")) {
        if (shift)
            ReceiverQueue::post(this, [] { Dreambox::ToggleStandby(); });
        else if (!marker)
            ZapBox(ref);
        return true;
    }
    if (k == QLatin1String("e")) {
        if (!marker)
            bbShowEpgOfSelectedChannel->Push();
    } else if (k == QLatin1String("i")) {
        wStreaminfo::showFor(StreamRuns::getVLCStreamChell(ref, false), this);
    } else if (k == QLatin1String("q")) {
        // Shift, and Enigma1 in any case, pass the empty reference, as the tray's killVlcStream
        // does; otherwise the stream of the selected channel is meant.
        KillVlcStream(shift || e1 ? QString() : ref);
    } else if (key == K::chr(K::Left) || key == K::chr(K::Right)) {
        const bool left = key == K::chr(K::Left);
        if (shift) {
            ReceiverQueue::post(this, [left] { left ? Dreambox::VolumeDown() : Dreambox::VolumeUp(); });
            return true;
        }
        const int step = left ? -1 : 1;
        // Looks for the nearest marker in the direction of the arrow, starting beside the selected
        // row so that a selected marker is not found again. With markers in rows 0 and 12 and row
        // 5 selected, Right goes to 12 and Left to 0. When there is none, the selection stays and
        // the key is reported as unhandled.
        for (int row = lb->ListIndex() + step; row >= 0 && row < lb->ListCount(); row += step) {
            const std::shared_ptr<EpgClass> r = rowEvent(row);
            if (r && r->isMarker()) {
                lb->setListIndex(row);
                return true;
            }
        }
    } else if (k == QLatin1String("3")) {
        // The key asks for 3D playback in any case; the 2D variant is reached by holding Shift on
        // the menu's item.
        if (hooks().play3D) {
            const QString title = e->Title;
            ReceiverQueue::post(this, [ref] { return Dreambox::getStreamURL(ref); },
                                [title](const QString& address) { hooks().play3D(address.trimmed(), title, false); });
        }
    } else if (key == K::chr(K::Return) || key == K::chr(K::Enter)) {
        if (const std::shared_ptr<VLCShell> s = StreamRuns::getVLCStreamChell(ref, true))
            Globals::SetAppFrontmost(s->PID());
    } else if (k == QLatin1String("v")) {
        // On Enigma1 the streaming keys pass an empty reference, as the menu's items for the
        // current channel do for disk and network. The selected row does not matter for this key
        // then, so markers are not checked.
        if (e1)
            StreamToVLC(QString(), false, QString());
        else if (!marker)
            StreamToVLC(ref, shift, QString());
    } else if (key == QLatin1String("+") && !command) {
        StreamNextPreviewsChannel(QStringLiteral("+"));
    } else if (key == QLatin1String("-") && !command && !e1) {
        StreamNextPreviewsChannel(QStringLiteral("-"));
    } else if (k == QLatin1String("n")) {
        if (shift) {
            KillStreamToNetwork();
        } else if (!marker) {
            // The question comes before the new stream is started. Declining it counts as handling
            // the key and leaves everything as it is.
            if (!askReplaceNetworkStream())
                return true;
            StreamToNetWork(e1 ? QString() : ref, QString());
        }
    } else if (k == QLatin1String("d")) {
        if (!marker)
            StreamToDiskAction(e1 ? QString() : ref);
    }
    // Commands that have run also end here, not just unknown keys, so false does not mean that
    // nothing happened.
    return false;
}

// ---- tooltip and EPG ------------------------------------------------------------------------

void wStream::ShowEpgToolTip(int x, int y) {
    if (!hooks().showToolTip)
        return;
    const int row = lbStreamEpgDescription->RowFromXY(x, y);
    const std::shared_ptr<EpgClass> e = rowEvent(row);
    // Whatever rules a tip out also hides one already showing: no event under the pointer, neither
    // Shift nor Caps Lock, or an event without a title.
    if (!e || !hooks().shiftOrCapsLock || !hooks().shiftOrCapsLock() || e->Title.isEmpty()) {
        hooks().showToolTip(QString(), QPoint(), lbStreamEpgDescription);
        return;
    }
    hooks().showToolTip(StreamTexts::eventToolTip(*e),
                        lbStreamEpgDescription->mapToGlobal(QPoint(x + 15, y + 15)), lbStreamEpgDescription);
}

void wStream::showEpgOfSelectedChannel() {
    const std::shared_ptr<EpgClass> e = selectedEvent();
    if (e && hooks().showEpgOfService)
        hooks().showEpgOfService(e->Service, e->ServiceName);
}

// ---- context menu ---------------------------------------------------------------------------

QList<wStream::MenuEntry> wStream::contextMenuEntries() const {
    namespace L = LanguageConstants;
    const bool e2 = Dreambox::isEnigma2();
    const bool internet = Dreambox::state().BoxIsInternet;
    // Usable is the stricter test, asked here without wanting the reference back; selected only
    // means that some row is chosen.
    const bool usable = selectedUsable(nullptr);
    const bool selected = lbStreamEpgDescription->ListIndex() >= 0;
    const QString dots = QStringLiteral("...");
    QList<MenuEntry> m;
    // Returns a pointer to the entry just added, so that the caller can set further fields. It
    // holds only until the next entry is appended, as the list may then move its storage; use it
    // at once, as the checked mark below does.
    const auto item = [&m](const QString& text, const QString& tag, bool enabled, const QString& icon = {}) {
        MenuEntry e;
        e.text = text;
        e.tag = tag;
        e.enabled = enabled;
        e.icon = icon;
        m << e;
        return &m.last();
    };
    const auto separator = [&m] {
        MenuEntry e;
        e.separator = true;
        m << e;
    };
    item(L::kRefreshChannelList(), QStringLiteral("RefreshList"), true);
    item(L::kSelectCurrentChannel(), QStringLiteral("CurrentChannel"), true);
    separator();
    // Only Enigma2 rows are ever painted gray, so elsewhere the item shows but is disabled.
    item(L::kShowNotStreamableChannelsInGray(), QStringLiteral("GrayoutChannels"), e2)->checked = wsGrayOut();
    if (e2) {
        item(L::kShowPlayableChannels(), QStringLiteral("Playable"), true);
        separator();
    }
    item(L::kShowEpgOfSelectedChannel(), QStringLiteral("ShowEPG"), usable);
    separator();
    item(L::kFindInIMDB(), QStringLiteral("imdb"), usable);
    item(L::kFindInKinoDe(), QStringLiteral("KinoDe"), usable);
    item(L::kFindShowIn() + QLatin1Char(' ') + Globals::QuotedString(QStringLiteral("The TVDB"), false),
         QStringLiteral("TVDB"), usable);
    separator();
    // The streaming items are left out when BoxIsInternet is set. Those for the selected channel
    // also need Enigma2.
    if (!internet) {
        // Start and stop share one tag and differ only in text, so the handler must look at the
        // running state itself.
        item(StreamRuns::StreamToVlcInProgress() ? L::kStopStreamingToVLC() : L::kStreamCurrentChannelToVLC() + dots,
             QStringLiteral("CurrentVLC"), true, QStringLiteral("VLCpic.png"));
        item(StreamRuns::StreamToDiskInProgress(false) ? L::kStopStreamingToDisk() + dots
                                                       : L::kStreamCurrentChannelToDisk() + dots,
             QStringLiteral("CurrentDisk"), true, QStringLiteral("MiniStreamPic.png"));
        item(L::kStreamCurrentChannelToNetwork() + dots, QStringLiteral("CurrentNetwor"), true,
             QStringLiteral("LED_on_pic.png"));
        if (e2) {
            separator();
            item(L::kStreamSelectedChannelToVLC() + dots, QStringLiteral("SelectedVLC"), usable,
                 QStringLiteral("VLCpic.png"));
            item(L::kStreamSelectedChannelToDisk() + dots, QStringLiteral("SelectedDisk"), usable,
                 QStringLiteral("MiniStreamPic.png"));
            item(L::kStreamSelectedChannelToNetwork() + dots, QStringLiteral("SelectedNetwork"), usable,
                 QStringLiteral("LED_on_pic.png"));
        }
    }
    if (hooks().play3D) {
        separator();
        item(QStringLiteral("3D-Stream"), QStringLiteral("Live3D"), selected);
        // Confirming the settings plays the selected channel, so it needs one.
        item(QStringLiteral("3D-Stream ") + L::kPreferences() + dots, QStringLiteral("Live3DPref"), selected);
    }
    return m;
}

void wStream::doContextualMenu(bool atKeyboardPlace) {
    if (!hooks().popupMenu)
        return;
    // The entries are built anew for each popup, so their texts, marks and enabled states match
    // the moment the menu opens.
    const QString tag = hooks().popupMenu(contextMenuEntries(), atKeyboardPlace);
    if (!tag.isEmpty())
        runContextMenuItem(tag);
}

void wStream::runContextMenuItem(const QString& tag) {
    const std::shared_ptr<EpgClass> e = selectedEvent();
    const QString ref = e ? e->Service : QString();
    // These names must match the tags given in contextMenuEntries letter for letter, apart from
    // case; a tag that matches none does nothing.
    const auto is = [&tag](const char* t) { return tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    if (is("CurrentVLC")) {
        doVlcButton();
    } else if (is("ShowEPG")) {
        showEpgOfSelectedChannel();
    } else if (is("RefreshList")) {
        RefreshChannelList(false);
    } else if (is("GrayoutChannels")) {
        wsSetGrayOut(!wsGrayOut());
        // Gray is decided while a cell is painted, so a repaint is enough and the channels need
        // not be loaded again.
        lbStreamEpgDescription->viewport()->update();
    } else if (is("CurrentDisk")) {
        StreamToDiskAction(QString());
    } else if (is("SelectedVLC")) {
        StreamToVLC(ref, hooks().shiftKey && hooks().shiftKey(), QString());
    } else if (is("SelectedDisk")) {
        StreamSelectedChannelToDisk(ref);
    } else if (is("Playable")) {
        doPlayable();
    } else if (is("CurrentChannel")) {
        SelectCurrentChannel();
        if (lbStreamEpgDescription->ListIndex() < 0)
            setBouquetMenu();
    } else if (is("imdb") || is("KinoDe") || is("TVDB")) {
        // The tag itself tells the hook which site to search.
        if (e && hooks().webSearch)
            hooks().webSearch(tag, e->Title);
    } else if (is("Live3D") || is("Live3DPref")) {
        if (!e || !hooks().play3D)
            return;
        // Shift has a meaning for the plain item only. After the settings dialog playback is
        // always started with twoD false, and when the dialog is cancelled or its hook is unset
        // nothing plays.
        const bool twoD = is("Live3D") && hooks().shiftKey && hooks().shiftKey();
        if (is("Live3DPref") && !(hooks().live3DPreferences && hooks().live3DPreferences()))
            return;
        const QString title = e->Title;
        ReceiverQueue::post(this, [ref] { return Dreambox::getStreamURL(ref); },
                            [title, twoD](const QString& address) { hooks().play3D(address.trimmed(), title, twoD); });
    } else if (is("CurrentNetwor") || is("SelectedNetwork")) {
        if (!askReplaceNetworkStream())
            return;
        StreamToNetWork(is("SelectedNetwork") ? ref : QString(), QString());
    }
}

// ---- dropped files on "Net" ---------------------------------------------------------------------

bool wStream::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bbStreamToNetwork) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Drag enter and drag move events derive from QDropEvent in Qt, so one cast serves
            // both.
            auto* d = static_cast<QDropEvent*>(event);
            if (d->mimeData()->hasUrls()) {
                d->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(event);
            const QList<QUrl> urls = d->mimeData()->urls();
            // The drop is stricter than the hover test above: only the first URL counts, and it
            // must be a local file. Of two dropped files the second is ignored, and a web address
            // goes on to the base class.
            if (!urls.isEmpty() && urls.first().isLocalFile()) {
                d->acceptProposedAction();
                bbStreamToNetwork_DropObject(urls.first().toLocalFile());
                return true;
            }
        }
    }
    return MainPane::eventFilter(watched, event);
}
