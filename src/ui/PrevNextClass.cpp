/*
 * Remembers at the press which half was hit, shows the matching picture, and raises that half's
 * signal at the release before going back to the rest picture.
 */
#include "ui/PrevNextClass.h"

#include "core/BundleResourcesPictures.h"
#include "core/GlobalsDialogs.h"

PrevNextClass::PrevNextClass(QWidget* parent) : Canvas(parent) {}

void PrevNextClass::Event_Open() {
    if (width() != 43 || height() != 18)
        Globals::ShowInfo(objectName() + " is not 43 x 18!", nullptr, QString());
    setBackdrop(QPixmap());
    // m_state is the index into this list, so the order must stay rest, left, right.
    m_p = {PrevNext0pic(), PrevNext1pic(), PrevNext2pic()};
    Canvas::Event_Open();
}

void PrevNextClass::Event_Paint(Graphics& g) {
    if (m_state >= 0 && m_state < m_p.size())
        g.DrawPicture(m_p[m_state], 0, 0);
}

bool PrevNextClass::Event_MouseDown(int x, int) {
    // A width of 43 splits at 21.5: x 21 is left, x 22 is right.
    if (x < width() / 2.0) {
        m_clickSide = 0;
        m_state = 1;
    } else {
        m_clickSide = 1;
        m_state = 2;
    }
    Refresh();
    return true;
}

void PrevNextClass::Event_MouseUp(int, int) {
    if (m_clickSide == 0)
        emit ActionLeft();
    else
        emit ActionRight();
    m_state = 0;
    Refresh();
}
