/*
 * Builds the output grid from label and value pairs, one current row at a time. The adders all end
 * in write, which trims the pair, starts a row if the label calls for one, maps the label to its
 * column and fills the cell. The value that starts a row must therefore come before the others of
 * that row. Rows are judged late: a shot under a left-out set-up is dropped only when the next row
 * starts or Trim runs, so Trim belongs after the last value and before Take. Remember and RollBack
 * bracket a load that may fail.
 */
#include "RawGridWriter.h"

#include "ImporterAngles.h"
#include "ImporterErrors.h"
#include "core/QivAngles.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>

namespace importer {

using vn::grid::CellSetting;
using vn::grid::GridValue;

namespace {

// Lies outside the -1 to 999 that LabelNumber can otherwise return, so it matches no case in write
// and is kept away from the hint table.
constexpr int kOtherLabel = -100;

// The label as its number when it is written as the labels this writer knows
// are ("-1", or digits without a leading zero, at most three), else kOtherLabel:
// each value is classified once instead of compared with a dozen texts.
int LabelNumber(const std::string& label) {
    if (label == "-1") return -1;
    // "0" is a label but "07" is not, since the number must stand for exactly one text. Three
    // digits at most keep the result inside labelColumns_; a longer key such as "373839" is found
    // by its text instead.
    if (label.empty() || label.size() > 3 || (label[0] == '0' && label.size() > 1)) return kOtherLabel;
    int number = 0;
    for (char c : label) {
        if (c < '0' || c > '9') return kOtherLabel;
        number = number * 10 + (c - '0');
    }
    return number;
}

// Asked with the label as the reader gave it, before write maps 2, 62, 102 and -1 to 5.
bool StartsRow(int label) {
    return label == 2 || label == 5 || label == 50 || label == 62 || label == -1 || label == 102;
}

bool IsAngleColumn(int label) {
    return label == 7 || label == 8 || label == 21;
}

// Starts a node row of an outline level with its kind.
void MarkNodeRow(vn::grid::Grid& grid, int row, const char* kind, int level) {
    grid.SetTextMatrix(row, 0, kind);
    grid.Outline().SetLevel(row, level);
    grid.Outline().SetIsSubTotal(row, true);
}

} // namespace

void TrimBlanks(std::string& text) {
    text.erase(text.find_last_not_of(' ') + 1); // npos + 1: all blanks, all go
    // Only spaces go; tabs and line ends stay. On a text already emptied above this erases
    // nothing.
    text.erase(0, text.find_first_not_of(' '));
}

void RawGridWriter::AddWarning(const std::string& line) {
    warnings_ += "\r\n";
    warnings_ += line;
}

void RawGridWriter::Start(vn::grid::Grid&& loaded) {
    grid_ = std::move(loaded);
    if (grid_.Rows() == 0) grid_.SetRows(1);
    if (grid_.Cols() == 0) grid_.SetCols(1);
    // startRow moves on before it writes, so the first new row lands below the last loaded one.
    // The column hints need no reset here, because columnOf checks each one before using it.
    currentRow_ = grid_.Rows() - 1;
    warnings_.clear();
    setupLeftOut_ = rowUnderLeftOutSetup_ = false;
}

void RawGridWriter::Trim() {
    // The last row has no following row to trigger this check, so it is made here, before the grid
    // is cut to currentRow_ + 1 rows (row 0 is the header).
    dropObservationUnderLeftOutSetup();
    setupLeftOut_ = false;
    grid_.SetRows(currentRow_ + 1);
}

vn::grid::Grid RawGridWriter::Take() {
    vn::grid::Grid taken = std::move(grid_);
    grid_ = vn::grid::Grid(1, 1, 1, 0);
    currentRow_ = 0;
    return taken;
}

RawGridWriter::Mark RawGridWriter::Remember() const {
    // Holds sizes, widths and the length of the warnings, not cell contents: RollBack works by
    // cutting off what was added since.
    Mark mark{grid_.Rows(), grid_.Cols(), currentRow_, warnings_.size(), {}};
    for (int c = 0; c < grid_.Cols(); ++c) mark.widths.push_back(grid_.Columns().Width(c));
    return mark;
}

void RawGridWriter::RollBack(const Mark& mark) {
    grid_.SetRows(mark.rows);
    grid_.SetCols(mark.cols);
    // Widths are put back too, because startRow may have refitted every column during the load.
    for (int c = 0; c < mark.cols; ++c) grid_.Columns().SetWidth(c, mark.widths[c]);
    currentRow_ = mark.currentRow;
    // Warnings are only appended during a load, so cutting to the old length leaves exactly the
    // old text.
    warnings_.resize(mark.warningsLength);
    setupLeftOut_ = rowUnderLeftOutSetup_ = false;
}

void RawGridWriter::AddDataItem(std::string& label, std::string& value) {
    vn::Guarded("AddDataItem", ErrAddDataItem, [&] { write(label, value, false); });
}

void RawGridWriter::dropObservationUnderLeftOutSetup() {
    if (!rowUnderLeftOutSetup_) return;
    rowUnderLeftOutSetup_ = false;
    // One filled cell under any of these keys keeps the row. The test col > 0 passes over a key
    // that has no column yet.
    for (const char* key : {"38", "37", "373839"})
        if (const int col = grid_.Columns().Index(key); col > 0 && !grid_.TextView(currentRow_, col).empty())
            return;
    grid_.RemoveItem(currentRow_);
    // A blank row at the end makes up for the removed one, so the grid keeps its size; stepping
    // currentRow_ back lets the next row take the freed place.
    grid_.SetRows(grid_.Rows() + 1);
    --currentRow_;
}

void RawGridWriter::LeaveOutSetupJustWritten() {
    if (grid_.TextView(currentRow_, 0) == "SETUP") {
        grid_.RemoveItem(currentRow_);
        grid_.SetRows(grid_.Rows() + 1);
        --currentRow_;
    }
    // Set even when the current row is no set-up row, so the shots that follow are left out in
    // either case.
    setupLeftOut_ = true;
}

void RawGridWriter::LeaveOutRow(int row) {
    // Refuses the header row and the spare rows beyond the last one written.
    if (row <= 0 || row > currentRow_) return;
    grid_.RemoveItem(row);
    grid_.SetRows(grid_.Rows() + 1);
    --currentRow_;
}

// label: the row-starting label as LabelNumber reads it.
void RawGridWriter::startRow(int label) {
    // Must run before currentRow_ moves on, as it judges the current row, which by now has all its
    // values.
    dropObservationUnderLeftOutSetup();
    if (label == 2 || label == -1) setupLeftOut_ = false;
    // Only noted here, since the row's coordinates, which would save it, come later. Rows started
    // by 50 and 102 are never marked and stay.
    rowUnderLeftOutSetup_ = setupLeftOut_ && (label == 5 || label == 62);
    ++currentRow_;
    if (currentRow_ == kFitWidthsRow && grid_.Cols() > 0) grid_.Columns().AutoSize(0, grid_.Cols() - 1);
    // A grid of 1 row grows to 1001 when row 1 starts, and to 2001 at row 1001. The second term
    // covers a current row that SetCurrentRow has put far beyond the end.
    if (currentRow_ >= grid_.Rows()) grid_.SetRows(std::max(grid_.Rows() + kGrowth, currentRow_ + 1));
    // The row takes its cells' memory once, as many as the row before used, not again
    // at each new column written (the rows of one file are alike).
    const int previousWidth =
        currentRow_ > 0 ? static_cast<int>(grid_.RowAt(currentRow_ - 1).cells.size()) : 0;
    grid_.ReserveRowCells(currentRow_, std::max(previousWidth, 1));
}

// number: the key as LabelNumber reads it.
int RawGridWriter::columnOf(const std::string& key, int number) {
    // Shifted by one so that label -1 uses slot 0 and 999 uses slot 1000.
    int* hint = number == kOtherLabel ? nullptr : &labelColumns_[number + 1];
    // A hint can outlive its column, after RollBack or when another grid is loaded, so both its
    // range and its key are checked.
    if (hint && *hint >= 0 && *hint < grid_.Cols() && grid_.Columns().Key(*hint) == key) return *hint;
    int col = grid_.Columns().Index(key);
    if (col < 0) {
        col = grid_.Cols();
        grid_.SetCols(col + 1);
        grid_.Columns().SetKey(col, key);
        // The key is also written as the header text, which keeps row 0 in step with the column
        // keys.
        grid_.SetTextMatrix(0, col, key);
    }
    if (hint) *hint = col;
    return col;
}

// collecting: the value joins text already in the cell, so it is no duplicate.
void RawGridWriter::write(std::string& label, std::string& value, bool collecting, bool displayed) {
    // An empty value starts no row either, whatever its label.
    if (value.empty()) return;
    TrimBlanks(label);
    TrimBlanks(value);
    // An empty key would name no column that can be found again (and could be the kind column's).
    if (label.empty()) vn::Raise(FaultNoLabel, "the value \"" + value + "\" has no label");
    int number = LabelNumber(label);
    if (StartsRow(number)) startRow(number);
    const int row = currentRow_;
    // Changes the caller's label as well as the number used for the column. It runs after
    // startRow, so a 2 that becomes 5 does not start a second row.
    auto becomes = [&](const char* mapped, int mappedNumber) {
        label = mapped;
        number = mappedNumber;
    };
    switch (number) {
    case -1:
        MarkNodeRow(grid_, row, "DATA", 1);
        // The kind cell keeps the full value as its data, while only the file name is shown under
        // "5".
        grid_.SetCell(CellSetting::Data, row, 0, row, 0, GridValue(value));
        value = Qivutils::GetFileName(value);
        becomes("5", 5);
        break;
    case 0:
        // New text goes in front: "b" written after "a" gives "b a". The trim takes off the blank
        // left when the cell was empty.
        value = vb::Trim(value + " " + std::string(grid_.TextView(row, columnOf("0", 0))));
        collecting = true;
        break;
    case 2:
        MarkNodeRow(grid_, row, "SETUP", 2);
        becomes("5", 5);
        break;
    case 3:
        becomes("6", 6);
        break;
    case 17:
        becomes("7", 7);
        break;
    case 18:
        becomes("8", 8);
        break;
    case 62:
        MarkNodeRow(grid_, row, "CONTROL", 3);
        becomes("5", 5);
        break;
    case 50:
        // Unlike the other row-starting labels that set a kind, 50 is not mapped, so its value
        // stays in a column of its own.
        grid_.SetTextMatrix(row, 0, "INFO");
        break;
    case 102:
        grid_.SetTextMatrix(row, 0, "STNINFO");
        becomes("5", 5);
        break;
    default:
        break;
    }
    const int col = columnOf(label, number);
    // Checked before the cell is written, as the new value then replaces the old one. A second
    // 12.5 on point 7 is noted as "Duplicate Data 12.5(Pt 7)".
    if (!collecting && !grid_.TextView(row, col).empty()) {
        int pointCol = grid_.Columns().Index("5");
        std::string point = pointCol >= 0 ? std::string(grid_.TextView(row, pointCol)) : std::string();
        AddWarning("Duplicate Data " + value + "(Pt " + point + ")");
    }
    if (IsAngleColumn(number)) {
        double radians = dConvertToRads(value, DegMinSec);
        grid_.SetCell(CellSetting::Data, row, col, row, col, GridValue(radians));
        // A displayed angle is its own text, "-000.00'00\"" (a negative angle under half
        // a second) excepted: that reads as no angle, written without the sign.
        grid_.SetTextMatrix(row, col, displayed && radians != 0 ? value : sDisplayAngle(radians, DegMinSec));
    } else {
        grid_.SetTextMatrix(row, col, value);
    }
}

void RawGridWriter::addIfNotEmpty(const char* label, std::string& value, bool displayed) {
    if (value.empty()) return;
    // A fresh string for each call, because write may change the label it is given.
    std::string key = label;
    vn::Guarded("AddDataItem", ErrAddDataItem, [&] { write(key, value, false, displayed); });
}

void RawGridWriter::addWithCode(const char* rowLabel, std::string& point, std::string& code) {
    // The point goes first: it starts the row on which the code is then written.
    addIfNotEmpty(rowLabel, point);
    addIfNotEmpty("4", code);
}

void RawGridWriter::AddPoint(std::string& point, std::string& code) {
    vn::Guarded("AddPoint", ErrAddPoint, [&] { addWithCode("5", point, code); });
}

void RawGridWriter::AddRO(std::string& point, std::string& code) {
    vn::Guarded("AddRO", ErrAddRO, [&] { addWithCode("62", point, code); });
}

void RawGridWriter::AddStnInfo(std::string& point, std::string& code) {
    vn::Guarded("AddStnInfo", ErrAddStnInfo, [&] { addWithCode("102", point, code); });
}

void RawGridWriter::AddSetup(std::string& station, std::string& height, std::string& code) {
    vn::Guarded("AddSetup", ErrAddSetup, [&] {
        // The station starts the row; the height, given as label 3, ends up in the column of label
        // 6.
        addIfNotEmpty("2", station);
        addIfNotEmpty("3", height);
        addIfNotEmpty("4", code);
    });
}

void RawGridWriter::AddRawData(std::string& horizontal, std::string& vertical, std::string& slope,
                               std::string& target) {
    addRawData(horizontal, vertical, slope, target, false);
}

void RawGridWriter::AddDisplayedRawData(std::string& horizontal, std::string& vertical, std::string& slope,
                                        std::string& target) {
    addRawData(horizontal, vertical, slope, target, true);
}

void RawGridWriter::addRawData(std::string& horizontal, std::string& vertical, std::string& slope,
                               std::string& target, bool displayed) {
    vn::Guarded("AddRawData", ErrAddRawData, [&] {
        // None of these labels starts a row, so the values join the row of the last point, control
        // or set-up. The displayed flag matters only to the two angles.
        addIfNotEmpty("7", horizontal, displayed);
        addIfNotEmpty("8", vertical, displayed);
        addIfNotEmpty("9", slope);
        addIfNotEmpty("6", target);
    });
}

void RawGridWriter::AddCoords(std::string& x, std::string& y, std::string& z) {
    vn::Guarded("AddCoords", ErrAddCoords, [&] {
        // x is stored under 38 and y under 37, the columns that keep a row under a left-out set-up
        // from being dropped.
        addIfNotEmpty("38", x);
        addIfNotEmpty("37", y);
        addIfNotEmpty("39", z);
    });
}

void RawGridWriter::AddDims(std::string& d1, std::string& d2, std::string& d3) {
    vn::Guarded("AddDims", ErrAddDims, [&] {
        addIfNotEmpty("91", d1);
        addIfNotEmpty("92", d2);
        addIfNotEmpty("93", d3);
    });
}

void RawGridWriter::AddRemark(std::string& text) {
    vn::Guarded("AddRemark", ErrAddRemark, [&] {
        int col = grid_.Columns().Index("99");
        bool joining = col > 0 && !grid_.TextView(currentRow_, col).empty();
        if (joining) text = std::string(grid_.TextView(currentRow_, col)) + "," + text;
        std::string label = "99";
        // The text already holds the old remark and the new one, so replacing the cell loses
        // nothing; passing joining keeps write from noting a duplicate.
        vn::Guarded("AddDataItem", ErrAddDataItem, [&] { write(label, text, joining); });
    });
}

void RawGridWriter::MarkRowDeleted() {
    // Reaches only the columns that exist at the time of the call.
    grid_.SetCell(CellSetting::FontItalic, currentRow_, 0, currentRow_, grid_.Cols() - 1, GridValue(true));
}

void RawGridWriter::addAngles(double horizontal, double vertical, double slope, double target) {
    std::string h = Qivutils::RadToDMS(horizontal), v = Qivutils::RadToDMS(vertical);
    std::string d = Qivutils::Format3DP(slope), t = Qivutils::Format3DP(target);
    // RadToDMS has already made the text that the angle cells show, so it is passed on as
    // displayed and not formatted again.
    AddDisplayedRawData(h, v, d, t);
}

void RawGridWriter::vn4AddXYZentry(std::string& point, double& x, double& y, double& z, std::string& code) {
    vn::Guarded("vn4AddXYZentry", ErrVn4AddXYZentry, [&] {
        AddPoint(point, code);
        // Formatted into local strings, because the adders trim their arguments in place and the
        // caller's numbers must stay as they are.
        std::string sx = Qivutils::Format3DP(x), sy = Qivutils::Format3DP(y), sz = Qivutils::Format3DP(z);
        AddCoords(sx, sy, sz);
    });
}

void RawGridWriter::vn4AddRAWSETUPentry(std::string& station, double& height) {
    vn::Guarded("vn4AddRAWSETUPentry", ErrVn4AddRAWSETUPentry, [&] {
        std::string h = Qivutils::Format3DP(height), code;
        AddSetup(station, h, code);
    });
}

void RawGridWriter::vn4AddRAWSTNSHOTentry(std::string& point, double& horizontal, double& vertical,
                                          double& slope, double& target) {
    vn::Guarded("vn4AddRAWSTNSHOTentry", ErrVn4AddRAWSTNSHOTentry, [&] {
        // Left empty, so no code cell is written for a control row.
        std::string code;
        AddRO(point, code);
        addAngles(horizontal, vertical, slope, target);
    });
}

void RawGridWriter::vn4AddRAWentry(std::string point, double& horizontal, double& vertical, double& slope,
                                   std::string& code, double& target) {
    vn::Guarded("vn4AddRAWentry", ErrVn4AddRAWentry, [&] {
        // Takes the brackets out of the caller's own string, so "(A)" comes back as "A"; the point
        // is a copy and the caller's stays unchanged.
        std::erase_if(code, [](char ch) { return ch == '(' || ch == ')'; });
        AddPoint(point, code);
        addAngles(horizontal, vertical, slope, target);
    });
}

void RawGridWriter::vn4AddSTNentry(std::string& station, double& e, double& n, double& z) {
    vn::Guarded("vn4AddSTNentry", ErrVn4AddSTNentry, [&] {
        std::string height, code;
        // With an empty height no cell is written under 6. The set-up must come first, so that the
        // coordinates land on its row: e under 38, n under 37, z under 39.
        AddSetup(station, height, code);
        std::string se = Qivutils::Format3DP(e), sn = Qivutils::Format3DP(n), sz = Qivutils::Format3DP(z);
        AddCoords(se, sn, sz);
    });
}

} // namespace importer
