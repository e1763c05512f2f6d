#include "app/AppWiring.h"

#include "app/App.h"
#include "app/AppMainWindow.h"
#include "ui/UiHooks.h"

namespace AppWiring {

void install(App& app) {
    // The shared helpers' wait and fatal-error windows are the real ones from here on.
    UiHooks::install();
    app.hooks.menuBar = [] { return AppMainWindow::menuBar(); };
}

} // namespace AppWiring
