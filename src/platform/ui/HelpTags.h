#pragma once

class QWidget;

// Whether tooltips (help tags) show anywhere in the program. The user's choice switches them
// off for the whole program; a window whose tooltips carry what its labels cannot show (a
// type number, a full path) switches them on while the pointer is over it and back to the
// user's choice when it leaves.
namespace HelpTags {
bool displayed();
void setDisplayed(bool on);
// The user's choice; setting it also sets what is displayed.
bool userChoice();
void setUserChoice(bool on);
// Back to the user's choice (the pointer left a window that forced them on).
void restore();
// Forces them on while the pointer is over window; back to the user's choice when it leaves,
// and when the window hides or closes under the pointer (it then gets no leave).
void showOver(QWidget* window);
} // namespace HelpTags
