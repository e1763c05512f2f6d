#pragma once
#include "ui/ResizeableSheetWindow.h"

#include <QVariant>

class DropOnRowListbox;
class GroupBox;
class Label;
class Listbox;
class TextField;
class ccOkCancel;

// Searches every package of the Plugins page (installed) or of the feed browser (offered)
// by name, across all types; OK selects the chosen package's type and then the package in
// the opener's two lists.
class wPluginSearch : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // Opens the search on parent over the opener's type and name lists.
    static wPluginSearch* open(bool feedMode, Listbox* typeList, Listbox* nameList, QWidget* parent);
    static wPluginSearch* current();

    Label* labHeading;
    DropOnRowListbox* lbPlugins;
    GroupBox* GroupBox1;
    TextField* TextField1;
    GroupBox* GroupBox2;
    Label* lObjectCount;
    ccOkCancel* ccOkCancel1;

    bool isFeedSearch = false;
    void ShowPlugins(const QString& text);
    void ccOkCancel1_OkAction();

private:
    wPluginSearch(bool feedMode, Listbox* typeList, Listbox* nameList, QWidget* parent);
    QList<QVariant> m_records; // PluginPtr or PluginFeedPtr, each once, in type-list order
    Listbox* m_typeList;
    Listbox* m_nameList;
};
