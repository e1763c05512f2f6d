#pragma once
#include <QWidget>

#include <functional>

class BevelButton;
class Canvas;
class DropOnRowListbox;
class EditFieldQNL;
class GroupBox;
class Label;
class SlideRectControl;
class TelnetConsole;
class TextField;

// One more console window on the current receiver, with its own session, output, input line
// and history; every window shares the quick commands with the control pane's Telnet page.
// Each opening makes a new window, which deletes itself when it is closed.
class wSecretTelnet : public QWidget {
    Q_OBJECT
public:
    explicit wSecretTelnet(QWidget* parent = nullptr);
    ~wSecretTelnet() override;

    // Makes a window and shows it (starting a session when the preferences ask for it).
    static wSecretTelnet* openNew();
    // The open console windows.
    static QList<wSecretTelnet*> openWindows();
    // Questions and the file to save to; tests replace them.
    struct Hooks {
        std::function<bool(const QString& message, QWidget* window)> askYesNo;
        std::function<QString(QWidget* window, const QString& suggestedName)> chooseSaveFile;
        std::function<void(const QString& message)> showInfo;
    };
    static Hooks& hooks();

    TelnetConsole* console() const { return m_console; }

    GroupBox* gbOutput;
    EditFieldQNL* efShellOut;
    Canvas* cvTelnetColorInfo;
    Label* stColorInfo(int index) const { return m_stColorInfo.value(index); }
    DropOnRowListbox* lbQuickCommands;
    SlideRectControl* TelnetSlideControl;
    BevelButton* bbClearLog;
    Canvas* cForCursor;
    Canvas* Canvas1;
    GroupBox* GroupBox2;
    TextField* efShellIn;
    BevelButton* bbTelnetFastMenu;
    BevelButton* bbAddTelnetFastmenu;
    BevelButton* bbToggleFavorites;
    BevelButton* pbExecute;
    BevelButton* bbNewTelnetWindow;
    GroupBox* GroupBox4;
    BevelButton* bbStartTelnet;
    BevelButton* bbExit;

    void doStartTelnet();
    void UpdateTelnetQuickCommands();
    // Save As: the output as UTF-8 text; false when it could not be written.
    bool saveSessionTo(const QString& path);
    bool _FileSaveAs_Action();
    bool _EditFind_Action();
    bool _EditFindNext_Action();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void createControls();
    void bindControls();
    TelnetConsole* m_console = nullptr;
    QList<Label*> m_stColorInfo;
};
