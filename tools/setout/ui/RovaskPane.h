#pragma once
// The room setting-out wizard's pane ("Rovask Room Setout"): one frame per
// step, the "Next" button and the instructions always shown. Buttons call the
// wizard's handlers and show its state again; ticks in the corner and floor
// grids refit; rows outside the tolerance are red.
#include <QWidget>

namespace vn::setout {

class frmRovask;

QWidget* MakeRovaskPane(frmRovask& pane, QWidget* parent);
// Shows the wizard's present state (step, grids, lists) again.
void RefreshRovaskPane(QWidget* view);

} // namespace vn::setout
