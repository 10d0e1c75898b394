#pragma once
// The "Batter Intercepts" window's logic: from each vertex of a design string
// picked in the drawing a slope runs outwards (rising at the cut gradient,
// falling at the fill gradient) until it meets a reference model; the surface
// control computes the meeting points from a batter definition file ("BDF",
// one "x,y,z" line per vertex: forward for the right-hand batter, reversed for
// the left) and lists them in the model's report ("generated pt" lines). The
// window shows them as preview polylines on layer "CAD", raises or lowers the
// design string, gives a quick volume, and turns the previews into survey
// strings of a chosen feature.
#include <functional>
#include <string>
#include <vector>

namespace vn::surface {

class SurfaceModelTools;

using Vertex = std::vector<double>; // x, y, z

// A source string with the repeated closing vertices dropped (up to three
// ends within 0.02 of the start in plan).
struct SourceString {
    std::vector<Vertex> vertices;
    bool closed = false;
};
SourceString CleanSourceString(std::vector<Vertex> vertices);

// The intercept computation's mode: 1 closed, + 2 filleted, + 6 rounded corners.
int BatterMode(bool closed, int cornerMethod);
// Writes the BDF ("x,y,z" with three decimals); false when it cannot be opened.
bool WriteBatterDefinition(const std::string& path, const std::vector<Vertex>& vertices, bool reversed);
// The intercept points of a report's "generated pt" lines.
std::vector<Vertex> ReadInterceptPoints(const std::string& reportPath);

class frmBatters {
public:
    enum class Ratio { Cut, Fill };
    static constexpr int kLevelMiddle = 16000;

    explicit frmBatters(SurfaceModelTools& tools) : tools_(tools) {}

    // Reference models and string features from the hosts; standard corners.
    void Load();
    // The entity picked while the window waits for a string.
    void NewClick(const std::string& handle);
    // Rebuilds the preview polylines of the string.
    void PreviewBatterString(const std::string& handle);
    // A gradient box's new ratio: "" when taken, else why it was refused
    // (the box keeps its text).
    std::string SetRatio(Ratio which, const std::string& text);
    // Why a ratio text cannot be taken (not wholly a number, not above 0); "" when it can.
    static std::string RatioFault(Ratio which, const std::string& text);
    // The level scroll bar moved to a position (up is smaller).
    void VScrollLevel(int position);
    // "Adjust Level": the reply of "Increase Design String Level by".
    void AdjustLevelBy(const std::string& reply);
    // "Quick Vol": the volume between design-and-batter and batter surfaces;
    // false when it could not run (one preview line is needed).
    bool QuickVolume(double& volume);
    // "&Accept" with the answer to the conversion question (Yes, No, Cancel);
    // true when the window closes.
    bool Accept(int answer);
    std::string AcceptQuestion() const;
    // Closing: the previews go unless accepted.
    void Unload();
    SurfaceModelTools& Tools() { return tools_; }

    // The controls.
    std::string txtStr;
    std::string txtCut = "1", txtFill = "1";
    bool chkLeft = true, chkRight = false, chkAutoPreview = false;
    int cboMethod = 0;                        // 0 standard, 1 filleted, 2 rounded corners
    std::vector<std::string> referenceModels; // item 0 the current project
    int cboRefModel = 0;
    std::vector<std::string> batterFeatures;
    int cboBatterFeats = 0;
    int levelPosition = kLevelMiddle, levelTag = kLevelMiddle;
    std::string lblAdjusted = "+-0";
    std::string previewLeft, previewRight;
    std::string tag; // "OK" once accepted

    // Hosts: the linked projects (item 0 the current one), the string features,
    // a linked project's model file, and the survey side of the accept.
    std::function<std::vector<std::string>()> loadReferenceModels;
    std::function<std::vector<std::string>()> loadStringFeatures;
    std::function<std::string(const std::string& project)> linkedModel;
    std::function<void(const std::string& handle, double dz)> adjustSurveyLevels;
    std::function<void(const std::string& handle, const std::string& feature)> convertPolyToSurvey;

private:
    std::string ReferenceModel();
    void DeletePreviews();
    std::string PreviewSide(const std::vector<Vertex>& vertices, bool reversed, const std::string& model,
                            int mode, double cut, double fill, bool& stop);

    SurfaceModelTools& tools_;
};

} // namespace vn::surface
