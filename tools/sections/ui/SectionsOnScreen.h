#pragma once
// The section keywords with their windows on screen: the sections view docked
// in the band "barSections" (made at the first section command or
// "toolsectionsfly") and the settings window "Section Settings" owned by the
// main window. Without a dock (headless) the keywords run without windows.
#include "frmSectionsView.h"
#include "frmSectionsWindow.h"
#include "tools/sections/SectionCommands.h"

#include <QPointer>
#include <QSize>

#include <functional>
#include <utility>
#include <vector>

class QDockWidget;
class QWidget;

namespace vn::sections {

// Docks the pane in the main window's band "barSections"; its dock.
using DockSectionsPane = std::function<QDockWidget*(QWidget& pane)>;
// Runs a command line as typed (the pane's buttons that change the drawing).
using RunCommandLine = std::function<void(const std::string& line)>;

class SectionsOnScreen final : public SectionPanes {
public:
    SectionsOnScreen(DockSectionsPane dock, QWidget* owner, SectionFileChooser fileDialog,
                     RunCommandLine runCommand = {})
        : dock_(std::move(dock)), owner_(owner), fileDialog_(std::move(fileDialog)),
          runCommand_(std::move(runCommand)) {}
    void Attach(std::shared_ptr<SectionViewButtons> buttons) { buttons_ = std::move(buttons); }

    void ShowPane() override;
    bool TogglePane() override;
    void HidePane() override;
    void ShowSettings() override;
    void HideSettings() override;
    void Refresh() override;
    void SetFlyCaption(const std::string& caption) override;
    void DoEvents() override;
    void WaitSeconds(double seconds) override;
    void ShowSectionsToggle(bool crossSections) override;
    SectionFileChooser FileDialog() override { return fileDialog_; }

    frmSectionsView* Pane() const { return pane_.data(); }
    frmSectionsWindow* Settings() const { return settings_.data(); }

private:
    void MakePane();
    void Widen();
    void RememberRoom();
    void GiveRoomBack();
    DockSectionsPane dock_;
    QWidget* owner_;
    SectionFileChooser fileDialog_;
    RunCommandLine runCommand_;
    std::shared_ptr<SectionViewButtons> buttons_;
    QPointer<frmSectionsView> pane_;
    QPointer<QDockWidget> band_;
    QPointer<frmSectionsWindow> settings_;
    // The bottom area's other docks and their sizes before the band showed.
    std::vector<std::pair<QPointer<QDockWidget>, QSize>> room_;
};

// Registers the section keywords; with a dock the windows are shown on screen
// and the outputs are saved through the program's save dialog (fileDialog,
// whose chosen filter is the format); the pane's "Add To Plan" and "Close"
// run their keywords through runCommand. Returns the view's buttons, which
// hold the sections window.
std::shared_ptr<SectionViewButtons> RegisterSectionCommands(CommandKeywordTable& table, CADctrl& cad,
                                                            DockSectionsPane dock, QWidget* owner,
                                                            SectionFileChooser fileDialog,
                                                            RunCommandLine runCommand = {});

} // namespace vn::sections
