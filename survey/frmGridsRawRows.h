#pragma once
// The raw grid's row kinds, and the row tests, column look-ups and row writers
// that every part of the survey grids shares (the feature-tree build, shot
// coordinates, the station file, the selection and the string edits), each over
// the grids it is given.
// Column 0 of the raw grid holds the kind: "" a shot, or one of the words below.
#include <optional>
#include <string>
#include <string_view>

#include "OrlithGrid.h"
#include "OrlithNode.h"
#include "core/QivPoints.h"

class ShellServices;

// The set-up in force while the raw rows are walked.
struct StationSetup {
    std::string StationID;
    std::string Unused; // a second text that nothing fills or reads
    Qivutils::pt3d Position;
    double InstrumentHeight = 0;
    double Orientation = 0; // radians, added to every horizontal circle reading
    double Scale = 0;       // factor applied to plan distances
};

// Row kinds of the raw grid (column 0).
inline constexpr const char* kKindData = "DATA";
inline constexpr const char* kKindSetup = "SETUP";
inline constexpr const char* kKindControl = "CONTROL";
inline constexpr const char* kKindCheck = "CHECK";
inline constexpr const char* kKindLevel = "LEVEL";
inline constexpr const char* kKindStationInfo = "STNINFO";
// Which kinds carry a station is read in RowState.h.

namespace RawRows {

// The raw column of a key; with createNew, a missing one is added at the end and
// FieldOrder brought up to date. -1 when missing.
int Column(OrlithGrid& raw, const OrlithGrid& feat, const std::string& key, bool createNew);
// FieldOrder's raw and feature columns, looked up by their keys.
void SetFieldOrder(const OrlithGrid& raw, const OrlithGrid& feat);
// Appends a shot (and a "DATA" row first to an empty grid); an empty pointId
// becomes the row count, one below 1 becomes "1". The new row.
int AddShot(OrlithGrid& raw, const std::string& code, const Qivutils::pt3d& point, std::string& pointId);
// Whether any row of the raw grid is of the kind.
bool HasKind(const OrlithGrid& raw, const char* kind);
// A shot row: an empty kind at outline level 0. A deleted shot is one in italics;
// includeDeleted counts it as a shot too.
bool IsShot(const OrlithGrid& raw, int row, bool includeDeleted);

} // namespace RawRows

// Rows of either grid.
namespace GridRows {

// A deleted row is shown in italics.
void SetItalic(OrlithGrid& grid, int row, bool italic);
// A whole number read from the start of a cell (0 when there is none).
int LeadingInt(std::string_view text);

} // namespace GridRows

// Rows of the feature tree: group rows (level 1), string rows (level 2) and
// point rows (level 3).
namespace FeatureRows {

// The first row whose first cell is the text.
std::optional<OrlithNode> Find(OrlithGrid& grid, const std::string& text);
// Appends the group row "<featureName> Features".
OrlithNode NewGroup(OrlithGrid& feat, const std::string& featureName);
// The raw row a point row stands for; 0 when its Raw cell names no row of the
// raw grid below the header.
int RawRowOf(const OrlithGrid& feat, const OrlithGrid& raw, int featureRow);
// The first row whose Handle cell is the handle, whatever its letter case; -1
// for none.
int RowWithHandle(const OrlithGrid& feat, const std::string& handle);
// The row of a drawing handle; when there is none the shell's feedback (may be
// null) says so.
std::optional<OrlithNode> SurveyNode(OrlithGrid& feat, const std::string& handle, ShellServices* shell);
// The feature a row belongs to: a group's name without " Features", a string's
// text, a point's string's text; empty for the header and rows outside the grid.
std::string FeatureName(const OrlithGrid& feat, int row);
// A string left without points goes, and its group with it when the group holds
// no other string.
void RemoveEmptiedString(OrlithNode& string);

} // namespace FeatureRows
