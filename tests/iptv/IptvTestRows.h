/*
 * Keeps channel rows in a plain list and answers the IptvChannelList calls from it, so a test can
 * set up rows directly and read back what the window wrote. Writing, appending and removing change
 * the list at once, while storing only raises a counter that tells how often a save was asked for.
 * Selection is a flag on each row, so several rows can be selected together, as an export needs.
 */
#pragma once
#include <QList>
#include <QString>

#include "iptv/IptvChannelList.h"

// Channel rows of their own for the IPTV tests and the benchmark: what the bouquet editor's
// list holds, without the pane.
class IptvTestRows : public IptvChannelList {
public:
    struct Row {
        QString name;
        QString reference;
        bool selected = false;
    };
    QList<Row> rows;
    QString bouquet = QStringLiteral("Favourites");
    QString firstService;
    int stores = 0;

    void add(const QString& name, const QString& reference, bool selected = false) {
        rows.append({name, reference, selected});
    }
    void selectAll() {
        for (Row& r : rows)
            r.selected = true;
    }

    int rowCount() const override { return int(rows.size()); }
    QString name(int row) const override { return rows.at(row).name; }
    QString reference(int row) const override { return rows.at(row).reference; }
    bool isSelected(int row) const override { return rows.at(row).selected; }
    int selectedIndex() const override {
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).selected)
                return i;
        return -1;
    }
    // Leaves at most one row selected: a row outside the list, such as -1, clears the whole
    // selection, and selectedIndex then gives -1.
    void select(int row) override {
        for (int i = 0; i < rows.size(); ++i)
            rows[i].selected = i == row;
    }
    void writeRow(int row, const QString& name, const QString& reference) override {
        rows[row].name = name;
        rows[row].reference = reference;
    }
    int appendRow(const QString& name, const QString& reference) override {
        rows.append({name, reference, false});
        return int(rows.size()) - 1;
    }
    void removeRow(int row) override { rows.removeAt(row); }
    QString bouquetName() const override { return bouquet; }
    void storeAndMarkChanged() override { ++stores; }
    QString firstBouquetFirstService() const override { return firstService; }
};
