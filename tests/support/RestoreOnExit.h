#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <utility>

// Puts a seam (a hook or other global) back as it was when the test ends, so a lambda that
// captured the test's locals never outlives them.
template <class T> class RestoreOnExit {
public:
    explicit RestoreOnExit(T& value) : m_value(value), m_saved(value) {}
    ~RestoreOnExit() { m_value = std::move(m_saved); }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    T& m_value;
    T m_saved;
};

// Puts an environment variable back as it was (or unset) when the test ends.
class RestoreEnvOnExit {
public:
    explicit RestoreEnvOnExit(const char* name)
        : m_name(name), m_was(qEnvironmentVariableIsSet(name)), m_saved(qgetenv(name)) {}
    ~RestoreEnvOnExit() {
        if (m_was)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    RestoreEnvOnExit(const RestoreEnvOnExit&) = delete;
    RestoreEnvOnExit& operator=(const RestoreEnvOnExit&) = delete;

private:
    const char* m_name;
    bool m_was;
    QByteArray m_saved;
};
