#pragma once

// The Bigger / Smaller text-size items for a control that answers them: with the Option key
// held, Bigger turns into Default Size (no shortcut) and Smaller is hidden.
namespace TextSizeMenu {
void update();
} // namespace TextSizeMenu
