#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Where the receiver passwords of computer-side timers are kept, one entry per receiver
// address, port and user (MacTimerStore::credentialKey). The desktop's Secret Service when
// the session offers one; otherwise the program's enciphered preference file, which holds
// the receiver list's passwords as well. A password is never written anywhere in the clear.
class MacTimerCredentials {
public:
    virtual ~MacTimerCredentials() = default;

    // done runs on the GUI thread, at once or later, with the stored password (none when the
    // store has no entry or could not be asked).
    virtual void read(const QString& key, std::function<void(std::optional<QString>)> done) = 0;
    virtual void write(const QString& key, const QString& password) = 0;
    // A name for messages and tests ("Secret Service", "preferences").
    virtual QString name() const = 0;

    // The store in use, chosen on first use.
    static MacTimerCredentials& store();
    // Replaces the store (tests); nullptr chooses again on the next use.
    static void setStore(std::unique_ptr<MacTimerCredentials> store);

    static std::unique_ptr<MacTimerCredentials> makePreferenceStore();
    static std::unique_ptr<MacTimerCredentials> makeSecretService();
};
