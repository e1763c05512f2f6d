#pragma once
#include <QWidget>

#include <functional>

class EditFieldQNL;
class Label;

// The plain text window: one large text area (read-only unless the caller says otherwise)
// and a row-number label. Save / Save As write the text to a file; Find opens a find bar on
// the area. Under the clipboard title the label shows the row under the mouse, and closing
// the window puts the text on the clipboard and hands it back to the IPTV import window.
class wEditFieldOnly : public QWidget {
    Q_OBJECT
public:
    explicit wEditFieldOnly(QWidget* parent = nullptr);
    // The shared window, created on first use.
    static wEditFieldOnly* instance();

    EditFieldQNL* EditField1;
    Label* lRow;
    QString myFile; // the file last written by Save As

    // Replaces the text (not an append, whatever the name says) and sets the title.
    void AddText(const QString& text, const QString& title);
    void DisplayRowNumber(int x, int y);
    void doSaveAs();
    bool isClipboardView() const;

    bool _FileClose_Action();
    bool _FileSaveAs_Action();
    bool _FileSave_Action();
    bool _TextsizeBigger_Action();
    bool _TextsizeSmaller_Action();
    bool _EditFind_Action();
    bool _EditFindNext_Action();

    // Where Save As writes (empty: cancelled); a save dialog unless a test replaces it.
    static std::function<QString(QWidget* parent, const QString& suggestedName)> chooseSaveFile;
    // Called when the clipboard view closes (the IPTV import window reads the clipboard again).
    static std::function<void()> clipboardViewClosed;
    // Set when the application is quitting, so the clipboard view leaves the clipboard alone.
    static bool applicationQuitting;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool writeTo(const QString& path);
};
