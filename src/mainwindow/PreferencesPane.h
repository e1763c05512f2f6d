#pragma once
#include "ui/MainPane.h"

class StreamingPrefsPage;
class wPreferences;

// The preferences pane (wPreferences) on the main window's last tab.
class PreferencesPane : public MainPane {
    Q_OBJECT
public:
    explicit PreferencesPane(QWidget* parent = nullptr);

    wPreferences* preferences() const { return m_prefs; }
    StreamingPrefsPage* streaming() const { return m_streaming; }

    int subTab() const override;
    void setSubTab(int tab) override;
    bool command(const QString& name) override;
    void initForReceiver(const ReceiverInfo& info) override;
    void collectRunningJobs(RunningJobs& jobs) const override;
    void stopForQuit(bool everything) override;

private:
    // A row of the Boxes page's receiver list was selected (by the user or by the pane).
    void boxesListChanged();

    wPreferences* m_prefs;
    // The row whose question was just answered with Cancel, until the input that chose it has
    // been handled; -1 for none.
    int m_keptFromRow = -1;
    StreamingPrefsPage* m_streaming;
};
