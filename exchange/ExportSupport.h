#pragma once
// Small pieces shared by the exports: the save-file chooser, the safe write of
// a whole export file, a cell of a survey grid by column (empty where the
// column is missing), the fields of an XYZ text, and the feature tree's points
// in tree order.
#include <functional>
#include <string>

class OrlithGrid;
class frmGrids;

namespace vn::exchange {

// Puts the whole text in place of the file; true. A failure is told the user,
// the file already there (if any) stays as it was, and the command is refused
// (vn::CommandRefused: it counts failed, exit 1 headless). An intermediate file
// the user never named (a job or grid beside the target, read by a converter)
// passes the target as shownAs: the messages name the user's file.
bool WriteExportFile(const std::string& path, const std::string& text, const std::string& shownAs = {});
// An intermediate file of an export, beside the target under a hidden name of
// its own (".out.rec.Ab12Cd.job" for "out.rec"): made new and empty, so it is
// never a user's file already there, and removed with the object. Path() is
// "" when the target's folder cannot be written.
class HiddenIntermediate {
public:
    HiddenIntermediate(const std::string& target, const std::string& suffix);
    ~HiddenIntermediate();
    HiddenIntermediate(const HiddenIntermediate&) = delete;
    HiddenIntermediate& operator=(const HiddenIntermediate&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// What an outside writer left beside the target (WriteBesideThenPlace).
enum class BesideResult { Placed, Missing, Empty };
// Has an outside writer (the importer control, a conversion script, a copy)
// write its file under the target's own name in a fresh folder beside the
// target, then puts that file in place over the target only when it exists and
// holds data (by WriteExportFile); the folder goes either way. On anything but
// Placed the earlier target is untouched and the caller says why.
BesideResult WriteBesideThenPlace(const std::string& target,
                                  const std::function<void(const std::string& beside)>& write);
// Refuses the command for a target a converter did not write (the converter
// has told the user why).
[[noreturn]] void RefuseUnwritten(const std::string& path);
// Refuses an export whose save dialog was cancelled: it wrote nothing.
[[noreturn]] void RefuseNoFileChosen();
// Refuses an export, before it makes anything, whose target cannot be written
// (a missing folder, a folder under that name, a read-only or full disk), so
// that the refusal changes nothing.
void RefuseUnwritableTarget(const std::string& path);

// The save dialog with a filter ("Text Files (*.txt)|*.txt"); "" when cancelled.
std::string ChooseTarget(const std::string& filter, const std::string& folderKey);

// The cell's text, or "" when the column does not exist (-1) or the row is out of range.
std::string CellText(const OrlithGrid& grid, int row, int col);

// A command's path argument by the one rule (Qivutils::PathArgument).
std::string Unquoted(const std::string& argument);

// The month abbreviations of date texts ("05-Mar-2009"), upper case.
inline constexpr const char* kMonthAbbreviations[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Field n (0 easting, 1 northing, 2 level) of an "X,Y,Z" text, read as a number.
double XYZField(const std::string& xyz, int n);

// A point row of the feature tree, with the feature (group) and string it lies in.
struct FeaturePoint {
    std::string feature;    // the group's text without " Features"
    int stringIndex = 0;    // 0 for the feature's first string
    int row = 0;            // the point's row in the feature grid
    std::string id;         // the point's tree text
    int rawRow = 0;         // its "Raw" cell (0 when none)
    std::string attributes; // its "Attribute" cell
};

// Whether a point row of the feature tree is erased: the row or its raw row
// in italics. An erased point is in no export, report or comparison.
bool ErasedPoint(const frmGrids& grids, int featureRow);
// Calls visit for every live (not erased) point row of the feature tree, in tree order.
void ForEachFeaturePoint(const frmGrids& grids, const std::function<void(const FeaturePoint&)>& visit);

} // namespace vn::exchange
