#pragma once
// The project operations until the grid window takes them over: the work-folder
// side of new, open, save and close. Opening a ".VN5" unpacks it into the work
// folder and makes it the current project; saving packs the work folder into
// the archive (a temporary file renamed over the old one); closing asks to
// save a changed drawing and empties the work folder. The survey grids, imports and merges are not here:
// they report that they are not available.
#include "ProjectFiles.h"

class frmAlpha;

class ProjectStandIn final : public ProjectFiles {
public:
    explicit ProjectStandIn(frmAlpha& alpha) : alpha_(alpha) {}
    bool OpenProject(const std::string& requested) override;
    bool CloseSurvey(bool fullClose) override;
    void NewSurvey() override;
    void MergeProject(const std::string& path) override;
    void ImportSurvey(const std::string& path) override;
    void SaveVN5(const std::string& requested) override;

private:
    bool SaveQuestion();
    frmAlpha& alpha_;
};
