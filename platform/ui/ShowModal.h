#pragma once

#include <functional>

class Form;

// Shows a window modally; when it closes, the callback receives its modal result (mrOk = 1).
// The callback runs through the handler guard, like a button handler. Returns at once: the
// rest of the caller's work belongs in the callback.
void showModal(Form *form, std::function<void(int modalResult)> onClose);
