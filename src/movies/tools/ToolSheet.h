#pragma once
#include <QDialog>
#include <QPalette>
#include <QSize>

#include "platform/ui/Placement.h"

// The set-up the movie tools' sheets share: modal within the parent's window (alone when
// there is none), laid out for its design size and fixed at it, optionally on white.
namespace ToolSheet {

inline void setUp(QDialog* sheet, QWidget* parent, QSize design, bool white = false) {
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    Placement::setDesignSize(sheet, design);
    sheet->setFixedSize(design);
    if (white) {
        sheet->setAutoFillBackground(true);
        sheet->setPalette(QPalette(Qt::white));
    }
}

} // namespace ToolSheet
