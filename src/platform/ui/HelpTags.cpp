#include "platform/ui/HelpTags.h"

namespace HelpTags {
namespace {
bool g_userChoice = true;
bool g_displayed = true;
} // namespace

bool displayed() {
    return g_displayed;
}

void setDisplayed(bool on) {
    g_displayed = on;
}

bool userChoice() {
    return g_userChoice;
}

void setUserChoice(bool on) {
    g_userChoice = on;
    g_displayed = on;
}

void restore() {
    g_displayed = g_userChoice;
}
} // namespace HelpTags
