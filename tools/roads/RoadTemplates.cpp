/*
 * Turns template rows into features placed from the centre line, and reads and writes the template
 * files. A load goes through a grid of its own: the file is read, its trailing empty lines are
 * cut, its rows are checked, and only then is the editor's grid cut to its headings and refilled.
 * The cut must come before the check and before a last row is left out, since both work on the
 * rows that remain. LoadTemplateFile reports a refusal by its result, while LoadCommaTextRows lets
 * the exception through.
 */
#include "RoadTemplates.h"

#include "RoadGrids.h"
#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "platform/grid/GridFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace vn::roads {

using vn::grid::Grid;

std::vector<TemplateFeature> TemplateFeatures(const Grid& def) {
    std::vector<TemplateFeature> features;
    double offset = 0, height = 0;
    for (int row = 1; row < def.Rows(); ++row) {
        // The steps are added before the name is looked at, so a row without a name, or with a
        // repeated one, adds no feature but still shifts those after it. The default rows give
        // BottomKerb at 2.000 and -0.010, TopKerb at 2.001 and 0.000, and Batter at 13.001 and
        // 10.000.
        offset += CellValue(def, row, kDefOffset);
        height += CellValue(def, row, kDefElevation);
        const std::string name = vb::Trim(def.TextView(row, kDefFeature));
        if (name.empty() || FindFeature(features, name)) continue;
        features.push_back({name, offset, height});
    }
    return features;
}

std::optional<TemplateFeature> FindFeature(const std::vector<TemplateFeature>& features,
                                           const std::string& name) {
    // Names must match in case as well: "topkerb" does not find "TopKerb".
    const auto it =
        std::find_if(features.begin(), features.end(), [&](const auto& f) { return f.name == name; });
    if (it == features.end()) return std::nullopt;
    return *it;
}

std::string TemplatePath(const std::string& folder, const std::string& name) {
    return folder + "/" + name + ".TPD";
}

std::string TemplateFolder() {
    const std::string chosen = VN5::VN5GetINI("FOLDERS", "templates");
    if (!chosen.empty()) return chosen;
    std::string dataRoot = VN5::VN5GetINI("FOLDERS", "mydata");
    if (dataRoot.empty()) dataRoot = vn::App().strMyData;
    return dataRoot + "/Templates";
}

bool ProvideDefaultTemplate(const std::string& folder) {
    std::error_code ec;
    // A template already there is never overwritten. If the check itself fails, exists gives false
    // and the save is tried, so the trouble shows up as the save's exception.
    if (std::filesystem::exists(TemplatePath(folder, kDefaultTemplate), ec)) return false;
    RoadGrids fresh;
    ResetGrids(fresh);
    SaveTemplateFile(fresh.gridTMPdef, folder, kDefaultTemplate);
    return true;
}

namespace {

// Why a template file's rows cannot be a template, "" when they can: the
// headings first, then rows of no more than the four columns whose segment,
// offset and elevation are numbers (or empty) by the number rule of users' files.
std::string TemplateRowsFault(const Grid& loaded) {
    static const char* const kHeadings[] = {"Seg", "Feature", "Offset", "Elevation"};
    if (loaded.Rows() < 1) return "it holds no rows";
    if (loaded.Cols() < kDefColumns)
        return "line 1 is not the template headings (Seg,Feature,Offset,Elevation)";
    // The Seg heading in column 0 is not compared; the other three may differ in case and outer
    // spaces.
    for (int col = 1; col < kDefColumns; ++col)
        if (!vb::EqualsNoCase(vb::Trim(loaded.TextView(0, col)), kHeadings[col]))
            return "line 1 is not the template headings (Seg,Feature,Offset,Elevation)";
    for (int row = 1; row < loaded.Rows(); ++row) {
        const std::string line = "line " + std::to_string(row + 1);
        // Decimal commas split numbers into extra fields: "2,TopKerb,0,001,0,010" has six, so
        // columns 4 and 5 hold text and the row is refused. Extra fields that are empty pass.
        for (int col = kDefColumns; col < loaded.Cols(); ++col)
            if (!vb::Trim(loaded.TextView(row, col)).empty())
                return line + " has more than four fields (decimal commas?)";
        for (int col :
             {static_cast<int>(kDefSeg), static_cast<int>(kDefOffset), static_cast<int>(kDefElevation)}) {
            const std::string text = vb::Trim(loaded.TextView(row, col));
            if (const std::string fault = vb::NumberFault(text); !text.empty() && !fault.empty())
                return line + ": the " + kHeadings[col] + " \"" + text.substr(0, 40) + "\" " + fault;
        }
    }
    return {};
}

} // namespace

void DropTrailingEmptyLines(Grid& loaded, const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    const std::streamoff from = std::max<std::streamoff>(0, size - 256);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.seekg(from);
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    // The line end of the last line, then each further line end is an empty line.
    auto dropLineEnd = [&tail] {
        // The pair is tested first so that it counts as one line end, not two.
        if (tail.ends_with("\r\n")) return tail.resize(tail.size() - 2), true;
        if (tail.ends_with('\n') || tail.ends_with('\r')) return tail.pop_back(), true;
        return false;
    };
    auto blankRow = [&loaded](int row) {
        for (int col = 0; col < loaded.Cols(); ++col)
            if (!loaded.TextView(row, col).empty()) return false;
        return true;
    };
    // The first line end taken belongs to the last record itself. After "10.00\r\n\r\n\r\n" two
    // more remain, so up to two blank rows go. After ",,,,\r\n" the tail ends in a comma, so that
    // row stays though its cells are blank. A file that could not be opened gives an empty tail,
    // and the grid is left as it is.
    if (!dropLineEnd()) return;
    int rows = loaded.Rows();
    while (rows > 1 && blankRow(rows - 1) && dropLineEnd()) --rows;
    loaded.SetRows(rows);
}

bool LoadTemplateFile(Grid& def, const std::string& folder, const std::string& name, std::string* why) {
    const std::string path = TemplatePath(folder, name);
    // Named as the user chose it from the list: its file name, not the path in the data root.
    const auto refused = [&](const std::string& reason) {
        if (why)
            *why = "The template " + (name.empty() ? "(none named)" : name + ".TPD") +
                   " was not loaded: " + reason;
        return false;
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return refused("it is a folder in the templates folder, not a template file");
    if (name.empty() || !std::filesystem::is_regular_file(path, ec))
        return refused("the file was not found in the templates folder");
    if (std::filesystem::file_size(path, ec) == 0) return refused("the file is empty");
    // The rows are checked whole before the grid changes.
    Grid loaded;
    try {
        vn::grid::LoadGridFile(loaded, path, vn::grid::GridFileCommaText);
    } catch (const vn::grid::GridFileError& failure) {
        return refused(failure.what());
    }
    DropTrailingEmptyLines(loaded, path);
    if (const std::string fault = TemplateRowsFault(loaded); !fault.empty()) return refused(fault);
    // From here on nothing is refused, so every failure above leaves def untouched. Its own
    // headings stay; the file's heading row was only checked.
    def.SetRows(1);
    for (int row = 1; row < loaded.Rows(); ++row) {
        // Seg is numbered afresh from 1, whatever number the file gives.
        const int target = AppendGridRow(def, {std::to_string(row)});
        for (int col = 1; col < std::min(def.Cols(), loaded.Cols()); ++col)
            def.SetTextMatrix(target, col, std::string(loaded.TextView(row, col)));
    }
    return true;
}

void SaveTemplateFile(const Grid& def, const std::string& folder, const std::string& name) {
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, writing the file fails and
    // throws.
    std::filesystem::create_directories(folder, ec);
    vn::grid::SaveGridFile(def, TemplatePath(folder, name), vn::grid::GridFileCommaText);
}

void LoadCommaTextRows(Grid& grid, const std::string& path, bool dropLast) {
    Grid loaded;
    vn::grid::LoadGridFile(loaded, path, vn::grid::GridFileCommaText);
    // Blank lines must go before the last row is counted off, or dropLast would remove a blank
    // line and keep the closing line as data.
    DropTrailingEmptyLines(loaded, path);
    const int rows = loaded.Rows() - (dropLast ? 1 : 0);
    grid.SetRows(1);
    for (int row = 1; row < rows; ++row) {
        const int target = AppendGridRow(grid, {std::to_string(row)});
        for (int col = 1; col < std::min(grid.Cols(), loaded.Cols()); ++col)
            grid.SetTextMatrix(target, col, std::string(loaded.TextView(row, col)));
    }
}

} // namespace vn::roads
