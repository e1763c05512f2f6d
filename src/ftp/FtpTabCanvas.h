#pragma once
#include "platform/ui/Canvas.h"

#include <functional>

// One tab of the FTP browser's strip (or the "+" tab that adds one): draws itself, follows the
// pointer's zones, offers its context menu (copy the path, number of tabs), lights up under an
// accepted drag and hands every plain press to the pane through MouseDown.
class FtpTabCanvas : public Canvas {
    Q_OBJECT
public:
    explicit FtpTabCanvas(int index, QWidget* parent = nullptr);

    int index() const { return m_index; }

    bool Value = false; // the pane's active tab
    bool MouseIsOverMe = false;
    bool MouseIsVerryLeft = false; // in the close zone at the left end
    bool AddButton = false;
    bool DragIsComming = false;
    bool MouseIsVeryRight = false; // in the star zone at the right end
    int LastSelectedItem = -1;

    QString Path() const { return m_path; }
    void setPath(const QString& path);

    // What the tab reads of its pane: whether it is the pane's active tab, how many tabs are in
    // use, the label of "/" (the receiver's FTP address), and the pane's relayout.
    struct Owner {
        std::function<bool(const FtpTabCanvas*)> isActiveTab;
        std::function<int()> tabCount;
        std::function<void(int count)> setTabCount; // then lays the tabs out again
        std::function<QString()> rootLabel;
    };
    Owner owner;

    // The text drawn on the tab (the path shortened in the middle, "/" as the address).
    QString labelText() const;

    static constexpr int kZone = 19;

signals:
    void MouseDown();
    void TabMouseEnter();

protected:
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    void Event_MouseMove(int x, int y) override;
    void Event_DragExit(const QMimeData* item, int action) override;

private:
    bool dragEnter(const QMimeData* item);
    void contextMenu();
    bool isActive() const { return owner.isActiveTab && owner.isActiveTab(this); }
    int tabCount() const { return owner.tabCount ? owner.tabCount() : 1; }

    int m_index;
    QString m_path;
};
