#pragma once
// The main window's pop-up lists at the cursor (a feature, a field code, an
// entry of any comma list). Headless the next answer ("Menu") names the entry
// or its number.
#include <functional>
#include <string>

class QWidget;
class frmLib;

namespace vn::shell {

// The chosen entry of the comma list; "" when dismissed, or when the list is
// empty ("No Matches"). An answer that is not in the list refuses the command
// (vn::CommandRefused) naming it: its failure line says why where there is a
// feedback line to tell it on (tell), else a message box does.
std::string ChooseFromPopup(const std::string& commaList, const std::string& question, QWidget* window,
                            const std::function<void(const std::string& line)>& tell);

// The library's features of the types (GetFeatureList: -1 every type) as a pop-up.
std::string SelectFeature(frmLib& library, int types, QWidget* window,
                          const std::function<void(const std::string& line)>& tell);

} // namespace vn::shell
