#pragma once

// The picon editor and its preview as tool windows, tied to the bouquet editor.
namespace AppPicons {
void install();
}
