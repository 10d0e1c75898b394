#pragma once
// The computation reports: the HTML element writer shared by the pages, the grid
// to table writer, the least-squares page built from the adjustment listings and
// the combined report. Pages are written whole in memory and put in place at the
// end; every text taken from a table or a listing is escaped.
#include "Computation.h"

#include <functional>
#include <string>

namespace vn::compute::modVarnelComps {

// "<" tag ">" content "</" head ">", head being the tag text up to its first
// blank; an empty tag gives the content alone. The content is markup.
std::string HTMLElement(const std::string& tag, const std::string& content);

// A page being written: one element or fragment per line, CR LF after each.
class HtmlPage {
public:
    // A tag and content give the element, a tag alone the opening tag, content
    // alone the content, neither an empty line. The content is markup.
    void Line(const std::string& tag, const std::string& content = {});
    // The grid as a table (row 0 the header, column 0 left out), with the row
    // colours, outline levels, italics and red text of its cells.
    void Table(const vn::grid::Grid& grid);
    const std::string& Text() const { return text_; }
    std::string& Text() { return text_; }

private:
    std::string text_;
};

// Appends a table of the grid to a page file ("" writes nothing).
void TableHTMLFile(const std::string& path, const vn::grid::Grid& grid);
// Appends a text to the report page (strTempReport), without a line break.
void AddReportLine(const Computation& c, const std::string& path, const std::string& text);

// Builds the least-squares page (strTempLSQ) from the plan and level listings of
// the work folder, and creates the traverse page when missing.
void LoadReports(Computation& c);

// What the combined report holds: the "Include In Report" boxes, all ticked at start.
struct ReportSections {
    bool settings = true, rawData = true, horizDist = true, trigHts = true, ha = true, levelling = true,
         results = true, lsq = true, stations = true, diagram = true;
};
// Writes the diagram's picture (1000 by 750) to the path; false when it cannot.
using DiagramPictureWriter = std::function<bool(const std::string& jpgPath)>;

// Writes the combined report. An empty path is the data root's "Report.html"
// (the work folder's, or the program's temporary folder's, when none is set); a
// path without ".htm" or ".html" gets ".html". path receives the final path.
// False (with a message) when the file cannot be written; an existing report is
// replaced only once the new one is whole.
bool MakeReport(Computation& c, std::string& path, const ReportSections& sections = {},
                const DiagramPictureWriter& picture = {});

// The report browser's text zoom one step (+1 or -1) from a level, held within
// 0 (smallest) to 4 (largest).
int ReportZoomLevel(int level, int step);

} // namespace vn::compute::modVarnelComps
