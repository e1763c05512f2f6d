#pragma once

// The bouquet editor's tool windows and dialogs, registered with the main window.
namespace AppBouquets {
void install();
}
