#pragma once
// Every window of the program, opened as the program opens it, for the checks that walk them all
// (layout, keys, closing).
#include <QList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QWidget;
class wExportMovie;
class wMain;

struct Env;
struct WindowCase {
    const char* name; // the window's class
    std::function<bool(const QWidget*)> is;
    std::function<void(Env&)> open; // opens it as the program does, which may wait in a modal loop
    // The window's own loading done (a list read, a session's login answered), by its state:
    // what it does then (the focus it moves, the text it shows) is part of opening it, not of
    // what a check then tests. Unset: it loads nothing of its own beyond the receiver queue's work.
    std::function<bool(QWidget*)> ready = {};
};

template <class T> std::function<bool(const QWidget*)> isA() {
    return [](const QWidget* w) { return dynamic_cast<const T*>(w) != nullptr; };
}

struct Env {
    wMain* main;
    QTemporaryDir* home;
    std::unique_ptr<wExportMovie> exportDialog; // the parent of the export dialog's own windows
    wExportMovie* exporter();
    ~Env();
};

// The windows in the order the checks open them.
const QList<WindowCase>& windowCases();

// Opens the case's window from the event loop (a modal one waits there in a loop of its own),
// runs check on it once it shows, in front, with its loading done, and closes what is left of
// it; false when the window did not show or did not finish loading, and then why says which.
bool withWindow(const WindowCase& c, Env& env, const std::function<void(QWidget* window)>& check,
                QString* why = nullptr);
