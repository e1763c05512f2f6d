#include "tools/wTeletext.h"

#include <QPointer>
#include <QTextBrowser>

#include "platform/ui/Placement.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "tools/ToolWindowMenus.h"
#include "ui/CaptionButtons.h"
#include "ui/ToolSheet.h"

namespace {
QPointer<wTeletext> g_teletext;
} // namespace

wTeletext* wTeletext::instance(QWidget* parent) {
    if (!g_teletext)
        g_teletext = new wTeletext(parent);
    return g_teletext;
}

bool wTeletext::isOpen() {
    return !g_teletext.isNull();
}

wTeletext::wTeletext(QWidget* parent) : Dialog(parent, parent ? Qt::Sheet : Qt::Dialog) {
    setWindowTitle(QStringLiteral("Teletext"));
    prepareToolSheet(this, "wTeletext", parent);
    setFixedSize(482, 588);
    Placement::setDesignSize(this, QSize(482, 588));
    HTMLViewer1 = new QTextBrowser(this);
    Placement::place(HTMLViewer1, 0, 0, 482, 549);
    HTMLViewer1->setOpenLinks(false);
    PushButton1 = new CloseButtonClass(this);
    Placement::place(PushButton1, 181, 558, 120, 20);
    PushButton1->setCancel(true);
    connect(PushButton1, &PushButton::Action, this, &QDialog::close);
    ToolWindowMenus::bindItems(this, {QStringLiteral("FileClose")});

    QPointer<wTeletext> self(this);
    ReceiverQueue::post(
        this, [] { return Dreambox::getUrlTextFromBox(QStringLiteral("/teletext"), 60); },
        [self](const QString& page) {
            if (!self)
                return;
            self->HTMLViewer1->setHtml(page);
            self->m_loaded = true;
            emit self->Loaded();
        });
}
