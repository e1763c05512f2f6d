// Built outside the folder's unity files: Xlib's headers define macros (KeyPress, FocusIn, None,
// Bool, Status) that would clash with Qt's names in the files after this one.
#include "platform/sys/X11Keyboard.h"

#include <QGuiApplication>
#include <QThread>

#include <dlfcn.h>

#include <X11/XKBlib.h>

namespace X11Keyboard {
namespace {

struct Xkb {
    Bool (*useExtension)(Display*, int*, int*) = nullptr;
    Status (*getState)(Display*, unsigned int, XkbStatePtr) = nullptr;
};

// libX11 is in the process where Qt's X11 platform runs (it opened the display with it); the
// program links none of it and loads nothing of its own.
const Xkb& xkb() {
    static const Xkb x = [] {
        Xkb found;
        if (void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
            found.useExtension =
                reinterpret_cast<decltype(found.useExtension)>(dlsym(lib, "XkbUseExtension"));
            found.getState = reinterpret_cast<decltype(found.getState)>(dlsym(lib, "XkbGetState"));
        }
        return found;
    }();
    return x;
}

Display* qtDisplay() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace

std::optional<bool> capsLock() {
    Display* display = qtDisplay();
    const Xkb& x = xkb();
    if (!display || !x.useExtension || !x.getState)
        return std::nullopt;
    // Asked once with its version wanted: asked without, Xlib gives the extension up on a display
    // whose core keymap it has already read, and every later call fails.
    static const bool available = [&] {
        int major = 0, minor = 0;
        return x.useExtension(display, &major, &minor) != 0;
    }();
    XkbStateRec state{};
    if (!available || x.getState(display, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    return (state.mods & LockMask) != 0;
}

} // namespace X11Keyboard
