#pragma once
#include "ui/MainPane.h"

class wPreferences;

// The preferences pane (wPreferences) on the main window's last tab.
class PreferencesPane : public MainPane {
    Q_OBJECT
public:
    explicit PreferencesPane(QWidget* parent = nullptr);

    wPreferences* preferences() const { return m_prefs; }

    int subTab() const override;
    void setSubTab(int tab) override;
    bool command(const QString& name) override;

private:
    wPreferences* m_prefs;
};
