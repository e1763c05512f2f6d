/*
 * Stacks one page per receiver model and fills a page with its wRemotePane only on demand. A
 * change of page, through setValue or directly on the stack, reaches pane(int) by way of
 * currentChanged; that method makes the pane once, keeps it in m_panes and hands out the same
 * object from then on.
 */
#include "remote/ccRemoteControls.h"

#include "receiver/GlobalsRemote.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/TabPanel.h"
#include "remote/wRemotePane.h"

#include <QMouseEvent>

#include <algorithm>

ccRemoteControls::ccRemoteControls(QWidget* parent) : QWidget(parent) {
    setFixedSize(139, 427);
    setFocusPolicy(Qt::NoFocus);
    PagePanel1 = new PagePanel(this);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    PagePanel1->setGeometry(0, 0, 139, 427);
    for (int i = 0; i < kModels; ++i)
        m_pages << PagePanel1->Append();
    m_panes.resize(kModels);
    // Whoever turns the page, the pane shown is there.
    connect(PagePanel1, &QStackedWidget::currentChanged, this, [this](int page) { pane(page); });
    PagePanel1->setValue(0);
    // Page 0 is already current when the signal is connected, so no change is reported for it and
    // its pane has to be asked for here.
    pane(0);
}

void ccRemoteControls::setValue(qint32 model) {
    PagePanel1->setValue(model >= 0 && model < kModels ? model : 0);
}

int ccRemoteControls::page() const {
    return PagePanel1->Value();
}

wRemotePane* ccRemoteControls::pane(int model) const {
    if (model < 0 || model >= m_panes.size())
        return nullptr;
    if (!m_panes[model]) {
        QWidget* page = m_pages[model];
        auto* made = new wRemotePane(model, page);
        m_panes[model] = made;
        if (m_paneSetup)
            m_paneSetup(made);
        // Qt leaves a child hidden when it is added to a parent already on screen; on a hidden
        // page the pane appears together with the page.
        if (page->isVisible())
            made->show();
    }
    return m_panes[model];
}

wRemotePane* ccRemoteControls::pane(const QString& instanceName) const {
    int count = 0;
    const Globals::RemoteControlModel* models = Globals::RemoteControlModels(&count);
    for (int model = 0; model < std::min(count, int(m_panes.size())); ++model)
        if (QString::fromLatin1(models[model].pane) + QLatin1Char('1') == instanceName)
            return pane(model);
    return nullptr;
}

void ccRemoteControls::mousePressEvent(QMouseEvent* e) {
    // Every press that reaches the container is taken; only a contextual one does something.
    e->accept();
    if (Mouse::isContextualPress(e))
        Globals::SetRemoteControlType();
}
