#pragma once
#include <QString>
#include <optional>

class DbService;

// The all-channels list's filters as one value, taken from the pane's controls once per
// refill, so that sifting tens of thousands of services reads no widget.
struct ServiceFilter {
    // The chosen satellite and provider; an empty name is a choice too (services without one).
    std::optional<QString> satellite; // none: every satellite
    std::optional<QString> provider;  // none: every provider
    bool ftaOnly = false;
    bool dataOnly = false;
    bool all = true;
    bool tv = false;
    bool hd = false;
    bool radio = false;
    // The type classes' names, looked up once.
    QString tvKind, hdKind, radioKind;

    ServiceFilter();

    // Satellite and provider ignore letter case; free to air drops encrypted services;
    // with checkType also the type buttons (or the data-only view) must let the service's
    // type class through.
    bool passes(const DbService& service, bool checkType) const;
};

namespace ServiceSearch {
enum Condition { Contains = 0, BeginsWith = 1, Equals = 2 };
// The name matches the text by the condition, ignoring letter case.
bool matches(const QString& name, const QString& text, int condition);
} // namespace ServiceSearch
