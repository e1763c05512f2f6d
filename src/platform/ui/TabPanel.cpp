/*
 * Tabbed and tabless page containers that turn Qt's currentChanged into Change and pass open and
 * close to a ControlLifecycle, which gets callbacks that raise Open and Close.
 */
#include "platform/ui/TabPanel.h"

#include <QMouseEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "platform/ui/ControlLifecycle.h"

TabPanel::TabPanel(QWidget* parent) : QTabWidget(parent) {
    tabBar()->installEventFilter(this);
    connect(this, &QTabWidget::currentChanged, this, [this] { emit Change(); });
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
}

void TabPanel::open() {
    m_life->open();
}
void TabPanel::close() {
    m_life->close();
}

// The first page added becomes current, so Change is raised before its page is returned.
QWidget* TabPanel::Append(const QString& caption) {
    auto* page = new QWidget;
    addTab(page, caption);
    return page;
}

QRect TabPanel::pageRect(QSize size) const {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    // Replaces the panel's present rectangle, so a size it doesn't have yet can be measured.
    option.rect = QRect(QPoint(0, 0), size);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
}

void TabPanel::Remove(int tab) {
    // Fetched first, as removeTab takes the page out without deleting it; an index out of range
    // gives null and nothing happens.
    QWidget* w = widget(tab);
    removeTab(tab);
    delete w;
}

bool TabPanel::eventFilter(QObject* o, QEvent* e) {
    if (o == tabBar() && e->type() == QEvent::MouseButtonPress) {
        // The press is in tab bar coordinates; handlers get the panel's.
        const QPoint p = tabBar()->mapTo(this, static_cast<QMouseEvent*>(e)->position().toPoint());
        if (Event_MouseDown(p.x(), p.y()))
            return true;
    }
    return QTabWidget::eventFilter(o, e);
}

PagePanel::PagePanel(QWidget* parent) : QStackedWidget(parent) {
    connect(this, &QStackedWidget::currentChanged, this, [this] { emit Change(); });
    m_life = new ControlLifecycle(
        this, [this] { emit Open(); }, [this] { emit Close(); });
}

void PagePanel::open() {
    m_life->open();
}
void PagePanel::close() {
    m_life->close();
}

QWidget* PagePanel::Append() {
    auto* page = new QWidget;
    addWidget(page);
    return page;
}

bool TabPanel::isOpen() const { return m_life->isOpen(); }
