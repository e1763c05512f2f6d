#include "app/Application.h"

#include "app/App.h"
#include "app/AppDeps.h"

#include <exception>

Application::Application(int& argc, char** argv) : HoldingApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return HoldingApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

bool Application::reportCurrentException() {
    App* app = App::instance();
    try {
        throw;
    } catch (const std::exception& e) {
        return app ? app->Event_UnhandledException(e) : AppDeps::FatalErrorMessage(e);
    } catch (...) {
        return app ? app->Event_UnhandledExceptionUnknown() : AppDeps::FatalErrorMessageUnknown();
    }
}
