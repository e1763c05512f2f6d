// The Message page: a message for the TV screen, its caption, type and duration, and the
// viewer's answer to a yes/no question.
#include "control/wControl.h"
#include "control/wControlLayout.h"

#include "core/LanguageConstants.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Timer.h"
#include "ui/EditFieldQNL.h"
#include "ui/SmallCanvasControls.h"
#include "ui/SpellChecking.h"

void wControl::createMessagePage(QWidget* page) {
    using namespace wControlLayout;
    namespace LC = LanguageConstants;

    gbMessage = put(new GroupBox(page), "gbMessage", 93, 67, 468, 354, kNone);

    gbMessageCaption = put(new GroupBox(QStringLiteral("Caption:"), gbMessage), "gbMessageCaption", 107, 110,
                           274, 54, kNone);
    setTextStyle(gbMessageCaption, 10, true);
    connect(gbMessageCaption, &GroupBox::Open, this, &wControl::gbMessageCaption_Open);

    efMessageCaption = put(new TextField(gbMessageCaption), "efMessageCaption", 115, 135, 256, 22, kNone);
    efMessageCaption->setToolTip(QStringLiteral("Caption text."));
    connect(efMessageCaption, &TextField::Open, this, &wControl::efMessageCaption_Open);
    connect(efMessageCaption, &TextField::Close, this, &wControl::efMessageCaption_Close);

    GroupBox4 =
        put(new GroupBox(QStringLiteral("Duration:"), gbMessage), "GroupBox4", 408, 240, 140, 69, kNone);
    setTextStyle(GroupBox4, 10, true);
    connect(GroupBox4, &GroupBox::Open, this, &wControl::GroupBox4_Open);

    StaticText2 = put(new Label(LC::kSecondShort(), GroupBox4), "StaticText2", 506, 268, 31, 20, kNone);
    StaticText2->setToolTip(QStringLiteral("Clear message on TV."));
    StaticText2->onMouseDown = [this](int x, int y) { return StaticText2_MouseDown(x, y); };
    connect(StaticText2, &Label::MouseEnter, this, &wControl::StaticText2_MouseEnter);
    connect(StaticText2, &Label::MouseExit, this, &wControl::StaticText2_MouseExit);

    efDuration = put(new TextField(GroupBox4), "efDuration", 416, 267, 81, 22, kNone);
    efDuration->setText(QStringLiteral("0"));
    efDuration->setToolTip(QStringLiteral("Message duration time."));
    connect(efDuration, &TextField::Open, this, &wControl::efDuration_Open);
    connect(efDuration, &TextField::Close, this, &wControl::efDuration_Close);

    StaticText3 = put(new ScrubText(GroupBox4), "StaticText3", 421, 292, 101, 12, kNone);
    StaticText3->setText(QStringLiteral("0 = endless"));
    setTextStyle(StaticText3, 10);
    StaticText3->setToolTip(QStringLiteral("Scrub to change duration time."));
    connect(StaticText3, &ScrubText::Action, this, &wControl::StaticText3_Action);
    connect(StaticText3, &Label::Open, this, &wControl::StaticText3_Open);

    gbMessageType =
        put(new GroupBox(QStringLiteral("Type:"), gbMessage), "gbMessageType", 406, 170, 140, 59, kNone);
    setTextStyle(gbMessageType, 10, true);
    connect(gbMessageType, &GroupBox::Open, this, &wControl::gbMessageType_Open);

    popMessageType = put(new PopupMenu(gbMessageType), "popMessageType", 411, 197, 129, 20, kNone);
    popMessageType->setToolTip(QStringLiteral("Message type."));
    connect(popMessageType, &PopupMenu::Change, this, &wControl::popMessageType_Change);
    connect(popMessageType, &PopupMenu::Open, this, &wControl::popMessageType_Open);

    gbMessageAnswer =
        put(new GroupBox(QStringLiteral("Answer;"), gbMessage), "gbMessageAnswer", 113, 360, 264, 52, kNone);
    setTextStyle(gbMessageAnswer, 10, true);
    gbMessageAnswer->hide();
    connect(gbMessageAnswer, &GroupBox::Open, this, &wControl::gbMessageAnswer_Open);

    stAnswer =
        put(new Label(QStringLiteral("Untitled"), gbMessageAnswer), "stAnswer", 130, 382, 231, 20, kNone);
    setTextStyle(stAnswer, 0, true);
    stAnswer->setTextAlign(Label::AlignCenter);

    cbMessage =
        put(new GroupBox(QStringLiteral("Message:"), gbMessage), "cbMessage", 107, 170, 274, 183, kNone);
    setTextStyle(cbMessage, 10, true);
    connect(cbMessage, &GroupBox::Open, this, &wControl::cbMessage_Open);

    efMessage = put(new EditFieldQNL(cbMessage), "efMessage", 119, 193, 252, 153, kNone);
    efMessage->setText(LC::kTypeYourMessageHere());
    // The message takes no tab characters: Tab moves on to the next field.
    efMessage->setTabChangesFocus(true);
    SpellChecking::turnOn(efMessage);
    connect(efMessage, &TextArea::Open, this, &wControl::efMessage_Open);
    connect(efMessage, &TextArea::Close, this, &wControl::efMessage_Close);

    BevelButton1 = put(new BevelButton(LC::kSend(), gbMessage), "BevelButton1", 408, 324, 138, 22, kNone);
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    connect(BevelButton1, &BevelButton::Action, this, &wControl::BevelButton1_Action);

    StaticText6 = put(new Label(LC::kSendMessageToBox(), gbMessage), "StaticText6", 150, 74, 347, 20, kNone);
    setTextStyle(StaticText6, 16, true);
    StaticText6->setTextAlign(Label::AlignCenter);
    StaticText6->setTextColor(QColor(0x53, 0x53, 0x53));
}
