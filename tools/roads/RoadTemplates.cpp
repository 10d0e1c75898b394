#include "RoadTemplates.h"

#include "GridFile.h"
#include "RoadGrids.h"
#include "VbNumber.h"

#include <algorithm>
#include <filesystem>

namespace vn::roads {

using vn::grid::Grid;

std::vector<TemplateFeature> TemplateFeatures(const Grid& def) {
    std::vector<TemplateFeature> features;
    double offset = 0, height = 0;
    for (int row = 1; row < def.Rows(); ++row) {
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
    const auto it =
        std::find_if(features.begin(), features.end(), [&](const auto& f) { return f.name == name; });
    if (it == features.end()) return std::nullopt;
    return *it;
}

std::string TemplatePath(const std::string& folder, const std::string& name) {
    return folder + "/" + name + ".TPD";
}

bool LoadTemplateFile(Grid& def, const std::string& folder, const std::string& name) {
    const std::string path = TemplatePath(folder, name);
    std::error_code ec;
    if (name.empty() || !std::filesystem::is_regular_file(path, ec) ||
        std::filesystem::file_size(path, ec) == 0)
        return false;
    try {
        LoadCommaTextRows(def, path, false);
    } catch (const vn::grid::GridFileError&) {
        return false;
    }
    return true;
}

void SaveTemplateFile(const Grid& def, const std::string& folder, const std::string& name) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    vn::grid::SaveGridFile(def, TemplatePath(folder, name), vn::grid::GridFileCommaText);
}

void LoadCommaTextRows(Grid& grid, const std::string& path, bool dropLast) {
    Grid loaded;
    vn::grid::LoadGridFile(loaded, path, vn::grid::GridFileCommaText);
    const int rows = loaded.Rows() - (dropLast ? 1 : 0);
    grid.SetRows(1);
    for (int row = 1; row < rows; ++row) {
        const int target = AppendGridRow(grid, {std::to_string(row)});
        for (int col = 1; col < std::min(grid.Cols(), loaded.Cols()); ++col)
            grid.SetTextMatrix(target, col, std::string(loaded.TextView(row, col)));
    }
}

} // namespace vn::roads
