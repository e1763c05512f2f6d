#pragma once
#include <QDialog>
#include <QStringList>

class Label;
class Listbox;
class QPushButton;
class TextField;

// Chooses one satellite or provider for the all-channels list's filter: the names in a
// sorted list with a search field; OK (or a double click) takes the selected name, the all
// button the all text, Cancel nothing. The answer is also left in InputModule.InputText.
class wSelectProviderOrSatellite : public QDialog {
    Q_OBJECT
public:
    explicit wSelectProviderOrSatellite(QWidget* parent = nullptr);

    void initSatellites(const QStringList& names, const QString& current);
    void initProvider(const QStringList& names, const QString& current);
    // Shows the chooser within parent; the chosen name, the all text, or empty when cancelled.
    static QString choose(bool satellites, const QStringList& names, const QString& current, QWidget* parent);

    QString answer() const { return m_answer; }
    Label* stHeading;
    TextField* efSearch;
    Listbox* lbNames;
    QPushButton* pbAll;
    QPushButton* pbCancel;
    QPushButton* pbOk;

private:
    void fill(const QString& heading, const QStringList& names, const QString& current, const QString& allText);
    void filter();
    void finish(const QString& answer);

    QStringList m_names;
    QString m_allText;
    QString m_answer;
};
