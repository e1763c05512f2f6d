#include "tools/wChannelInfo.h"

#include <QPixmap>
#include <QPointer>

#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxBouquets.h"
#include "receiver/ReceiverQueue.h"
#include "ui/ToolSheet.h"
#include "ui/CaptionButtons.h"

namespace {
QPointer<wChannelInfo> g_channelInfo;
} // namespace

wChannelInfo* wChannelInfo::instance(QWidget* parent) {
    if (!g_channelInfo) {
        g_channelInfo = new wChannelInfo(parent);
        g_channelInfo->Init();
    }
    return g_channelInfo;
}

bool wChannelInfo::isOpen() {
    return !g_channelInfo.isNull();
}

wChannelInfo::wChannelInfo(QWidget* parent) : Dialog(parent, parent ? Qt::Sheet : Qt::Dialog) {
    setWindowTitle(QStringLiteral("Channel Info"));
    prepareToolSheet(this, "wChannelInfo", parent);
    setFixedSize(446, 335);
    Placement::setDesignSize(this, QSize(446, 335));
    Placement::setPaneOrigin(this, QPoint(0, 0));
    using Placement::placeInPane;
    iwPicon = new Label(this);
    placeInPane(iwPicon, 163, 14, 120, 80);
    iwPicon->setAlignment(Qt::AlignCenter);
    m_names = new GroupBox(QString(), this);
    placeInPane(m_names, 20, 104, 406, 58);
    stChannelName = new Label(QString(), m_names);
    placeInPane(stChannelName, 27, 107, 399, 20);
    stChannelName->setBold(true);
    stChannelName->setTextSize(16);
    stChannelName->setTextColor(QColor(0x6D, 0x6D, 0x6D));
    stChannelName->setTextAlign(Label::AlignCenter);
    stEvent = new Label(QString(), m_names);
    placeInPane(stEvent, 27, 135, 392, 20);
    stEvent->setTextAlign(Label::AlignCenter);
    m_reference = new GroupBox(QString(), this);
    placeInPane(m_reference, 20, 174, 406, 118);
    StaticText1 = new Label(QStringLiteral("service reference:"), m_reference);
    placeInPane(StaticText1, 27, 182, 100, 20);
    StaticText1->setBold(true);
    StaticText1->setTextSize(10);
    stSRef = new Label(QString(), m_reference);
    placeInPane(stSRef, 138, 182, 281, 20);
    stSRef->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PushButton1 = new CloseButtonClass(this);
    placeInPane(PushButton1, 168, 304, 111, 20);
    PushButton1->setDefault(true);
    PushButton1->setCancel(true);
    connect(PushButton1, &PushButton::Action, this, &QDialog::close);
}

void wChannelInfo::Init() {
    QPointer<wChannelInfo> self(this);
    ReceiverQueue::post(
        this, [] { Dreambox::setCurrentValues(); return Dreambox::state(); },
        [self](const Dreambox::State& s) {
            Dreambox::adopt(s, Dreambox::Adopt::RunningService);
            if (!self)
                return;
            const Dreambox::State& box = Dreambox::state();
            const QImage picon = Dreambox::CurrentChannelIcon(QString());
            self->iwPicon->setPixmap(picon.isNull() ? QPixmap() : QPixmap::fromImage(picon));
            self->stChannelName->setText(box.CurrentServiceName);
            self->stEvent->setText(box.CurrentEventName);
            self->stSRef->setText(box.CurrenteServiceReference);
            self->m_loaded = true;
            emit self->Loaded();
        });
}
