// The settings window's buttons that close the sections or the window, and
// the hidden cross-section toggle.
#include "SectionErrors.h"
#include "core/VnError.h"
#include "frmSections.h"

namespace vn::sections {

void frmSections::btnOK_Click() {
    GuardedEvent("btnOK_Click", [&] {
        navigation.bFlying = false;
        CleanUp();
        if (services_.hideSectionsPane) services_.hideSectionsPane();
        if (services_.redrawProject) services_.redrawProject();
    });
}

void frmSections::btnClose_Click() {
    if (services_.hideSettingsWindow) services_.hideSettingsWindow();
}

void frmSections::chkShowChainages_Click() {
    GuardedEvent("chkShowChainages_Click", [&] {
        settings.iSectionMode = controls.chkShowChainages ? 1 : 0;
        redoSection();
    });
}

} // namespace vn::sections
