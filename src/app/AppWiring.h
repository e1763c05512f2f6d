#pragma once
// What the program installs before start-up runs: the real windows behind the shared helpers
// and the menu bar the application binds. The main window installs the rest when it is made.
class App;

namespace AppWiring {

void install(App& app);

} // namespace AppWiring
