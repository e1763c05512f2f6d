#pragma once
#include <QList>
#include <QPushButton>
#include <QString>

class QMenu;

// The language chooser: a button showing the language the program is set to, with a pop-up menu
// of the others. The choice is stored in the program's preferences and takes effect at the next
// start.
class LanguageSelectorClass : public QPushButton {
    Q_OBJECT
public:
    struct Language {
        QString code; // "mac" = the system's choice
        QString text; // entry text (the system entry's is localized)
        QString flag; // name of the flag picture in the bundle
        bool enabled;
    };
    // The entries of the pop-up, in order; the system entry first (a separator follows it).
    static QList<Language> languages();

    explicit LanguageSelectorClass(QWidget* parent = nullptr);

    // Stores the language preference for `language` and raises UserChangedLanguage.
    void SetDefaults(const QString& language);

    // The code found set when the chooser opened, or the last one chosen; "mac" for the system.
    QString languageCode() const { return LanguageCode; }

    // The pop-up menu as MouseDown shows it (each action's data is its code).
    QMenu* buildMenu(QWidget* parent);
    // Step after the pop-up: `code` is the chosen entry's code, empty when dismissed.
    void choose(const QString& code);

signals:
    void UserChangedLanguage(const QString& code, bool isSystem);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SetNameAndIcon();
    void showLanguage(const Language& language);

    QString LanguageCode;
};
