#include "ui/wBoxTransfer.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"

namespace {
QPointer<wBoxTransfer> g_boxTransfer;
}

wBoxTransfer::Hooks& wBoxTransfer::hooks() {
    static Hooks h;
    return h;
}

wBoxTransfer* wBoxTransfer::instance(QWidget* parent) {
    if (!g_boxTransfer)
        g_boxTransfer = new wBoxTransfer(parent);
    return g_boxTransfer;
}

wBoxTransfer::wBoxTransfer(QWidget* parent)
    : Dialog(parent, parent ? Qt::Sheet : Qt::Dialog), m_transfer(new BoxTransfer(this)) {
    using namespace Placement;
    setObjectName(QStringLiteral("wBoxTransfer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(443, 79);
    GroupBox1 = new GroupBox(this);
    place(GroupBox1, 8, 10, 427, 28);
    stInfo = new Label(this);
    stInfo->setObjectName(QStringLiteral("stInfo"));
    place(stInfo, 8, 14, 427, 20);
    stInfo->setBold(true);
    stInfo->setTextAlign(Label::AlignCenter);
    stInfo->setText(QString());
    PushButton1 = new PushButton(LanguageConstants::kCancel(), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setAutoDefault(false);
    place(PushButton1, 311, 50, 126, 20);
    connect(PushButton1, &PushButton::Action, this, [this] { close(); });
    connect(m_transfer, &BoxTransfer::loggedIn, this, [this] {
        stInfo->setText(LanguageConstants::kUploadSettingsToBox() + QLatin1Char(' ') + Dreambox::state().BoxName);
    });
    connect(m_transfer, &BoxTransfer::finished, this, &wBoxTransfer::transferFinished);
}

void wBoxTransfer::init(const QString& item, const QString& directory, const QString& heading) {
    myFile = item;
    myPath = directory;
    myHeading = heading;
    if (!heading.isEmpty())
        setWindowTitle(heading);
    m_transfer->start(item, directory);
}

void wBoxTransfer::run(const QString& item, const QString& directory, const QString& heading, QWidget* parent,
                       std::function<void(BoxTransfer::Outcome, const QString&)> done) {
    wBoxTransfer* w = instance(parent);
    QPointer<wBoxTransfer> guard(w);
    connect(w, &QDialog::finished, w, [guard, done](int) {
        if (guard && done)
            done(guard->outcome(), guard->message());
    });
    w->init(item, directory, heading);
    if (guard && !guard->m_ended)
        w->open();
}

void wBoxTransfer::transferFinished(BoxTransfer::Outcome outcome, const QString& message) {
    m_outcome = outcome;
    m_message = message;
    m_ended = true;
    if (outcome == BoxTransfer::Outcome::Failed) {
        if (hooks().showMessage)
            hooks().showMessage(this, message);
        else
            Globals::ShowInfo(message, isVisible() ? this : parentWidget(), QString());
    }
    if (outcome == BoxTransfer::Outcome::Done)
        accept();
    else
        reject();
}

void wBoxTransfer::keyPressEvent(QKeyEvent* e) {
    // Escape cancels like the button; nothing else is taken.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    e->ignore();
}

void wBoxTransfer::closeEvent(QCloseEvent* e) {
    if (!m_ended) {
        m_ended = true;
        m_outcome = BoxTransfer::Outcome::Cancelled;
        disconnect(m_transfer, &BoxTransfer::finished, this, &wBoxTransfer::transferFinished);
        m_transfer->cancel();
    }
    QDialog::closeEvent(e);
}
