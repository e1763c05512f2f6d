#include "remote/ccRemoteControls.h"

#include "receiver/GlobalsRemote.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/TabPanel.h"
#include "remote/wRemotePane.h"

#include <QMouseEvent>

namespace {
// The order in which the container makes its panes (by model number).
constexpr int kCreationOrder[] = {0, 2, 4, 6, 5, 7, 1, 8, 3, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
} // namespace

ccRemoteControls::ccRemoteControls(QWidget* parent) : QWidget(parent) {
    setFixedSize(139, 427);
    setFocusPolicy(Qt::NoFocus);
    PagePanel1 = new PagePanel(this);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    PagePanel1->setGeometry(0, 0, 139, 427);
    QList<QWidget*> pages;
    for (int i = 0; i < kModels; ++i)
        pages << PagePanel1->Append();
    m_panes.resize(kModels);
    for (int model : kCreationOrder)
        m_panes[model] = new wRemotePane(model, pages[model]);
    PagePanel1->setValue(0);
}

void ccRemoteControls::setValue(qint32 model) {
    PagePanel1->setValue(model >= 0 && model < kModels ? model : 0);
}

int ccRemoteControls::page() const {
    return PagePanel1->Value();
}

wRemotePane* ccRemoteControls::pane(int model) const {
    return model >= 0 && model < m_panes.size() ? m_panes[model] : nullptr;
}

wRemotePane* ccRemoteControls::pane(const QString& instanceName) const {
    for (wRemotePane* p : m_panes)
        if (p->objectName() == instanceName)
            return p;
    return nullptr;
}

void ccRemoteControls::mousePressEvent(QMouseEvent* e) {
    // Every press that reaches the container is taken; only a contextual one does something.
    e->accept();
    if (Mouse::isContextualPress(e))
        Globals::SetRemoteControlType();
}
