#pragma once
// The pole-and-line survey export: the poles of the project's "LINE" feature
// and every other surveyed point attached to the span it lies in, written as the
// fixed-column text of the Dwy line-design system (records by clsOptimal).
// Chainage and offset come from the road editor's horizontal alignment, built
// from the first "LINE" string when none is loaded.
//
// The window's table is kept here as rows in table order: poles (level 0) each
// followed by the details of the span that begins at it (level 1). The window
// (ui/frmOptimalView) shows the table and the text and passes the ticks back.
#include <functional>
#include <string>
#include <vector>

class frmGrids;

namespace vn::exchange {

class clsOptimal;

// What the export needs of the road editor (wired by the composition root).
struct OptimalRoad {
    // True when a horizontal alignment is loaded.
    std::function<bool()> isHzLoaded;
    // Chainage and offset of a point (offset positive to the right); with
    // extendEnds a point beyond the ends is projected on the end tangents.
    std::function<bool(double x, double y, double& c, double& o, bool extendEnds)> chainageOffset;
    // Builds the alignment from the polyline with that CAD handle.
    std::function<bool(const std::string& handle)> generateFromPolyline;
};

struct OptimalRow {
    int level = 0;        // 0 a pole, 1 a detail point of the pole's span
    std::string id;       // "PT"
    bool use = true;      // "Use"
    int rawRow = 0;       // "RAW"
    std::string xyz;      // "XYZ"
    std::string chainage; // "CH", 3 decimals
    std::string offset;   // "OFF", 3 decimals, positive to the left
    std::string attribs;  // "ATTRIBS" (details only)
    std::string code;     // "CODE"
};

class frmOptimal {
public:
    frmOptimal(frmGrids& grids, OptimalRoad road);

    std::vector<OptimalRow> grd;
    std::string txt;
    bool loaded = false;

    // Builds the alignment when none is loaded, loads the table and, when it
    // holds any row, creates the text.
    void Form_Load();
    void btnLoad_Click();
    // Throws std::invalid_argument when a point id or a code list cannot be read.
    void btnCreateOptimal_Click();
    // Writes the text to a file (an empty name asks for one); false when nothing was written.
    // With no alignment or no pole loaded it is refused (vn::CommandRefused), the file untouched.
    bool btnSave_Click(std::string file);

    void AppendTextLine(const std::string& text) { txt += text + "\r\n"; }
    // The row a point at that chainage is attached after, or -1 when it lies
    // before the first row or at or beyond the last row's chainage.
    int FindRowBeforeChainage(double chainage) const;
    void WriteOptimalHeader();
    void FillRecordFromRow(clsOptimal& record, int row) const;
    // The span block of pole row `row` numbered i; nothing for the last pole.
    void WriteSpanHeader(int row, int i);

    // The tick of a row (a cell change of "Use").
    void SetUse(int row, bool use) { grd.at(row).use = use; }
    // Italics: a row not ticked, or a detail of a pole not ticked.
    bool IsItalic(int row) const;

private:
    void loadPoles();
    void loadDetails();
    int poleOf(int row) const;
    int nextPole(int row) const;
    std::string surveyDate() const;

    frmGrids& grids_;
    OptimalRoad road_;
};

} // namespace vn::exchange
