#pragma once
// The survey listings the main window writes into the work folder and opens in
// the report text window: the station list (StationList.TXT), the point list
// (PointList.TXT) and the schedule of points (SchedList.TXT), whose lines follow
// a definition of literal text and fields between "$" signs:
//   "$P$" the point id, "$C$" its feature name, "$E$", "$N$", "$Z$" its
//   coordinates, any other name the value of that attribute of the point;
//   a width, or a width and decimals, follows the name in parentheses
//   ("$E(10.2)$"): numbers then sit right-aligned with those decimals, texts
//   left-justified in the width. A name with digits and no parentheses ("P4")
//   is an attribute name. A literal "\n" ends a header line written once first.
// Files are written with CR LF line ends.
#include <string>

class frmGrids;

namespace survey {

class SurveyListings {
public:
    explicit SurveyListings(frmGrids& grids) : grids_(grids) {}

    static constexpr const char* kStationList = "StationList.TXT";
    static constexpr const char* kPointList = "PointList.TXT";
    static constexpr const char* kScheduleList = "SchedList.TXT";

    // Each returns false when the feature tree is empty or the file cannot be written.
    bool CreateStnList(const std::string& file);
    // Every selected point (every point when fewer than two feature rows are
    // selected), feature by feature and string by string.
    bool CreatePointList(const std::string& file, const std::string& definition);
    std::string GenerateScheduleLine(int pointRow, const std::string& xyz, const std::string& definition);

private:
    bool Write(const std::string& file, const std::string& text);
    std::string PlainPointLine(int pointRow, const std::string& xyz);
    std::string Field(int pointRow, const std::string& xyz, const std::string& field);
    frmGrids& grids_;
};

// Appends the text as one line (CR LF), creating the file when missing;
// nothing when it cannot be opened.
void AppendTextFile(const std::string& file, const std::string& text);

} // namespace survey
