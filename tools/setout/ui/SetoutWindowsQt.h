#pragma once
// The setting-out windows on screen and the keywords' registration with them:
// "Setout Order" (the list, its options and the route drawn over a plan of the
// points) and "As Built Comparison" (sources, options and the result table).
// Without an owner window (headless) no window is made.
#include "core/CommandKeywordTable.h"
#include "exchange/ui/GridPrinting.h"
#include "tools/setout/SetoutCommands.h"

#include <QDialog>

class CADctrl;
class CadViewsPort;
class QWidget;

namespace vn::setout {

class frmSetoutOrder;
class frmAsBuilt;

// The setting-out order window; Refresh shows the list's present state.
QDialog* MakeSetoutOrderView(frmSetoutOrder& window, QWidget* owner);
// A click on a result cell centres the view on its point (views null: it does not).
QDialog* MakeAsBuiltView(frmAsBuilt& window, QWidget* owner, CadViewsPort* views = nullptr);
// The as-built results table as printed: its two title rows on every page,
// landscape, the hidden columns left out.
exchange::GridPrintJob AsBuiltPrintJob(const frmAsBuilt& window, const std::string& documentName);
// Shows a window's current contents again (after keywords changed them).
void RefreshView(QDialog* view);

// selectFeature: the main window's feature pop-up for the room setting-out
// pane's code box (null: none); planText: the as-built table's texts for the
// plan in the report window (null: the command feedback). Returns what closes
// the order window with the project.
std::function<void()> RegisterSetoutCommands(CommandKeywordTable& table, CADctrl& cad, QWidget* owner,
                                             compute::frmExternalCoords* externalCoords = nullptr,
                                             std::function<std::string()> selectFeature = {},
                                             PlanTextFunction planText = {},
                                             cad::AfterDrawOverlays* overlays = nullptr,
                                             SetoutShellHooks hooks = {});

} // namespace vn::setout
