#include "frmPrintData.h"
#include "ExportSupport.h"
#include "core/NoLevel.h"
#include "core/QivText.h"
#include "survey/FeatureLevels.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "platform/grid/GridFile.h"
#include "platform/profile/FileContents.h"
#include "survey/frmGrids.h"

#include <algorithm>

namespace vn::exchange {

namespace {

using survey::kPointLevel;
using survey::kStringLevel;
// Raw columns that the report shows in columns of their own.
constexpr const char* kStandardRawKeys[] = {"4", "5", "6", "7", "8", "9", "38", "37", "39", "373839"};

std::vector<std::string> XYZCells(const std::string& xyz) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = xyz.find(',', start);
        cells.push_back(start > xyz.size() ? std::string() : xyz.substr(start, comma - start));
        start = comma == std::string::npos ? xyz.size() + 1 : comma + 1;
    }
    // A shot without a level is printed without one, never at the survey's mark -999.
    if (vn::IsSurveyNoLevelText(cells[2])) cells[2].clear();
    return cells;
}

std::vector<int> SelectionRule(const vn::grid::Grid& grid) {
    std::vector<int> rows;
    if (grid.Selection().SelectedRows() < 2) return rows;
    for (int row = 1; row < grid.Rows(); ++row)
        if (grid.Selection().IsSelected(row)) rows.push_back(row);
    return rows;
}

std::string HtmlText(const std::string& text) {
    return text.empty() ? "&nbsp;" : Qivutils::HtmlEscape(text);
}

// The lines of the report's header (1) or footer (2) resource, or the bare tags.
std::string ReportFrame(int which) {
    const std::string name = which == 1 ? "ReportHeader.html" : "ReportFooter.html";
    const std::string path = Qivutils::ResolveFileName(vn::App().strAppPath + "/resources/" + name);
    if (std::optional<std::string> text = vn::files::ReadWholeFile(path)) {
        std::string lines;
        for (const std::string& line : vn::files::SplitLines(*text)) lines += line + "\r\n";
        return lines;
    }
    return which == 1 ? "<html>\r\n<body>\r\n" : "</body>\r\n</html>\r\n";
}

} // namespace

frmPrintData::frmPrintData(frmGrids& grids, PrintDataServices services)
    : grids_(grids), services_(std::move(services)) {}

void frmPrintData::startTable(std::initializer_list<const char*> headers) {
    gridPrint.SetFixedRows(0);
    gridPrint.SetFixedCols(0);
    gridPrint.SetRows(0);
    gridPrint.SetCols(static_cast<int>(headers.size()));
    gridPrint.SetRows(1);
    int col = 0;
    for (const char* header : headers) gridPrint.SetTextMatrix(0, col++, header);
    gridPrint.SetFixedRows(1);
}

void frmPrintData::addRow(const std::vector<std::string>& cells) {
    const int row = gridPrint.Rows();
    gridPrint.SetRows(row + 1);
    for (int col = 0; col < static_cast<int>(cells.size()) && col < gridPrint.Cols(); ++col)
        gridPrint.SetTextMatrix(row, col, cells[col]);
}

void frmPrintData::LoadXYZ() {
    startTable({"Point Num", "Feature", "X", "Y", "Z", "Other"});
    const OrlithGrid& feat = grids_.gridFeat;
    const OrlithGrid& raw = grids_.gridRAW;
    const std::vector<int> selected = SelectionRule(feat.VSFlexgrid());
    const int rawCol = feat.Columns().Index("Raw"), attributeCol = feat.Columns().Index("Attribute");
    const int idCol = raw.Columns().Index("5"), xyzCol = raw.Columns().Index("373839");
    std::string label;
    for (int row = feat.FixedRows(); row < feat.Rows(); ++row) {
        const int level = feat.RowOutlineLevel(row);
        if (level == kStringLevel) {
            label = grids_.mkStringId(row, false);
            if (label.empty()) label = feat.TextMatrix(row, 0);
        }
        if (level != kPointLevel || ErasedPoint(grids_, row)) continue;
        if (!selected.empty() && !std::binary_search(selected.begin(), selected.end(), row)) continue;
        const int rawRow = rawCol >= 0 ? std::atoi(feat.TextMatrix(row, rawCol).c_str()) : 0;
        const bool hasRaw = rawRow > 0 && rawRow < raw.Rows();
        std::vector<std::string> cells{hasRaw && idCol >= 0 ? raw.TextMatrix(rawRow, idCol) : std::string(),
                                       label};
        for (std::string& value :
             XYZCells(hasRaw && xyzCol >= 0 ? raw.TextMatrix(rawRow, xyzCol) : std::string()))
            cells.push_back(std::move(value));
        cells.push_back(attributeCol >= 0 ? feat.TextMatrix(row, attributeCol) : std::string());
        addRow(cells);
    }
}

void frmPrintData::LoadRAW() {
    startTable(
        {"ObsType", "Point Num", "Field Code", "Target Height", "Ha", "Va", "Sd", "X", "Y", "Z", "Other"});
    const OrlithGrid& raw = grids_.gridRAW;
    const std::vector<int> selected = SelectionRule(raw.VSFlexgrid());
    const int id = raw.Columns().Index("5"), code = raw.Columns().Index("4"),
              height = raw.Columns().Index("6");
    const int observations[] = {height, raw.Columns().Index("7"), raw.Columns().Index("8"),
                                raw.Columns().Index("9")};
    const bool allObservations =
        std::none_of(std::begin(observations), std::end(observations), [](int c) { return c < 0; });
    const int xyz = raw.Columns().Index("373839");
    auto cell = [&raw](int row, int col) { return col >= 0 ? raw.TextMatrix(row, col) : std::string(); };
    auto coordinates = [&](int row) { return XYZCells(cell(row, xyz)); };
    for (int row = 1; row < raw.Rows(); ++row) {
        if (!selected.empty() && !std::binary_search(selected.begin(), selected.end(), row)) continue;
        const std::string kind = raw.TextMatrix(row, 0);
        std::vector<std::string> cells;
        if (kind == kKindSetup) {
            cells = {"SETUP", "Occ:" + cell(row, id), "", "Ih:" + cell(row, height), "", "", ""};
            for (std::string& value : coordinates(row)) cells.push_back(std::move(value));
        } else if (kind == kKindControl || grids_.isRAWaXYZrow(row)) {
            cells = {kind == kKindControl ? "    CONTROL" : "", cell(row, id), cell(row, code)};
            for (int col : observations) cells.push_back(allObservations ? cell(row, col) : std::string());
            for (std::string& value : xyz >= 0 ? coordinates(row) : std::vector<std::string>(3))
                cells.push_back(std::move(value));
            cells.push_back(GetOtherColumns(row));
        } else {
            continue;
        }
        addRow(cells);
    }
    landscape_ = true;
}

std::string frmPrintData::GetOtherColumns(int rawRow) const {
    const OrlithGrid& raw = grids_.gridRAW;
    std::string other;
    for (int col = 1; col < raw.Cols(); ++col) {
        const std::string& key = raw.Columns().Key(col);
        if (std::find(std::begin(kStandardRawKeys), std::end(kStandardRawKeys), key) !=
            std::end(kStandardRawKeys))
            continue;
        const std::string value = raw.TextMatrix(rawRow, col);
        if (!value.empty()) other += raw.TextMatrix(0, col) + ":'" + value + "' ";
    }
    return other;
}

std::string frmPrintData::ExportPath(const std::string& extension) {
    return vn::App().strWorkFolder + "/gridPrint" + extension;
}

std::string frmPrintData::DocumentName() const {
    return Qivutils::GetFileTitle(vn::App().strProjectFile) + " Data Report";
}

bool frmPrintData::saveText(const std::string& path, int format) const {
    try {
        gridPrint.SaveGrid(path, format);
        return true;
    } catch (const std::exception& failure) {
        VN5::ShowMessage("The report could not be written to " + path + ": " + failure.what(),
                         vb::Exclamation, vn::kProgramTitle);
        return false;
    }
}

bool frmPrintData::GenericGridSendTo(int option) {
    auto open = [this](const std::string& path) {
        if (services_.openFile)
            services_.openFile(path);
        else
            Qivutils::ShellOpen(path);
    };
    switch (option) {
    case SendToExcel:
    case SendToCSV: {
        const std::string path = ExportPath(option == SendToExcel ? ".TAB" : ".CSV");
        if (saveText(path, option == SendToExcel ? vn::grid::GridFileTabText : vn::grid::GridFileCommaText))
            open(path);
        return true;
    }
    case SendToHTML:
        if (SaveGridAsHTML(ExportPath(".HTM"))) open(ExportPath(".HTM"));
        return true;
    case SendToClipboard: {
        const std::string path = ExportPath(".TAB");
        if (!saveText(path, vn::grid::GridFileTabText)) return true;
        const std::string text = vn::files::ReadWholeFile(path).value_or(std::string());
        if (services_.setClipboard) services_.setClipboard(text);
        return true;
    }
    default:
        return false;
    }
}

bool frmPrintData::SaveGridAsHTML(const std::string& path) const {
    std::string page = ReportFrame(1);
    page += "<table border=\"1\">\r\n";
    for (int row = 0; row < gridPrint.Rows(); ++row) {
        page += "<tr>\r\n";
        for (int col = 0; col < gridPrint.Cols(); ++col)
            if (!gridPrint.Columns().Hidden(col))
                page += "<td>" + HtmlText(gridPrint.TextMatrix(row, col)) + "</td>\r\n";
        page += "</tr>\r\n";
    }
    page += "</table>\r\n" + ReportFrame(2);
    std::string reason;
    if (Qivutils::ReplaceFileContents(Qivutils::NativePath(path), page, &reason)) return true;
    VN5::ShowMessage("The report could not be written to " + path + ": " + reason, vb::Exclamation,
                     vn::kProgramTitle);
    return false;
}

} // namespace vn::exchange
