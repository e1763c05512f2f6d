#pragma once
#include <QList>
#include <QPointer>
#include <QString>

#include "core/GlobalsDialogs.h"
#include "receiver/VLCShell.h"
#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class Canvas;
class DoubleClickCanvasQNL;
class Graphics;
class Label;
class PictureButton;
class ProgressBar;
class QScrollBar;
class QTimer;

// The sheet of the download manager and of the conversion queue: one element per source
// object (a download, a conversion job), 50 pixels high, with icon, heading, progress bar or
// completion label, footnote, stop and reveal buttons; a scroll bar when they do not fit,
// striped bands behind them, and a footer with "Clean Up" and "Close". It refreshes every
// element once a second from its source while it is open; a source object added while it is
// open gets an element at the next refresh.
//
// A subclass says how many source objects there are and fills element i from object i.
class ElementListWindow : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // One element: the controls of index i of the seven control arrays.
    struct Element {
        DoubleClickCanvasQNL* cvIcon = nullptr;
        Label* stHeading = nullptr;
        ProgressBar* pbProgress = nullptr;
        Label* stComplete = nullptr;
        Label* stFootnote = nullptr;
        PictureButton* cvStopDownload = nullptr;
        PictureButton* cvRevealFile = nullptr;
        // Painted over the icon while the source object waits.
        bool waiting = false;
    };

    ElementListWindow(const QString& caption, const QString& boundsKey, const QString& completeText,
                      QWidget* parent);
    ~ElementListWindow() override;

    int Count = 0;
    int LastValue = 0;
    int ElementsHeight = 60;

    QScrollBar* sbElements = nullptr;
    QWidget* cvElements = nullptr;
    QTimer* updateTimer = nullptr;
    BevelButton* bbClose = nullptr;
    BevelButton* bbCleanup = nullptr;
    const QList<Element>& elements() const { return m_elements; }

    // Adds one element below the last one.
    void AddNewProcess();
    // Fits the scroll bar and the element canvas to the window.
    void init();
    // Refreshes every element from its source object (adding elements for new ones).
    void Update();
    // Asks whether to remove the finished items; on Yes closes with cleanUpRequested().
    void doCleanUp();
    bool cleanUpRequested() const { return m_cleanUp; }

    // Colours of the completion label.
    static QColor completeColor() { return QColor(0, 146, 0); }
    static QColor waitingColor() { return QColor(0, 0, 146); }
    static QColor failedColor() { return QColor(255, 0, 0); }
    // The desktop's icon of a file at 32 by 32 pixels; none while the file is not there.
    static QPixmap fileIcon(const QString& path);

    // The question sheets; tests replace them.
    std::function<bool(const QString& message)> askYesNo;

    // VLC playing a file, started from an icon; ends with the window.
    void playInVlc(const QString& file, const QStringList& options);
    VLCShell* vlcShell() const { return m_vlc; }

protected:
    virtual int sourceCount() const = 0;
    virtual void updateElement(int index, Element& e) = 0;
    virtual void stopElement(int index, bool all) = 0;
    virtual void revealElement(int index) = 0;
    virtual void iconDoubleClicked(int index) = 0;
    virtual void iconContextClicked(int) {}
    virtual bool hasItems() const { return sourceCount() > 0; }
    // Runs when the window has closed (the owner repaints its list).
    virtual void closed() {}

    // Shows element e as not running: the text in the colour, the progress bar hidden.
    void showEnded(Element& e, const QString& text, const QColor& color, bool fileExists, bool waiting);
    bool ask(const QString& message, Globals::DefaultAnswer answer = Globals::DefaultAnswer::Action);

    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void paintBands(Graphics& g);
    void scrollTo(int value);
    Element makeElement(int index);
    void placeElement(int index);

    QString m_caption;
    QString m_boundsKey;
    QString m_completeText;
    QWidget* m_content = nullptr;
    QList<Element> m_elements;
    bool m_cleanUp = false;
    bool m_opened = false;
    QPointer<VLCShell> m_vlc;
};
