#pragma once
#include "platform/ui/Dialog.h"
#include <functional>

class BevelButton;
class CheckBox;
class TextArea;
class TextField;

// The debug window: raw web-interface commands, file reads and a media-player test sent to
// the current receiver (on the receiver work queue), each answer replacing the log area.
class wDebug : public Dialog {
    Q_OBJECT
public:
    static wDebug* instance();
    static bool isOpen();
    // Appends to the log area while the window is open (the plug-in package builder).
    static void appendLog(const QString& text);
    // Runs when the window opens (the bouquet editor shows its service-reference label).
    static std::function<void()>& opened();
    // The MP4 test movie the media-player test sends (a setting).
    static QString testMovieAddress();

    TextArea* efLog;
    BevelButton* bbClearLog;
    CheckBox* CheckBox1;
    BevelButton* bbGetURL;
    TextField* efWebCommand;
    BevelButton* bbGetFile;

    void sendCommand();
    void bbGetURL_Action();
    void bbGetFile_Action();
    // Answers shown so far (tests wait for the next).
    int answers() const { return m_answers; }

protected:
    void closeEvent(QCloseEvent* e) override;
    // Only the close box and File > Close close it: Escape would lose the log.
    void keyPressEvent(QKeyEvent* e) override;

private:
    wDebug();
    void showAnswer(const QString& answer);
    // Runs a request on the receiver work queue; its answer replaces the log area.
    void ask(std::function<QString()> request);
    int m_answers = 0;
};
