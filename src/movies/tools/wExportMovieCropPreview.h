#pragma once
#include "platform/ui/Dialog.h"
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

class BevelButton;
class Label;
class NumbersLettersOnlyEditField;
class ccOkCancel;
class wExportMovie;

namespace CropPreviewDetail {
class FrameCanvas;
}

// One grabbed frame of the movie the export dialog converts, with a rectangle on it: the part
// to keep (crop mode), a station logo to remove (logo mode), or no rectangle when it only
// shows the frame at a time (preview mode). Another frame is grabbed at a typed position.
class wExportMovieCropPreview : public Dialog {
    Q_OBJECT
public:
    enum Mode { Preview = 0, Crop = 1, Logo = 2 };

    explicit wExportMovieCropPreview(wExportMovie* exportDialog, QWidget* parent = nullptr);
    ~wExportMovieCropPreview() override;

    // The export dialog's frame preview: modal; time and rect ("w:h:x:y") in and out; true
    // when confirmed (in preview mode also when closed by Escape).
    static bool show(QWidget* parent, const QPixmap& frame, int mode, QString& time, QString& rect);

    void Init(const QPixmap& picture, bool keepFrame, bool previewOnly);
    void doCroptool();
    void WriteInfoTitel(int x, int y);
    void DoKeyDown(const QString& key, Qt::KeyboardModifiers modifiers);
    // The seek position of the position field: seconds as ffmpeg's -ss reads them (a time
    // "h:m:s" is also written back into the field as minutes).
    QString seekPosition();
    // The rectangle in movie pixels, "0:0:0:0" when it has no area or is hidden.
    QString cropString() const;

    // The hit test over a crop frame of w x h: the action and the cursor shape.
    static QString frameAction(int x, int y, int w, int h, bool space, Qt::CursorShape* cursor = nullptr);

    void setMode(int mode) { Delogo = mode == Logo; }
    void ccOkCancel1_OkAction();
    bool _EditSelectAll_Action();

    int scale() const { return scaled ? 2 : 1; }
    // The picture area: the frame's (halved) size; the window is never narrower than its
    // status strip needs.
    int pictureWidth() const { return m_pictureWidth; }
    int pictureHeight() const { return m_pictureHeight; }
    QRect cropFrame() const { return m_crop; }
    void setCropFrame(const QRect& r);
    bool cropFrameVisible() const { return m_cropVisible; }

    QPixmap myPic;
    bool scaled = false;
    int StatusHeight = 50;
    QString WindowTitle;
    QString CropFrameAction;
    int ClickX = 0, ClickY = 0, ClickLeft = 0, ClickTop = 0, ClickWidth = 0, ClickHeight = 0;
    bool MouseIsOverCropFrame = false;
    bool CropPreview = false;
    bool SpaceWasPressed = false;
    bool PreviewOnly = false;
    bool Delogo = false;
    QString PreviewTime;

    NumbersLettersOnlyEditField* tfMoviePosition = nullptr;
    Label* LabelPosition = nullptr;
    BevelButton* bbCropInfo = nullptr;
    ccOkCancel* ccOkCancel1 = nullptr;

    // The result of OK: the rectangle (crop and logo modes) or the time (preview mode).
    QString resultRect;
    QString resultTime;

signals:
    // A grab ended (shown: a new frame is in place).
    void grabbed(bool shown);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

public:
    // The crop frame's mouse events, in its own coordinates (the frame's place at the press).
    void frameHover(int x, int y);
    bool framePress(int x, int y);
    void frameDrag(int x, int y);
    void frameRelease(int x, int y);

private:
    friend class CropPreviewDetail::FrameCanvas;
    void setTitle(const QString& text);
    void previewTitle();
    void placeFrames();
    void layoutStrip();

    QPointer<wExportMovie> m_export;
    QPointer<QWidget> m_titleWindow;
    CropPreviewDetail::FrameCanvas* cCropFrame = nullptr;
    CropPreviewDetail::FrameCanvas* dummy = nullptr;
    QRect m_crop{-100, 181, 100, 100};
    int m_pictureWidth = 600;
    int m_pictureHeight = 350;
    QRect m_drag;
    bool m_cropVisible = true;
    bool m_dragging = false;
    bool m_drawing = false;
    bool m_closed = false;
};
