#pragma once
// The project's life: new, open, save, close, revert, rescue, autosave and the
// temporary save of tools. While a project is open its state lives in the work
// folder and in the controls that show it (the survey grids, the drawing and
// the feature library); these operations move it between them, the work folder
// and the ".VN5" archive. Every replacement of the user's work happens only
// after the new content was read whole: an archive or drawing that cannot be
// read leaves the open project as it was and says which file and member failed.
// The save question of the project being closed comes first, before the file
// to open is read: a "Yes" that saves to that very file is what opens.
#include "ProjectFiles.h"
#include "core/ProjectArchive.h"
#include "platform/grid/Grid.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class frmAlpha;
class frmGrids;
namespace cadengine {
class Document;
}

class ProjectLifecycle final : public ProjectFiles {
public:
    ProjectLifecycle(frmAlpha& alpha, frmGrids& grids);

    // A project archive, a drawing (".DXF", ".VDF", ".DGN"; ".DWG" refused
    // naming the format), or a kind word ("SYMBOLS", "LINESTYLES",
    // "TITLEBLOCKS", "DWG", "DGN") or "" that asks for the file. Error 1593.
    bool OpenProject(const std::string& requested) override;
    bool CloseSurvey(bool fullClose) override;
    bool NewSurvey() override;
    void MergeProject(const std::string& path) override;
    void ImportSurvey(const std::string& path) override;
    bool SaveVN5(const std::string& requested) override;
    bool SaveCopy(const std::string& requested) override;
    void RevertProject(int commandsSinceAutoSave) override;
    void RescueProject() override;
    void AutoSave(const std::string& which) override;
    void TempSave(int mode) override;
    void SaveDWG(const std::string& path) override;
    void SaveDGN(const std::string& path) override;
    void SaveJPG(const std::string& path) override;

    // Unpacks the archive into the work folder and loads it. Error 1636.
    bool OpenVN5(const std::string& requested);
    void RevertOpenVN5(const std::string& archive);
    // The grids, drawing, library copy and settings into the work folder. Error 1631.
    void SaveDataDown();
    void UpdateProjectName(const std::string& path, bool force);

    // True while an autosave runs.
    bool bAutoSaving = false;
    // After the drawing was replaced (new or opened): the control's re-init.
    std::function<void()> drawingReplaced;
    // After an operation that dropped the drawing's undo journal (an export
    // purges blocks and sets the drawing aside): the command undo list follows.
    std::function<void()> undoHistoryLost;
    // Saves the drawing as a JPEG picture with its world file; false with the reason.
    std::function<bool(const std::string& path, std::string& error)> savePicture;
    // The layer the user draws on (the layer box's choice), which an exported
    // drawing names as its current layer. Optional.
    std::function<std::string()> currentLayer;
    // After a project or drawing was opened (its files in the work folder).
    std::function<void()> projectOpened;
    // After the project was closed (its work folder emptied): the windows that
    // show its data close or clear. Optional.
    std::function<void()> projectClosed;
    // The import command sequence, for raw survey files opened here (into a
    // new project) or taken from the recent data files (asking as "import" does).
    std::function<void(const std::string& path, bool asNewProject)> importSurvey;
    // Puts the raw grid on screen in the view a project stores (no station or
    // coordinates view, grouped) and gives back what restores the screen's
    // view. Optional: without a screen the grid is in its stored view.
    std::function<std::function<void()>()> showStoredRawView;
    // The export dialog of drawings (with its options); "" when cancelled.
    std::function<std::string(const std::string& filter)> selectDrawingExport;

private:
    void SaveRawGrid();
    void SaveProjectDrawing();
    // opening: the file about to be opened in the project's place, if any.
    bool ConfirmClose(const std::string& opening = {});
    bool HoldsData();
    std::string NameToSaveUnder();
    std::string SaveTarget(const std::string& requested);
    bool ConfirmReplace(const std::string& path);
    void DiscardWorkFolder(bool fullClose);
    void ReleaseProject(bool fullClose);
    void StartNewProject(bool keepDrawing);
    bool OpenDrawingProject(const std::string& path);
    bool OpenUserFile(const std::string& path, const std::function<bool()>& open);
    bool ImportUserFile(const std::string& path);
    bool OpenArchive(const std::string& path);
    void LoadDataUP(const std::string& folder);
    void FinishOpen(const std::string& path);
    bool SaveProject(const std::string& requested, bool asProject);
    void PackWorkFolder(const std::string& archive, VN5::Packing packing = VN5::Packing::Smallest);
    bool ExportDrawing(const std::string& path, const std::string& confirmed);
    bool RefuseForeignDrawing(std::string& path);
    void ApplyPrintScale();
    void RefreshGrids();
    void LoadLibraryCopy();
    cadengine::Document& Drawing();

    frmAlpha& alpha_;
    frmGrids& grids_;
    // True while a revert replaces the project by its own saved state.
    bool reverting_ = false;
    std::string tempSavedProject_;
    // The survey tables a temporary save keeps beside the raw grid: the feature
    // tree and the two depends tables, which a reprocess in between rewrites.
    std::vector<vn::grid::Grid> tempSavedSurvey_;
    // The surface model's numbers of the raw rows kept aside (nullopt: none).
    std::optional<std::string> tempSavedModelNumbers_;
};

// A name typed without an extension takes the one of the filter the user chose
// (filter "Name (*.a)|*.a|Other (*.b)|*.b", filterIndex from 1); a name with an
// extension, or a filter with none ("*.*"), leaves the path as it is.
std::string WithFilterExtension(const std::string& path, const std::string& filter, int filterIndex);
