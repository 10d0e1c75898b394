#pragma once
// The output raw grid and the one routine every reader writes it through.
//
// Row 0 holds the column keys as header texts, column 0 each row's kind, every
// other column is keyed by a job label number. AddDataItem(label, value) decides
// whether a label starts a row ("-1" a file's "DATA" row, "2" a "SETUP" row, "62"
// a "CONTROL" row, "102" a "STNINFO" row, "50" an "INFO" row, "5" a shot row), in
// which column the value goes (3 under "6", 17 under "7", 18 under "8", the
// row-starting labels under "5"), and keeps angles ("7", "8", "21") as DMS text with
// the radians as cell data. A value written over one already on its row is kept
// and noted in the warnings; free text (label 0) and remarks collect instead.
//
// The grid holds more rows than are used, grown 1000 at a time; column widths are
// fitted once, when the 1000th row is reached. Trim() cuts it to the used rows.
//
// Like the readers that call them, the adders take their arguments by reference
// and leave them as they wrote them (trimmed, and the label as mapped).
#include <cstddef>
#include <string>
#include <vector>

#include "platform/grid/Grid.h"

namespace importer {

// Blanks off both ends, in place (vb::Trim without a copy of the text).
void TrimBlanks(std::string& text);

class RawGridWriter {
public:
    static constexpr int kGrowth = 1000;
    static constexpr int kFitWidthsRow = 1000;

    vn::grid::Grid& grid() { return grid_; }
    const vn::grid::Grid& grid() const { return grid_; }
    // The last row written.
    int CurrentRow() const { return currentRow_; }
    void SetCurrentRow(int row) { currentRow_ = row; }
    const std::string& Warnings() const { return warnings_; }
    // Appends CR LF and the line.
    void AddWarning(const std::string& line);

    // Starts a new output on a loaded grid: rows are added after its last row and
    // the warnings start empty. A grid without a header row or kind column gets them.
    void Start(vn::grid::Grid&& loaded);
    // Cuts the grid to the rows up to the last one written.
    void Trim();
    // Hands the grid over, leaving an empty one (a header cell and no rows) in its place.
    vn::grid::Grid Take();

    // What a failed load puts back: the rows, columns, widths and warnings as they were.
    struct Mark {
        int rows = 0;
        int cols = 0;
        int currentRow = 0;
        std::size_t warningsLength = 0;
        std::vector<int> widths;
    };
    Mark Remember() const;
    void RollBack(const Mark& mark);

    void AddDataItem(std::string& label, std::string& value);
    void AddPoint(std::string& point, std::string& code);
    void AddRO(std::string& point, std::string& code);
    void AddStnInfo(std::string& point, std::string& code);
    void AddSetup(std::string& station, std::string& height, std::string& code);
    void AddRawData(std::string& horizontal, std::string& vertical, std::string& slope, std::string& target);
    // AddRawData of angles already written as Qivutils::RadToDMS writes them (whole
    // seconds): their text is kept as it is and only their radians are read, which
    // writes the same cells without making the same text again.
    void AddDisplayedRawData(std::string& horizontal, std::string& vertical, std::string& slope,
                             std::string& target);
    void AddCoords(std::string& x, std::string& y, std::string& z);
    void AddDims(std::string& d1, std::string& d2, std::string& d3);
    // Joins the text to the remark already on the row ("one,two").
    void AddRemark(std::string& text);
    // Italic over the current row: the row is deleted.
    void MarkRowDeleted();
    // The reader left a set-up out (its line named): the shots and control
    // observations written after it, up to the next set-up or file, cannot be
    // placed and are left out with it. A row that carries its own coordinates
    // stays.
    void LeaveOutSetup() { setupLeftOut_ = true; }
    // Whether the last set-up was left out (no set-up written since).
    bool SetupLeftOut() const { return setupLeftOut_; }
    // The same for the set-up row just written (the current row), taken off
    // again: a value of it that came on a later line was not read whole.
    void LeaveOutSetupJustWritten();
    // Takes a row written earlier off again (a shot found wanting once the whole
    // file was read); the rows after it move up.
    void LeaveOutRow(int row);

    // Entries that take numbers: lengths written with three decimals, angles given in
    // radians and written as DMS text. Arguments they never read are left out.
    void vn4AddXYZentry(std::string& point, double& x, double& y, double& z, std::string& code);
    void vn4AddRAWSETUPentry(std::string& station, double& height);
    void vn4AddRAWSTNSHOTentry(std::string& point, double& horizontal, double& vertical, double& slope,
                               double& target);
    void vn4AddRAWentry(std::string point, double& horizontal, double& vertical, double& slope,
                        std::string& code, double& target);
    void vn4AddSTNentry(std::string& station, double& e, double& n, double& z);

private:
    // displayed: an angle value is already the text the writer would make of it.
    void write(std::string& label, std::string& value, bool collecting, bool displayed = false);
    void startRow(int label);
    // The last row, when it was written under a set-up left out and carries no
    // coordinates of its own, taken off again.
    void dropObservationUnderLeftOutSetup();
    int columnOf(const std::string& key, int number);
    void addWithCode(const char* rowLabel, std::string& point, std::string& code);
    void addIfNotEmpty(const char* label, std::string& value, bool displayed = false);
    void addRawData(std::string& horizontal, std::string& vertical, std::string& slope, std::string& target,
                    bool displayed);
    void addAngles(double horizontal, double vertical, double slope, double target);

    vn::grid::Grid grid_{1, 1, 1, 0};
    int currentRow_ = 0;
    std::string warnings_;
    bool setupLeftOut_ = false;
    bool rowUnderLeftOutSetup_ = false;
    // The column last found for each label this writer knows by number (-1 to
    // 999, see LabelNumber), kept as a hint: every value is written through a
    // column look-up, and the hint is taken only while that column still has the key.
    std::vector<int> labelColumns_ = std::vector<int>(1001, -1);
};

} // namespace importer
