#pragma once
#include <QString>

// The one place that puts a receiver login into an address ("scheme://user:password@host..."),
// and the one that takes it out again wherever an address is shown, logged, copied or saved.
namespace BoxAddress {

// "user:password@" with both parts percent-encoded, so that a ":" or "@" in a password
// cannot change which host the address names. Empty parts give ":@".
QString loginPart(const QString& user, const QString& password);

// scheme + login + rest: withLogin("http://", "root", "pw", "box:80/file?file=") gives
// "http://root:pw@box:80/file?file=".
QString withLogin(const QString& scheme, const QString& user, const QString& password, const QString& rest);

// Puts the login behind the first occurrence of scheme ("http://") in address; the
// address is returned unchanged when it holds no such scheme.
QString insertLogin(const QString& address, const QString& scheme, const QString& user,
                    const QString& password);

// Removes every "user:password@" that follows a "scheme://" in text (addresses inside
// command lines and log lines included).
QString stripLogin(const QString& text);

// Whether text holds an address with a login: "user:password@" (or a user alone) after a
// "scheme://", also where its ":" is written "%3A" as a bouquet file writes it, or a query
// parameter that carries one ("username=", "password=", "token=", "access_token=", "api_key="
// and the like), also where its "&" is written "&amp;" as a web page writes it. A login written
// into an address's path ("/live/user/password/1.ts") looks like any path and is not seen: a file
// that must stay private whatever its addresses hold does not ask here.
bool holdsLogin(const QString& text);

} // namespace BoxAddress
