// The Message page: a message on the TV screen and, for a yes/no question on Enigma2, the
// viewer's answer, polled one request at a time, the next a second after the last.
#include "control/wControl.h"

#include "core/QuarnPrefs.h"
#include "control/MessageAnswer.h"
#include "core/LanguageConstants.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Timer.h"
#include "receiver/DreamboxControl.h"
#include "receiver/ReceiverQueue.h"
#include "ui/EditFieldQNL.h"
#include "ui/SmallCanvasControls.h"

namespace LC = LanguageConstants;

// The fields are read here and captured by value, so the posted job works on copies. Later typing
// does not change a message that is already waiting in the queue, and the job does not touch the
// controls.
void wControl::doSendMessage() {
    const QString text = efMessage->Text();
    const qint32 seconds = Dreambox::leadingInt(efDuration->Text());
    const qint32 type = popMessageType->ListIndex();
    const QString caption = efMessageCaption->Text();
    ReceiverQueue::post(
        this, [text, seconds, type, caption] { Dreambox::sendMessage(text, seconds, type, caption); });
    // Type 0 is the yes/no question, the first row filled in by popMessageType_Open, and the one
    // type that starts polling. The old answer is cleared for the other types as well.
    if (Dreambox::isEnigma2()) {
        if (type == 0)
            setAnswerPolling(true);
        stAnswer->setText(QString());
    }
}

bool wControl::answerPolling() const {
    return m_answerPolling;
}

// Two flags work together: m_answerAwaited says that an answer is still wanted, m_answerPolling
// that the timer and request cycle is running. Pausing clears just the second, so
// resumeAnswerPolling can pick up the same question later; switching off here clears both.
void wControl::setAnswerPolling(bool on) {
    m_answerAwaited = on;
    if (on)
        resumeAnswerPolling();
    else
        pauseAnswerPolling();
}

void wControl::pauseAnswerPolling() {
    m_answerPolling = false;
    // Makes replies already under way outdated. A request sent at generation 4 finds 5 when it
    // returns and is dropped, even if polling has been resumed by then and m_answerPolling is true
    // again.
    ++m_answerGeneration;
    tAnswer->setMode(Timer::ModeOff);
}

void wControl::resumeAnswerPolling() {
    // Does nothing when no answer is awaited or a cycle is running already. Sending a second
    // question during polling therefore keeps the one cycle and does not start another beside it.
    if (!m_answerAwaited || m_answerPolling)
        return;
    m_answerPolling = true;
    tAnswer->setMode(Timer::ModeSingle);
}

void wControl::tAnswer_Action() {
    doRequestMessageAnswer();
}

void wControl::doRequestMessageAnswer() {
    // Noted before the request is posted, so the reply can be matched with the polling run that
    // asked for it.
    const int generation = m_answerGeneration;
    ReceiverQueue::post(
        this,
        [] {
            return MessageAnswer::stateText(
                Dreambox::getUrlTextFromBox(QStringLiteral("/web/messageanswer?getanswer=now"), 60));
        },
        [this, generation](const QString& state) {
            // A poll still under way when polling stopped shows nothing.
            if (generation != m_answerGeneration || !m_answerPolling)
                return;
            stAnswer->setText(MessageAnswer::shownText(state));
            // Yes or No ends the polling. With another result the single-shot timer is armed
            // again, and since that happens after the reply, two requests do not overlap.
            const MessageAnswer::Kind kind = MessageAnswer::classify(state);
            if (kind == MessageAnswer::Kind::Yes || kind == MessageAnswer::Kind::No)
                setAnswerPolling(false);
            else
                tAnswer->setMode(Timer::ModeSingle);
        });
}

void wControl::gbMessageCaption_Open() {
    gbMessageCaption->setCaption(LC::kCaption() + QLatin1Char(':'));
}

void wControl::efMessageCaption_Open() {
    efMessageCaption->setText(
        QuarnPrefs::GetPref(QStringLiteral("MessageCaption"), QStringLiteral("Veltrano")));
}

void wControl::efMessageCaption_Close() {
    QuarnPrefs::SetPref(QStringLiteral("MessageCaption"), efMessageCaption->Text());
}

void wControl::GroupBox4_Open() {
    GroupBox4->setCaption(LC::kDuration() + QLatin1Char(':'));
}

bool wControl::StaticText2_MouseDown(int, int) {
    // Exit takes the message off the TV.
    ReceiverQueue::post(this, [] { Dreambox::RemoteControlKey(QStringLiteral("174")); });
    return false;
}

void wControl::StaticText2_MouseEnter() {
    StaticText2->setUnderline(true);
}

void wControl::StaticText2_MouseExit() {
    StaticText2->setUnderline(false);
}

void wControl::efDuration_Open() {
    efDuration->setText(QuarnPrefs::GetPref(QStringLiteral("LastMessageDuration"), QStringLiteral("0")));
}

void wControl::efDuration_Close() {
    QuarnPrefs::SetPref(QStringLiteral("LastMessageDuration"), efDuration->Text());
}

void wControl::StaticText3_Action(int value) {
    // Writes the chosen number into the duration field, where doSendMessage reads it; 0 stands for
    // endless, as the label's own text says.
    efDuration->setText(QString::number(value));
}

void wControl::StaticText3_Open() {
    StaticText3->setText(QStringLiteral("0 = ") + LC::kEndless());
    StaticText3->myEditField = efDuration;
}

void wControl::gbMessageType_Open() {
    gbMessageType->setCaption(LC::kType() + QLatin1Char(':'));
}

void wControl::popMessageType_Change() {
    // The answer box belongs to type 0. A change of type also clears the answer shown and drops
    // the pending question, so that a late reply does not appear under another type.
    gbMessageAnswer->setVisible(popMessageType->ListIndex() == 0);
    stAnswer->setText(QString());
    setAnswerPolling(false);
}

void wControl::popMessageType_Open() {
    // The row order carries meaning: the index is passed to Dreambox::sendMessage as the type, and
    // index 0 is tested as the yes/no question. Index 2, the plain message, is preselected. New
    // rows must not shift the existing ones.
    popMessageType->AddRows({LC::kAskYesNo(), LC::kInfo(), LC::kMessage(), LC::kAttention()});
    popMessageType->setListIndex(2);
}

void wControl::gbMessageAnswer_Open() {
    gbMessageAnswer->setCaption(LC::kAnswer() + QLatin1Char(':'));
}

void wControl::cbMessage_Open() {
    cbMessage->setCaption(LC::kMessage() + QLatin1Char(':'));
}

void wControl::efMessage_Open() {
    efMessage->setText(QuarnPrefs::GetPref(QStringLiteral("MessageText"), LC::kTypeYourMessageHere()));
}

void wControl::efMessage_Close() {
    QuarnPrefs::SetPref(QStringLiteral("MessageText"), efMessage->Text());
}

void wControl::BevelButton1_Action() {
    doSendMessage();
}
