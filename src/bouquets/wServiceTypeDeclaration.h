#pragma once
#include <QStringList>
#include <QVariant>

#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class Label;
class Listbox;
class ccOkCancel;

// The service-type declarations: which type numbers count as TV, HD-TV, radio and option
// channels. Four lists of numbers; OK checks them (no list empty, no number in two lists)
// and makes them the program's declarations at once.
class wServiceTypeDeclaration : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // The open sheet, or a new one within parent, filled from the current declarations.
    static wServiceTypeDeclaration* instance(QWidget* parent);
    static bool tool(const QString& action, const QVariant& argument);

    // True when no list is empty and no text (letter case aside) stands in two lists.
    static bool ValidateValues(const QList<QStringList>& lists);

    void AddType(int index);
    void RemoveEmptyRows();
    void CreateFilterStrings();
    void ccOkCancel1_OkAction();

    Listbox* lbType[4] = {};
    BevelButton* bbAddType[4] = {};
    BevelButton* bbRemoveType[4] = {};
    ccOkCancel* ccOkCancel1;
    Label* Label1;

    QList<QStringList> rows() const;

protected:
    void done(int result) override;

private:
    explicit wServiceTypeDeclaration(QWidget* parent);
    bool cellKey(int index, int row, const QString& key);
    void removeRow(int index, int row);
};
