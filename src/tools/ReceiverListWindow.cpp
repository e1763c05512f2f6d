#include "tools/ReceiverListWindow.h"

#include <QCloseEvent>
#include <QPointer>
#include <memory>

#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Placement.h"
#include "receiver/Bouquet.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/DreamboxControl.h"
#include "receiver/ReceiverQueue.h"
#include "tools/ToolWindowMenus.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ToolSheet.h"

ReceiverListWindow::ReceiverListWindow(QWidget* parent, const QString& caption, int closeLeft, int closeWidth)
    : ResizeableSheetWindow(parent, parent ? Qt::Sheet : Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        setWindowModality(Qt::WindowModal);
    setWindowTitle(caption);
    resize(252, 179);
    setMinimumSize(252, 179);
    setMaximumSize(252, 32000);
    Placement::setDesignSize(this, QSize(252, 179));
    using namespace Placement;
    GroupBox1 = new GroupBox(caption + QLatin1Char(':'), this);
    placeInPane(GroupBox1, 20, 14, 212, 126, LockLeft | LockTop | LockBottom);
    QFont f = GroupBox1->font();
    f.setBold(true);
    f.setPointSizeF(10);
    GroupBox1->setFont(f);
    list = new DropOnRowListbox(GroupBox1);
    placeInPane(list, 29, 37, 194, 93, LockLeft | LockTop | LockBottom);
    plainText({list});
    list->Disabled = true;
    list->setColumnCount(1);
    list->setSelectionType(Listbox::SelectionSingle);
    connect(list, &Listbox::Change, this, &ReceiverListWindow::list_Change);
    PushButton1 = new CloseButtonClass(this);
    placeInPane(PushButton1, closeLeft, 152, closeWidth, 20, LockLeft | LockBottom);
    PushButton1->setDefault(true);
    ToolWindowMenus::bindItems(this, {QStringLiteral("FileClose")});
    PushButton1->setCancel(true);
    connect(PushButton1, &PushButton::Action, this, &ReceiverListWindow::PushButton1_Action);
}

void ReceiverListWindow::PushButton1_Action() {
    close();
}

void ReceiverListWindow::fill(const QList<Row>& rows) {
    DontSwitch = true;
    for (int i = 0; i < rows.size(); ++i) {
        list->AddRow(rows.at(i).text);
        list->setCellTag(i, 0, rows.at(i).tag);
        if (rows.at(i).selected)
            list->setListIndex(i);
    }
    DontSwitch = false;
    m_lastSwitched = list->ListIndex();
    m_loaded = true;
    emit Loaded();
}

void ReceiverListWindow::list_Change() {
    const int row = list->ListIndex();
    // A click on the row already selected sends nothing.
    if (DontSwitch)
        return;
    if (row < 0) {
        m_lastSwitched = -1;
        return;
    }
    if (row == m_lastSwitched)
        return;
    m_lastSwitched = row;
    switchTo(row);
}

// ---- audio tracks ----

namespace {
QPointer<wAudioTracks> g_audioTracks;
QPointer<wSubChannels> g_subChannels;
} // namespace

struct wAudioTracks::Tracks {
    AudioTracksClass tracks;
};

wAudioTracks* wAudioTracks::instance(QWidget* parent) {
    if (!g_audioTracks) {
        g_audioTracks = new wAudioTracks(parent);
        g_audioTracks->startReading();
    }
    return g_audioTracks;
}

bool wAudioTracks::isOpen() {
    return !g_audioTracks.isNull();
}

wAudioTracks::wAudioTracks(QWidget* parent)
    : ReceiverListWindow(parent, LanguageConstants::kAudioTracks(), 69, 115) {
    setObjectName(QStringLiteral("wAudioTracks"));
}

void wAudioTracks::startReading() {
    QPointer<wAudioTracks> self(this);
    ReceiverQueue::post(
        this, [] { return Dreambox::getAudioTracks(); },
        [self](const AudioTracksClass& tracks) {
            if (!self)
                return;
            self->m_tracks = std::make_shared<Tracks>(Tracks{tracks});
            QList<Row> rows;
            for (int i = 0; i < tracks.TrackCount(); ++i)
                rows.append({tracks.Name.value(i), QString(), tracks.isActive.value(i)});
            self->fill(rows);
        });
}

void wAudioTracks::switchTo(int row) {
    if (!m_tracks)
        return;
    const AudioTracksClass tracks = m_tracks->tracks;
    ReceiverQueue::post(this, [tracks, row] { Dreambox::setAudioTrack(tracks, row); });
}

// ---- sub-channels ----

wSubChannels* wSubChannels::instance() {
    if (!g_subChannels) {
        g_subChannels = new wSubChannels;
        g_subChannels->startReading();
    }
    return g_subChannels;
}

bool wSubChannels::isOpen() {
    return !g_subChannels.isNull();
}

wSubChannels::wSubChannels() : ReceiverListWindow(nullptr, LanguageConstants::kSubchannel(), 61, 130) {
    setObjectName(QStringLiteral("wSubChannels"));
    QuarnPrefs::GetPref(QStringLiteral("SubChannelWindow"), this, true, true, true, true);
}

void wSubChannels::startReading() {
    QPointer<wSubChannels> self(this);
    ReceiverQueue::post(
        this,
        [] {
            Bouquet holder;
            Dreambox::GetCurrentSubChannels(holder);
            QList<Row> rows;
            for (const auto& entry : holder.Channels)
                rows.append({entry->Name, entry->Service, entry->isSelected});
            return rows;
        },
        [self](const QList<Row>& rows) {
            if (self)
                self->fill(rows);
        });
}

void wSubChannels::switchTo(int row) {
    const QString reference = list->CellTag(row, 0).toString();
    ReceiverQueue::post(this, [reference] { Dreambox::zap(reference); });
}

void wSubChannels::closeEvent(QCloseEvent* e) {
    QuarnPrefs::SetPref(QStringLiteral("SubChannelWindow"), this);
    ReceiverListWindow::closeEvent(e);
}
