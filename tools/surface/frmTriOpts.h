#pragma once
// The "DTM Display" window's logic: the surface display part of ModelSettings
// (which model is shown, triangles, contours as major/minor lines or coloured
// level ranges, smoothing, banding, material view, flow arrows, model edges,
// the frame factor). Every accepted change is applied at once: the fields are
// written, the frame factor goes to the surface control, the drawing is
// redrawn and the contour labels rebuilt when label lines exist.
//
// Numbers typed into a box or a range cell are checked first: a refused entry
// comes back with the reason naming the box, and nothing is changed.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace vn {
struct ModelSettings;
}

namespace vn::surface {

class SurfaceModelTools;

class frmTriOpts {
public:
    enum class Box { Major, Minor, Bands, SingleDatum, FrameFactor };
    using RangeRow = std::array<std::string, 2>; // "Z Range", "Color"

    explicit frmTriOpts(SurfaceModelTools& tools) : tools_(tools) {}

    // Fills the controls from ModelSettings, then applies them.
    void Load();
    // Writes the controls to ModelSettings (not the model method nor the
    // ranges), sends the frame factor and redraws. Nothing while loading.
    void reApply(bool unused = false);
    // The mode (1 triangles, 2 contours) selects nothing: every frame shows.
    void Configure(int mode);

    // A box's new text: "" when taken (and applied), else why it was refused.
    // "Bands" also rebuilds the range table to that many rows and resets it.
    std::string SetBox(Box box, const std::string& text);
    const std::string& BoxText(Box box) const;
    static const char* BoxCaption(Box box);
    // The single datum box's keys "q" and "z": +0.1 and -0.1, applied at once.
    void NudgeSingleDatum(char key);

    // A colour label's new engine colour index (from the colour dialog).
    void SetLblCol(int& label, int index);
    // The colour dialog for a label (chooseColour); -1 keeps it.
    void coloredLblClick(int& label);
    // After lblFrom or lblTo changed: each band's colour stepped between them.
    void ReCalcRanges();

    // A range cell's new text (row from 0 over the data rows, column 0 the
    // level, 1 the colour index): "" when taken, else why it was refused.
    std::string SetRangeCell(int row, int column, const std::string& text);
    // A click on a band's colour: the dialog with the index as default; an
    // empty cell takes index 0 without a dialog.
    void ChooseBandColour(int row);
    // strRanges from the table ("level<TAB>colour" rows joined by CR).
    void RefreshRangesGrid();
    // "Reset": bands from the model's level extent (main model) or the four
    // difference bands (difference model).
    void ResetRanges();
    // The range table holds n data rows (new rows empty).
    void SetRangeRows(int n);

    // "OK": the model method from "All" / "On-Screen".
    void Accept();

    // The controls.
    bool chkTri = false, chkDelTri = false, chkCont = false, chkSmooth = false, chkBanding = false,
         chkMaterialView = false, chkFlow = false, chkIsoEdge = false;
    int HScrollSmooth = 0;  // 0..4
    int contMethod = 0;     // 1 major/minor, 2 range, 0 neither
    int showModel = 0;      // 0 DTM, 2 2nd, 3 ISO, -1 ALL
    bool optSingle = false; // else "Full Banding"
    bool optModelScreen = false;
    int lblMinorCol = 0, lblMajorCol = 0, lblTriON = 0, lblTriOFF = 0;
    int lblFrom = 249, lblTo = 1;
    std::vector<RangeRow> ranges; // the data rows
    bool enabled = true;

    // The colour dialog: the chosen engine index, -1 for none (null: none).
    std::function<int(int defaultIndex)> chooseColour;
    // 0xBBGGRR of an engine colour index (the drawing control's table).
    std::function<int(int index)> colourRgb;

private:
    int NearestIndex(int red, int green, int blue) const;
    std::string& Text(Box box);

    SurfaceModelTools& tools_;
    std::string txtMajor_, txtMinor_, txtBands_, txtSingleDatum_, txtFramefactor_;
};

// The range table from its stored text ("level<TAB>colour" rows joined by CR);
// an empty text gives one empty row.
std::vector<frmTriOpts::RangeRow> ParseRanges(const std::string& text);
std::string JoinRanges(const std::vector<frmTriOpts::RangeRow>& rows);

// The band levels of a reset over a model from zmin to zmax with n bands:
// whole levels at a power-of-two interval that spreads the span over the bands.
std::vector<double> BandLevels(double zmin, double zmax, int n);

} // namespace vn::surface
