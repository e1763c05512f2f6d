/*
 * Starts as an empty bar from 0 to 100 without text.
 */
#include "platform/ui/ProgressBar.h"

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}
