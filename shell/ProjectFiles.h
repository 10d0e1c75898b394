#pragma once
// The project operations the main window runs: new, open, save, close,
// revert, rescue, autosave, the temporary save of tools and the drawing
// exports. ProjectLifecycle implements them.
#include <string>

class ProjectFiles {
public:
    virtual ~ProjectFiles() = default;
    // Opens a ".VN5" archive or another project file; false when nothing opened.
    virtual bool OpenProject(const std::string& path) = 0;
    // Closes the project (questions first); false when the user cancelled.
    virtual bool CloseSurvey(bool fullClose) = 0;
    // Closes the project and starts an empty one; false when the user cancelled.
    virtual bool NewSurvey() = 0;
    // A data file into the open project: a project or drawing merged, a raw
    // survey file imported.
    virtual void MergeProject(const std::string& path) = 0;
    virtual void ImportSurvey(const std::string& path) = 0;
    // Packs the project into the archive (an empty path asks for one), which
    // becomes the project's name and counts it saved; a drawing or picture
    // extension exports the drawing instead. False when nothing was written
    // (refused, failed or cancelled).
    virtual bool SaveVN5(const std::string& path) = 0;
    // The same written as a copy (a support e-mail, an elevation, a title
    // block): the open project keeps its name, its recent-file entry and its
    // unsaved changes.
    virtual bool SaveCopy(const std::string& path) = 0;
    // Back to the last autosave or full save (commands counted since the last autosave).
    virtual void RevertProject(int commandsSinceAutoSave) = 0;
    // Opens the rescue archive an autosave left.
    virtual void RescueProject() = 0;
    // Packs the work folder into the rescue archive ("1") or the undo archive.
    virtual void AutoSave(const std::string& which) = 0;
    // 1 keeps the raw grid and drawing aside, -1 brings them back.
    virtual void TempSave(int mode) = 0;
    // The drawing exports; an empty path asks for one.
    virtual void SaveDWG(const std::string& path) = 0;
    virtual void SaveDGN(const std::string& path) = 0;
    virtual void SaveJPG(const std::string& path) = 0;
};
