#pragma once
#include <QStackedWidget>
#include <QTabWidget>

#include <functional>

class ControlLifecycle;

// The framework's tab panel: tabs over pages; controls of tab i are children of page(i).
// Change follows every change of Value (a click or code). MouseDown is raised when the
// mouse is pressed on the tabs, before the press changes the tab (true swallows the press).
//     ToolsPanel = new TabPanel(this);
//     for (const QString& c : {kBouquets(), kStreaming()}) ToolsPanel->Append(c);
//     connect(ToolsPanel, &TabPanel::Change, this, &wMain::ToolsPanel_Change);
class TabPanel : public QTabWidget {
    Q_OBJECT
public:
    explicit TabPanel(QWidget* parent = nullptr);

    int Value() const { return currentIndex(); }
    void setValue(int tab) { setCurrentIndex(tab); }
    int PanelCount() const { return count(); }
    // Adds a tab with its page and returns the page.
    QWidget* Append(const QString& caption);
    void Remove(int tab);
    QWidget* page(int tab) const { return widget(tab); }
    QString Caption(int tab) const { return tabText(tab); }
    void setCaption(int tab, const QString& caption) { setTabText(tab, caption); }
    // Where the pages lie inside a tab panel of the given size, as the style lays it out.
    QRect pageRect(QSize size) const;

    void open();
    void close();
    bool isOpen() const;

    std::function<bool(int x, int y)> onMouseDown;

signals:
    void Change();
    void Open();
    void Close();

protected:
    virtual void Event_Open() { emit Open(); }
    virtual void Event_Close() { emit Close(); }
    virtual bool Event_MouseDown(int x, int y) { return onMouseDown && onMouseDown(x, y); }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    ControlLifecycle* m_life;
};

// The framework's page panel: pages without tabs, one shown at a time.
class PagePanel : public QStackedWidget {
    Q_OBJECT
public:
    explicit PagePanel(QWidget* parent = nullptr);

    int Value() const { return currentIndex(); }
    void setValue(int page) { setCurrentIndex(page); }
    int PanelCount() const { return count(); }
    // Adds a page and returns it.
    QWidget* Append();
    QWidget* page(int index) const { return widget(index); }

    void open();
    void close();

signals:
    void Change();
    void Open();
    void Close();

private:
    ControlLifecycle* m_life;
};
