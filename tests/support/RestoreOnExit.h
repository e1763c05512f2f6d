#pragma once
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
