// The raw grid's columns, rows and cells, FieldOrder, and the group rows of the
// feature tree that the raw grid's operations need.
#include <stdexcept>

#include "AttributeLine.h"
#include "DocumentViewer.h"
#include "LibraryChoices.h"
#include "core/AppGlobals.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/hosts/ShellServices.h"
#include "frmGrids.h"
#include "frmLib.h"
#include "modMyGetFeature.h"

using vn::grid::CellSetting;
using vn::grid::GridValue;

// Column indexes shared by the code that reads the grids, -1 for a column the grid lacks. They are
// a snapshot: after columns are added or removed, SetFieldOrder must run before they are used
// again.
FieldOrderRecord FieldOrder;

namespace {

struct FeatureColumn {
    const char* key;
    const char* header;
    bool hidden;
};
// The feature grid's columns; the last three have no key.
constexpr FeatureColumn kFeatureColumns[] = {
    {"ID", "ID", false},
    {"Handle", "Handle", true},
    {"Raw", "Raw", true},
    {"Model", "Model", false},
    {"Curve", "Curve", false},
    {"Method", "Method", false},
    {"Attribute", "Attribute", false},
};
constexpr int kFeatureGridColumns = 10;

int fcolOf(const OrlithGrid& gridFeat, const std::string& key) {
    return vn::Guarded("fcol", 1506, [&] { return gridFeat.Columns().Index(key); });
}

} // namespace

// The feature grid's columns come first, since NewGrids only cuts that grid's rows and relies on
// its keyed columns when it fills FieldOrder.
frmGrids::frmGrids(frmLib& library) : lib_(library), viewer_(&SystemDocumentViewer()) {
    SetUpFeatureGrid();
    NewGrids();
}

// Null puts the desktop viewer back, so viewer_ is never null.
void frmGrids::SetViewer(DocumentViewer* viewer) {
    viewer_ = viewer ? viewer : &SystemDocumentViewer();
}

void frmGrids::SetUpFeatureGrid() {
    vn::grid::Grid& g = gridFeat.VSFlexgrid();
    g.SetCols(kFeatureGridColumns);
    // The fixed header needs a row to exist. Only a grid without rows is given one, so a filled
    // grid keeps its contents when its columns are set up again.
    if (g.Rows() == 0) g.SetRows(1);
    g.SetFixedRows(1);
    for (int col = 0; col < static_cast<int>(std::size(kFeatureColumns)); ++col) {
        g.Columns().SetKey(col, kFeatureColumns[col].key);
        g.SetTextMatrix(0, col, kFeatureColumns[col].header);
        g.Columns().SetHidden(col, kFeatureColumns[col].hidden);
    }
    // These look-ups go by key, so they must follow the loop that sets the keys.
    g.Columns().SetComboList(fcol("Model"), LibraryChoices::GetFeatureDTMOptions());
    g.Columns().SetComboList(fcol("Curve"), LibraryChoices::GetFeatureCurveOptions());
    g.Columns().SetComboList(fcol("Method"), LibraryChoices::GetFeatureMethodOptions());
    SetFieldorder();
}

// Cutting the raw grid to one row and one column drops the old survey along with its columns;
// column 0, the kind column, stays. The standard columns are then appended as PtID 1, Code 2 and
// XYZ 3, without observations or attributes. The feature grid loses its rows but keeps its
// columns, keys and lists.
void frmGrids::NewGrids() {
    vn::grid::Grid& raw = gridRAW.VSFlexgrid();
    raw.SetRows(1);
    raw.SetCols(1);
    raw.SetFixedRows(1);
    raw.SetSetting(vn::grid::GridSetting::SelectionMode, vn::grid::SelectionListBox);
    gridFeat.VSFlexgrid().SetRows(1);
    SetFieldorder();
    VerifyStandardRAWCols(false, false);
}

// ---- Columns and FieldOrder ------------------------------------------------

int frmGrids::rcol(const std::string& key, bool createNew) {
    return RawRows::Column(gridRAW, gridFeat, key, createNew);
}

// With createNew false a missing key gives -1 and the grid is left alone. With true the column is
// appended at the right, so the indexes of the existing columns stay valid. It gets its key but no
// header text, unlike the columns VerifyStandardRAWCols adds.
int RawRows::Column(OrlithGrid& gridRAW, const OrlithGrid& gridFeat, const std::string& key, bool createNew) {
    return vn::Guarded("rcol", 1508, [&] {
        int col = gridRAW.Columns().Index(key);
        if (col >= 0 || !createNew) return col;
        col = gridRAW.Cols();
        gridRAW.SetCols(col + 1);
        gridRAW.Columns().SetKey(col, key);
        // The new key may be one FieldOrder follows, such as "72", whose field would otherwise
        // stay at -1 although the column now exists.
        SetFieldOrder(gridRAW, gridFeat);
        return col;
    });
}

int frmGrids::fcol(const std::string& key) const {
    return fcolOf(gridFeat, key);
}

void frmGrids::SetFieldorder() {
    RawRows::SetFieldOrder(gridRAW, gridFeat);
}

void RawRows::SetFieldOrder(const OrlithGrid& gridRAW, const OrlithGrid& gridFeat) {
    vn::Guarded("SetFieldorder", 1523, [&] {
        FieldOrderRecord& f = FieldOrder;
        struct RawField {
            std::int32_t* field;
            const char* key;
        };
        // The keys are the raw grid's column labels. RawX takes "38" and RawY "37", so the order
        // of the labels is not the order of x and y; keep the pairs as they are.
        const RawField raw[] = {
            {&f.RawCode, "4"},    {&f.RawPtID, "5"},     {&f.RawHeight, "6"},   {&f.RawHa, "7"},
            {&f.RawVa, "8"},      {&f.RawSd, "9"},       {&f.RawX, "38"},       {&f.RawY, "37"},
            {&f.RawZ, "39"},      {&f.RawDim1, "91"},    {&f.RawDim2, "92"},    {&f.RawDim3, "93"},
            {&f.RawAttrib, "99"}, {&f.RawXYZ, "373839"}, {&f.RawHAplus, "HA+"}, {&f.RawADJIO, "72"},
            {&f.RawADJLR, "73"},  {&f.RawExtra, "0"},
        };
        // A key without a column stores -1, which also clears an index left from an earlier column
        // layout.
        for (const RawField& r : raw) *r.field = gridRAW.Columns().Index(r.key);
        f.FeatID = fcolOf(gridFeat, "ID");
        f.FeatRaw = fcolOf(gridFeat, "Raw");
        f.FeatHandle = fcolOf(gridFeat, "Handle");
        f.FeatModel = fcolOf(gridFeat, "Model");
        f.FeatModel2 = fcolOf(gridFeat, "Model");
        f.FeatCurve = fcolOf(gridFeat, "Curve");
        f.FeatMethod = fcolOf(gridFeat, "Method");
        f.FeatAttribute = fcolOf(gridFeat, "Attribute");
    });
}

// Only missing columns are appended and present ones keep their place and contents, so repeated
// calls add nothing more.
void frmGrids::VerifyStandardRAWCols(bool addObservations, bool addAttributes) {
    vn::Guarded("VerifyStandardRAWCols", 1651, [&] {
        // Appends without refreshing FieldOrder; each batch of appends below is followed by one
        // SetFieldorder instead.
        auto append = [&](const char* key, const char* header) {
            int col = gridRAW.Cols();
            gridRAW.SetCols(col + 1);
            gridRAW.Columns().SetKey(col, key);
            gridRAW.SetTextMatrix(0, col, header);
            return col;
        };
        if (gridRAW.Columns().Index("5") < 0) append("5", "PtID");
        if (gridRAW.Columns().Index("4") < 0) append("4", "Code");
        if (gridRAW.Columns().Index("373839") < 0) append("373839", "XYZ");
        // The tests below read FieldOrder rather than the grid, so it must be up to date before
        // them.
        SetFieldorder();
        // The three observation columns are added as one set, and the absence of Ha alone decides
        // it.
        if (addObservations && FieldOrder.RawHa == -1) {
            append("7", "Ha");
            append("8", "Va");
            append("9", "Sd");
            SetFieldorder();
        }
        if (addAttributes && FieldOrder.RawAttrib == -1) {
            append("99", "Attrib");
            SetFieldorder();
        }
    });
}

// ---- Row tests and carried values ---------------------------------------------

bool RawRows::IsShot(const OrlithGrid& raw, int row, bool includeDeleted) {
    // A shot needs both outline level 0 and an empty kind cell; group rows such as "DATA" fail on
    // either.
    if (raw.RowOutlineLevel(row) != 0 || !raw.VSFlexgrid().TextView(row, 0).empty()) return false;
    if (includeDeleted) return true;
    // Null properties mean the cell has no formatting of its own, so the row is not italic and
    // counts as not deleted.
    const vn::grid::CellProps* props = raw.VSFlexgrid().CellPropsAt(row, 0);
    return !(props && props->italic);
}

bool frmGrids::isRAWaXYZrowIncDeletedRows(int row) const {
    return vn::Guarded("isRAWaXYZrowIncDeletedRows", 1517,
                       [&] { return RawRows::IsShot(gridRAW, row, true); });
}

bool frmGrids::isRAWaXYZrow(int row) const {
    return vn::Guarded("isRAWaXYZrow", 1517, [&] { return RawRows::IsShot(gridRAW, row, false); });
}

// A value entered once holds for the rows below it until another is entered: with a code in row 5
// and blanks in rows 6 and 7, asking for row 7 gives row 5's code. The search starts at the row
// itself, passes over rows of any kind and stops before the header. Nothing found gives an empty
// text.
std::string frmGrids::GetLastValidRAWentry(int row, int col) const {
    return vn::Guarded("GetLastValidRAWentry", 1644, [&] {
        for (int r = row; r >= 1; --r) {
            std::string_view text = gridRAW.VSFlexgrid().TextView(r, col);
            if (!text.empty()) return std::string(text);
        }
        return std::string();
    });
}

std::string frmGrids::GetRawFieldCodebyRow(int& row) const {
    return vn::Guarded("GetRawFieldCodebyRow", 1642, [&] {
        // -1 asks for the grid's current row. As row is a reference, the caller gets back the row
        // that was used.
        if (row == -1) row = gridRAW.Row();
        return GetLastValidRAWentry(row, rawCol("4"));
    });
}

std::string frmGrids::GetRawTHbyRow(int& row) const {
    return vn::Guarded("GetRawTHbyRow", 1641, [&] {
        if (row == -1) row = gridRAW.Row();
        return GetLastValidRAWentry(row, rawCol("6"));
    });
}

// A blank height carries the verdict of the shot before, so callers must go through the shots in
// order and pass each result on. The sign is ignored and the limit itself is excluded: "99" and
// "-99" give true, "98" gives false.
bool frmGrids::isNoLevelHeight(const std::string& heightText, bool previousVerdict) {
    if (heightText.empty()) return previousVerdict;
    return std::abs(vb::Val(heightText)) > 98;
}

// ---- Row writers ------------------------------------------------------------------

int RawRows::AddShot(OrlithGrid& gridRAW, const std::string& code, const Qivutils::pt3d& point,
                     std::string& pointId) {
    return vn::Guarded("AddRawXYZ", 1652, [&] {
        // The columns are looked up and not created, so the standard raw columns must be there
        // before a shot is added.
        int xyzCol = gridRAW.Columns().Index("373839"), idCol = gridRAW.Columns().Index("5"),
            codeCol = gridRAW.Columns().Index("4");
        // A grid with only its header first gets a "DATA" row at level 1, so that the shot has a
        // group row above it.
        if (gridRAW.Rows() == 1) {
            gridRAW.AddItem(kKindData);
            gridRAW.SetRowOutlineLevel(1, 1);
            gridRAW.SetIsSubTotal(1, true);
        }
        // pointId is also an output: the caller gets back the id written. A blank one becomes the
        // row count less the header, so the first shot, after the "DATA" row, makes 2 - 1 = "1".
        // Group rows count too, so this is not a count of shots. A number below 1 becomes "1", and
        // other ids are kept.
        if (pointId.empty()) {
            pointId = std::to_string(gridRAW.Rows() - 1);
        } else if (auto number = vb::ParseNumber(pointId); number && *number < 1) {
            pointId = "1";
        }
        int row = gridRAW.Rows();
        // The empty text leaves the kind cell blank, which IsShot needs to take the row for a
        // shot.
        gridRAW.AddItem("");
        gridRAW.SetTextMatrix(row, idCol, pointId);
        gridRAW.SetTextMatrix(row, xyzCol, Qivutils::Pt3DToCSV(point));
        gridRAW.SetTextMatrix(row, codeCol, code);
        return row;
    });
}

// Copies text only; outline level, row data and formatting of the target stay. The columns before
// firstColumn keep the target's own text: 3 spares ID, Handle and Raw and copies from Model on.
void frmGrids::CopyRow(int fromRow, int toRow, int firstColumn) {
    vn::Guarded("CopyRow", 1657, [&] {
        for (int col = firstColumn; col < gridFeat.Cols(); ++col)
            gridFeat.SetTextMatrix(toRow, col, gridFeat.TextMatrix(fromRow, col));
    });
}

// ---- Cell data and small text operations -------------------------------------------

void frmGrids::AddCellData(OrlithGrid& grid, int row, int col, const std::string& key,
                           const std::string& value) {
    // Entries are appended and never replaced, so adding a key twice leaves both in the cell. The
    // closing space parts an entry from the next: "A:1 " followed by key B with value 2 becomes
    // "A:1 B:2 ".
    vn::Guarded("AddCellData", 1534, [&] {
        std::string data = grid.Cell(CellSetting::Data, row, col).Text();
        grid.SetCell(CellSetting::Data, row, col, row, col, GridValue(data + key + ":" + value + " "));
    });
}

std::string frmGrids::ExtractCellData(OrlithGrid& grid, int row, int col, const std::string& request) const {
    return vn::Guarded("ExtractCellData", 1535, [&] {
        // ExtractAttribute works on a copy, so the caller's request stays unchanged.
        std::string key = request;
        return AttributeLine::ExtractAttribute(key, grid.Cell(CellSetting::Data, row, col).Text());
    });
}

bool frmGrids::IsLastSibling(int featureRow) {
    return !gridFeat.getNode(featureRow).getNode(vn::grid::NodeNextSibling).has_value();
}

// ---- Group rows of the feature tree ----------------------------------------------

std::optional<OrlithNode> FeatureRows::Find(OrlithGrid& grid, const std::string& text) {
    // The whole text of column 0 must match, case included, and the first match wins. A group is
    // therefore found by "Tree Features", not by "Tree".
    return vn::Guarded("FindNode", 1512, [&]() -> std::optional<OrlithNode> {
        for (int row = 0; row < grid.Rows(); ++row)
            if (grid.VSFlexgrid().TextView(row, 0) == text) return grid.getNode(row);
        return std::nullopt;
    });
}

// The group goes to the end of the tree, and no search for an existing one is made: a second call
// with the same name adds a second group, so callers should try Find first.
OrlithNode FeatureRows::NewGroup(OrlithGrid& gridFeat, const std::string& featureName) {
    return vn::Guarded("CreateNewParentFeature", 1513, [&] {
        int row = gridFeat.Rows();
        gridFeat.AddItem("");
        gridFeat.SetTextMatrix(row, 0, featureName + " Features");
        gridFeat.SetRowOutlineLevel(row, 1);
        gridFeat.SetIsSubTotal(row, true);
        // The row data holds the bare name, without the ending shown in column 0.
        gridFeat.SetRowData(row, GridValue(featureName));
        gridFeat.SetMergeRow(row, true);
        return gridFeat.getNode(row);
    });
}

bool frmGrids::hasKind(const char* kind) const {
    return RawRows::HasKind(gridRAW, kind);
}

// Stops at the first row whose kind cell equals the text exactly.
bool RawRows::HasKind(const OrlithGrid& raw, const char* kind) {
    for (int row = 0; row < raw.Rows(); ++row)
        if (raw.VSFlexgrid().TextView(row, 0) == kind) return true;
    return false;
}

void frmGrids::feedback(const std::string& text) {
    // Without a shell the text is dropped, so operations on the grids can run with no window.
    if (ShellServices* shell = vn::App().pShell) shell->AddFeedBack(text);
}
