#include "ExportSupport.h"
#include "survey/FeatureLevels.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/hosts/ShellServices.h"
#include "survey/OrlithGrid.h"
#include "survey/frmGrids.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace vn::exchange {

namespace {

using survey::kGroupLevel;
using survey::kPointLevel;
using survey::kStringLevel;
constexpr std::string_view kGroupSuffix = " Features";

std::string FeatureOfGroup(const std::string& text) {
    if (text.size() >= kGroupSuffix.size() &&
        text.compare(text.size() - kGroupSuffix.size(), kGroupSuffix.size(), kGroupSuffix) == 0)
        return text.substr(0, text.size() - kGroupSuffix.size());
    return text;
}

} // namespace

bool WriteExportFile(const std::string& path, const std::string& text, const std::string& shownAs) {
    std::string reason;
    const std::string native = Qivutils::NativePath(path);
    if (Qivutils::ReplaceFileContents(native, text, &reason)) return true;
    const std::string& shown = shownAs.empty() ? path : shownAs;
    for (std::size_t at = reason.find(native); !shownAs.empty() && at != std::string::npos;
         at = reason.find(native, at + shown.size()))
        reason.replace(at, native.size(), shown);
    const std::filesystem::path target = Qivutils::NativePath(shown);
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec))
        Qivutils::RefuseWrite("The export could not write " + shown + ": it is a folder; give a file name.");
    const bool kept = std::filesystem::exists(target, ec);
    Qivutils::RefuseWrite("The export could not write " + shown + ": " + reason + "." +
                          (kept ? "\r\nThe file already there was kept as it was." : ""));
}

HiddenIntermediate::HiddenIntermediate(const std::string& target, const std::string& suffix) {
    const std::filesystem::path native = Qivutils::NativePath(target);
    const std::filesystem::path folder = native.parent_path().empty() ? "." : native.parent_path();
    std::string name = (folder / ("." + native.filename().string() + ".XXXXXX" + suffix)).string();
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return;
    ::close(fd);
    path_ = name;
}

HiddenIntermediate::~HiddenIntermediate() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove(path_, ignored);
}

BesideResult WriteBesideThenPlace(const std::string& target,
                                  const std::function<void(const std::string& beside)>& write) {
    namespace fs = std::filesystem;
    const fs::path native = Qivutils::NativePath(target);
    const fs::path folder = native.parent_path().empty() ? fs::path(".") : native.parent_path();
    fs::path scratch;
    std::error_code ec;
    for (int attempt = 0; attempt < 100 && scratch.empty(); ++attempt) {
        const fs::path candidate =
            folder / ("." + native.filename().string() + ".part" + (attempt ? std::to_string(attempt) : ""));
        if (fs::create_directory(candidate, ec)) scratch = candidate;
        if (ec) break; // the folder cannot be written: the writer finds no place either
    }
    struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            std::error_code ignored;
            if (!folder.empty()) fs::remove_all(folder, ignored);
        }
    } cleanup{scratch};
    if (scratch.empty()) return BesideResult::Missing;
    const std::string beside = (scratch / native.filename()).string();
    write(beside);
    if (!fs::exists(beside, ec)) return BesideResult::Missing;
    const std::optional<std::string> text = vn::files::ReadWholeFile(beside);
    if (!text) return BesideResult::Missing;
    if (text->empty()) return BesideResult::Empty;
    WriteExportFile(target, *text);
    return BesideResult::Placed;
}

void RefuseUnwritten(const std::string& path) {
    const std::string why = vn::files::WhyUnwritable(Qivutils::NativePath(path));
    throw vn::CommandRefused(Qivutils::kWriteRefused,
                             path + " was not written" + (why.empty() ? "" : ": " + why), "Export");
}

void RefuseUnwritableTarget(const std::string& path) {
    if (const std::string why = vn::files::WhyUnwritable(Qivutils::NativePath(path)); !why.empty())
        Qivutils::RefuseWrite("The export could not write " + path + ": " + why + "; nothing was written.");
}

void RefuseNoFileChosen() {
    throw vn::CommandRefused(vn::kInputRefused, "no file was chosen; nothing was written", "Export");
}

std::string ChooseTarget(const std::string& filter, const std::string& folderKey) {
    ShellServices* shell = vn::App().pShell;
    return shell ? shell->SelectFile(filter, false, folderKey) : std::string();
}

std::string CellText(const OrlithGrid& grid, int row, int col) {
    if (col < 0 || col >= grid.VSFlexgrid().Cols() || row < 0 || row >= grid.Rows()) return {};
    return grid.TextMatrix(row, col);
}

std::string Unquoted(const std::string& argument) {
    return Qivutils::PathArgument(argument);
}

double XYZField(const std::string& xyz, int n) {
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = xyz.find(',', start);
        if (start == std::string::npos) return 0.0;
        ++start;
    }
    return vb::Val(std::string_view(xyz).substr(start, xyz.find(',', start) - start));
}

bool ErasedPoint(const frmGrids& grids, int featureRow) {
    const auto italic = [](const OrlithGrid& grid, int row, int col) {
        const vn::grid::CellProps* props =
            row > 0 && row < grid.Rows() && col >= 0 ? grid.VSFlexgrid().CellPropsAt(row, col) : nullptr;
        return props && props->italic;
    };
    const OrlithGrid& feat = grids.gridFeat;
    const int rawRow = vb::ClampedInt(vb::Val(CellText(feat, featureRow, feat.Columns().Index("Raw"))));
    return italic(feat, featureRow, 0) || italic(grids.gridRAW, rawRow, grids.gridRAW.Columns().Index("5"));
}

void ForEachFeaturePoint(const frmGrids& grids, const std::function<void(const FeaturePoint&)>& visit) {
    const OrlithGrid& feat = grids.gridFeat;
    const int rawCol = feat.Columns().Index("Raw"), attributeCol = feat.Columns().Index("Attribute");
    FeaturePoint point;
    point.stringIndex = -1;
    for (int row = feat.VSFlexgrid().FixedRows(); row < feat.Rows(); ++row) {
        switch (feat.RowOutlineLevel(row)) {
        case kGroupLevel:
            point.feature = FeatureOfGroup(feat.TextMatrix(row, 0));
            point.stringIndex = -1;
            break;
        case kStringLevel:
            ++point.stringIndex;
            break;
        case kPointLevel:
            if (ErasedPoint(grids, row)) break;
            point.row = row;
            point.id = feat.TextMatrix(row, 0);
            point.rawRow = vb::ClampedInt(vb::Val(CellText(feat, row, rawCol)));
            point.attributes = CellText(feat, row, attributeCol);
            visit(point);
            break;
        default:
            break;
        }
    }
}

} // namespace vn::exchange
