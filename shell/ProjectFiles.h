#pragma once
// The project operations the main window needs from the grid window (new, open
// and close of a project). The grid window implements this class when it is
// built; until then the shell's stand-in (ProjectStandIn) does the work-folder
// side of them.
#include <string>

class ProjectFiles {
public:
    virtual ~ProjectFiles() = default;
    // Opens a ".VN5" archive or another project file; false when nothing opened.
    virtual bool OpenProject(const std::string& path) = 0;
    // Closes the project (questions first); false when the user cancelled.
    virtual bool CloseSurvey(bool fullClose) = 0;
    // Closes the project and starts an empty one.
    virtual void NewSurvey() = 0;
    // A data file into the open project: a project or drawing merged, a raw
    // survey file imported.
    virtual void MergeProject(const std::string& path) = 0;
    virtual void ImportSurvey(const std::string& path) = 0;
    // Packs the project into the archive (an empty path asks for one).
    virtual void SaveVN5(const std::string& path) = 0;
};
