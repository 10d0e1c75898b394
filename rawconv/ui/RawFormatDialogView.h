// The format chooser as a window. Kept free of Qt types so the logic can include it.
#pragma once

namespace rawconv {

class RawFormatDialog;

// Shows the dialog modally and leaves it confirmed or cancelled. False, and nothing
// shown, when the process has no QApplication or no screen.
bool ShowRawFormatDialogView(RawFormatDialog& dialog);

} // namespace rawconv
