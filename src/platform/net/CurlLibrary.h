#pragma once

#include <QString>

// libcurl, loaded on the first call of any curl_* function the program uses.
namespace CurlLibrary {

// Why libcurl could not be loaded; empty once it is (or before the first call).
QString loadError();

} // namespace CurlLibrary
