#pragma once
#include <QVariant>
#include <QWidget>

#include "channels/DbService.h"

class BevelButton;
class Canvas;
class DropOnRowListbox;

// Shows how the loaded service list differs from a saved one (ServiceModul's compare list):
// new, changed and deleted channels, each kind behind a toggle, with counts. From here the
// user zaps (Space), finds a channel in the all-channels list (double click), drags channels
// into the bouquet editor, and sets or clears the new flag of all new or changed channels.
class wCompareServices : public QWidget {
    Q_OBJECT
public:
    static wCompareServices* instance();
    static bool tool(const QString& action, const QVariant& argument);

    // Compares ServiceModul::myServices with ServiceModul::myCompareServices (which keeps
    // the deleted ones afterwards), shows the window and fills it.
    void StartCompare();
    void UpdateList();
    void CountChannels();
    // Sets (clear false) or clears the new flag of every new (ofNew) or changed service.
    void setNewFlags(bool ofNew, bool clear);

    DbServiceList myComparedServices;
    DropOnRowListbox* lbComparedServices;
    BevelButton* bbNewChannels;
    BevelButton* bbNewChannelCount;
    BevelButton* bbChangedChannels;
    BevelButton* bbChangedChannelCount;
    BevelButton* bbDeletedChannels;
    BevelButton* bbDeletedChannelCount;
    QWidget* cButtons;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    wCompareServices();
    void addRow(const std::shared_ptr<DbService>& service, bool withTag, bool changed);
    void flagMenu(bool ofNew);
    void findInAllChannels();
};
