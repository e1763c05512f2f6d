#pragma once
#include <QStringList>

#include "ui/ResizeableSheetWindow.h"

class DropOnRowListbox;
class Label;
class PushButton;
class ccLiveSearch;
class ccOkCancel;

// Chooses one satellite or provider for the all-channels list's filter: the names in a
// sorted list with a live search (contains, begins with, equals; the mode is remembered);
// OK (or a double click) takes the selected name, All the all text, Cancel or Escape in the
// search field nothing. The answer is also left in InputModule.InputText.
class wSelectProviderOrSatellite : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wSelectProviderOrSatellite(QWidget* parent = nullptr);

    void initSatellites(const QStringList& names, const QString& current);
    void initProvider(const QStringList& names, const QString& current);
    // Shows the chooser within parent; the chosen name, the all text, or empty when cancelled.
    static QString choose(bool satellites, const QStringList& names, const QString& current, QWidget* parent);

    QString answer() const { return m_answer; }
    void refill();
    void finish(const QString& answer);

    QStringList myList;
    QString AllValue;
    Label* stHeading;
    ccLiveSearch* ccLiveSearchProviderOrSatellite;
    DropOnRowListbox* lbList;
    PushButton* pbAll;
    ccOkCancel* ccOkCancel1;

private:
    void fill(const QString& heading, const QStringList& names, const QString& current, const QString& allText,
              bool skipEmpty);
    QString m_answer;
};
