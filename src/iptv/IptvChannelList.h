#pragma once
#include <QString>

// The bouquet editor's channel list as the IPTV windows see it: the entries of the user
// bouquet selected in the editor, one row each (name shown, service reference), with the
// list's selection. The application fills it from the bouquet editor pane; tests use rows
// of their own.
class IptvChannelList {
public:
    virtual ~IptvChannelList() = default;

    virtual int rowCount() const = 0;
    virtual QString name(int row) const = 0;
    virtual QString reference(int row) const = 0;
    virtual bool isSelected(int row) const = 0;
    // The selected row (the first of several), -1 for none.
    virtual int selectedIndex() const = 0;
    // Selects only this row (-1: none).
    virtual void select(int row) = 0;
    // The row shows the name, the kind of the reference, and carries the reference; a marker
    // row is drawn as a marker.
    virtual void writeRow(int row, const QString& name, const QString& reference) = 0;
    // Appends such a row; its index.
    virtual int appendRow(const QString& name, const QString& reference) = 0;
    virtual void removeRow(int row) = 0;
    // The name of the selected user bouquet; empty when none is selected.
    virtual QString bouquetName() const = 0;
    // The rows go into the selected bouquet, and the settings count as changed.
    virtual void storeAndMarkChanged() = 0;
    // The service of the first entry of the first bouquet of the bouquet list; empty when
    // there is none.
    virtual QString firstBouquetFirstService() const = 0;
};
