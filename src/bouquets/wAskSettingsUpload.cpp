#include "bouquets/wAskSettingsUpload.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"
#include "receiver/InputModule.h"

namespace L = LanguageConstants;

wAskSettingsUpload::wAskSettingsUpload(QWidget* parent, bool servicesChanged)
    : Dialog(parent, parent ? Qt::Sheet : Qt::Dialog), m_channelsDefault(servicesChanged) {
    using namespace Placement;
    setObjectName(QStringLiteral("wAskSettingsUpload"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(528, 140);
    StaticText2 = new Label(L::kUploadSettingsToBox() + Dreambox::state().BoxName, this);
    StaticText2->setBold(true);
    place(StaticText2, 109, 16, 359, 20);
    StaticText1 = new Label(L::kUploadSettingsExplanation() + QLatin1Char('"') + L::kBouquetsOnly() + QLatin1Char('"'),
                            this);
    StaticText1->setTextSize(11);
    place(StaticText1, 109, 43, 406, 20);
    Canvas1 = new QWidget(this);
    Canvas1->setGeometry(7, 85, 192, 55);
    Canvas2 = new QWidget(this);
    Canvas2->setGeometry(356, 85, 158, 55);
    pbBouquetsAndChannels = new PushButton(L::kBouquetsAndChannels(), Canvas1);
    pbBouquetsAndChannels->setGeometry(0, 6, 189, 20);
    cbReboot = new CheckBox(Dreambox::isEnigma2() ? L::kRestartEnigma() : L::kRebootBox(), Canvas1);
    cbReboot->setObjectName(QStringLiteral("cbReboot"));
    cbReboot->setGeometry(13, 32, 156, 20);
    cbReboot->setValue(Globals::state().ReloadEnigmaAfterSettingsUpload);
    OkButtonClass1 = new PushButton(L::kCancel(), this);
    OkButtonClass1->setCancel(true);
    place(OkButtonClass1, 227, 91, 103, 20);
    pbBouquetsOnly = new PushButton(L::kBouquetsOnly(), Canvas2);
    pbBouquetsOnly->setGeometry(0, 6, 158, 20);
    (servicesChanged ? pbBouquetsAndChannels : pbBouquetsOnly)->setDefault(true);
    OkButtonClass1->setAutoDefault(false);
    cbReboot->setEnabled(servicesChanged);
    Canvas1->installEventFilter(this);
    Canvas2->installEventFilter(this);

    connect(cbReboot, &CheckBox::Action, this, [this] {
        const bool on = cbReboot->Value();
        Globals::state().ReloadEnigmaAfterSettingsUpload = on;
        // The receiver keeps its choice for the next time.
        if (Globals::hooks().setSelectedBoxCell)
            Globals::hooks().setSelectedBoxCell(12, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(pbBouquetsAndChannels, &PushButton::Action, this, [this] { finish(2); });
    connect(pbBouquetsOnly, &PushButton::Action, this, [this] { finish(1); });
    connect(OkButtonClass1, &PushButton::Action, this, [this] { finish(0); });
    m_answer = 0;
    InputModule::state().InputText = QStringLiteral("0");
}

int wAskSettingsUpload::ask(QWidget* parent, bool servicesChanged) {
    wAskSettingsUpload w(parent, servicesChanged);
    w.exec();
    return w.answer();
}

void wAskSettingsUpload::finish(int answer) {
    m_answer = answer;
    InputModule::state().InputText = QString::number(answer);
    if (answer == 0)
        reject();
    else
        accept();
}

void wAskSettingsUpload::zoneEntered(bool channelsZone) {
    cbReboot->setEnabled(channelsZone);
}

void wAskSettingsUpload::zoneLeft(bool) {
    cbReboot->setEnabled(m_channelsDefault);
}

bool wAskSettingsUpload::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Enter)
        zoneEntered(o == Canvas1);
    else if (e->type() == QEvent::Leave)
        zoneLeft(o == Canvas1);
    return QDialog::eventFilter(o, e);
}

void wAskSettingsUpload::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    p.drawPixmap(15, 15, QApplication::windowIcon().pixmap(64, 64));
}
