#pragma once
// The section point file (".XXX"): one line per crossing of a cut, five comma
// fields "easting,northing,chainage,level,code" with three decimals. The chainage
// of a two-point (cross) section is the signed distance from the reference point
// along the line (negative before it); along a polyline it is accumulated from
// point to point in plan. The code is "-" when the profile breaks after the
// point, then "+" for a breakline crossing, then the string's name.
#include <string>
#include <string_view>
#include <vector>

namespace vn::sections {

// The comma fields of a line, as views into it.
std::vector<std::string_view> CommaFields(std::string_view line);
// Field n as a number by the leading-number rule; 0 when absent or not numeric.
double FieldNumber(const std::vector<std::string_view>& fields, size_t n);

// Converts the surface control's section report into section point lines, in
// the report's order. xyxy is the section line's plan points, xycl the reference
// point "x,y" of a cross section. A report line's level that is not a number
// raises an error naming the line.
std::vector<std::string> SectionPointLines(const std::vector<std::string>& reportLines, std::string_view xyxy,
                                           std::string_view xycl, double falseStartChainage);

// The main window's converter: reads the report file and writes the section
// point file (CR LF). A file that cannot be opened shows "Error Opening" with
// its path and nothing is written. Raises (logged as "ConvertXYZtoXXX") on a
// report line whose level is not a number.
void ConvertXYZtoXXX(const std::string& rptFile, const std::string& xxxFile, const std::string& xyxy,
                     const std::string& xycl, double dFalseStartCh);

// The two report lines of a flat datum profile across the first leg of xyxy.
std::vector<std::string> DatumReportLines(std::string_view xyxy, double datumLevel);

// Lines of a text file (CR LF, LF or CR), its name found in any letter case;
// false when it cannot be opened.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);
// Writes lines with CR LF; false when the file cannot be made.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines);

} // namespace vn::sections
