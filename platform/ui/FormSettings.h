#pragma once
// Keeping a window's state in a settings file: its placement (section named
// after the window; STATE 0 normal, 1 minimised, 2 maximised; LEFT, TOP, WIDTH,
// HEIGHT in twips, 15 to the pixel, written only while the state is normal) and
// the values of its controls, found by the prefix of their object names:
//   "chk" check box   OPTION <name> = 0 clear, 1 ticked, 2 grey
//   "txt" text box    OPTION <name> = the text
//   "cbo" combo box   OPTION <name> = index of the selected item, -1 for none
//   "opt" option      OPTION <name> = "True" or "False"
//   "gtxt<section>_<key>" text box: the section is the part before the first "_"
//   without its first four characters, the key the part up to the second "_".
// An empty settings file name is the default settings file.
#include <QWidget>
#include <string>

namespace INIutils {

inline constexpr int kTwipsPerPixel = 15;

void SaveFormPosition(const QWidget& window, const std::string& section, const std::string& file);
// Restores what SaveFormPosition kept under the window's object name; a window
// that would lie off every screen is pulled back onto them. Errors are ignored.
void LoadFormPosition(QWidget& window, const std::string& file);
// False when the window lies wholly outside the rectangle covering all screens.
bool IsOnScreen(const QWidget& window);
// Moves the window to the top-left corner of that rectangle, shrunk to fit it.
void FitToScreen(QWidget& window);

// A prefixed control that has no such value raises error 438 to the caller.
void SaveFormControls(const QWidget& window, const std::string& file);
// Missing keys clear text boxes and check boxes and select a combo's first item;
// every error is ignored, control by control.
void LoadFormControls(QWidget& window, const std::string& file);

} // namespace INIutils
