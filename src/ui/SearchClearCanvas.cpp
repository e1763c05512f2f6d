/*
 * Draws a centred picture that depends on Value and reports a click at once. The press sets Value,
 * asks for a redraw and then raises Action; the release only restores the look.
 */
#include "ui/SearchClearCanvas.h"

#include "core/BundleResourcesPictures.h"

SearchClearCanvas::SearchClearCanvas(QWidget* parent) : Canvas(parent) {}

QPixmap SearchClearCanvas::pic() {
    return StopDownload2Pic();
}
QPixmap SearchClearCanvas::picClick() {
    return StopDownloadSelectedPic();
}

void SearchClearCanvas::Event_Paint(Graphics& g) {
    g.ForeColor = BackColor;
    g.FillRect(0, 0, g.Width(), g.Height());
    const QPixmap p = Value ? picClick() : pic();
    if (!p.isNull()) {
        // Centred, then one pixel further: a width of 20 and a picture of 15 give int(10 - 7.5 +
        // 1) = 3.
        const int left = int(g.Width() / 2.0 - p.width() / 2.0 + 1);
        const int top = int(g.Height() / 2.0 - p.height() / 2.0 + 1);
        g.DrawPicture(p, left, top);
    }
    emit Paint(g);
}

bool SearchClearCanvas::Event_MouseDown(int, int) {
    Value = true;
    Refresh();
    emit Action();
    return true;
}

void SearchClearCanvas::Event_MouseUp(int, int) {
    Value = false;
    Refresh();
}
