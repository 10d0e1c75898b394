#include "VersionStamp.h"

#include "core/ProgramVersion.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entity.h"
#include "platform/grid/Grid.h"

#include <cmath>
#include <string>
#include <vector>

namespace vn::shell {

namespace {

constexpr std::int64_t kFirstVersion5 = 500000000;     // 5.0.0
constexpr std::int64_t kCurrentLayerNames = 500000358; // 5.0.358

// Texts of the 4.x programs kept "&" in their tags, which now separates fields.
void ReplaceAmpersandsInTextTags(cadengine::Document& drawing) {
    std::vector<cadengine::Entity*> texts;
    for (const auto& entity : drawing.Model().entities)
        if (entity && entity->Kind() == cadengine::EntityKind::Text &&
            entity->tag.find('&') != std::string::npos)
            texts.push_back(entity.get());
    for (cadengine::Entity* text : texts)
        drawing.Edit(*text, [](cadengine::Entity& e) {
            std::string replaced;
            for (char c : e.tag) replaced += c == '&' ? std::string("-comma-") : std::string(1, c);
            e.tag = replaced;
        });
}

void RenameSurfaceLayers(cadengine::Document& drawing) {
    static const char* const kRenames[][2] = {{"$XBL", "$DTM-Crossing Breaklines"},
                                              {"$DUP", "$DTM-Duplicate Points"},
                                              {"$BRKLINES", "$DTM-Breaklines"}};
    for (const auto& rename : kRenames)
        if (drawing.Layers().Find(rename[0])) drawing.RenameLayer(rename[0], rename[1]);
}

} // namespace

std::int64_t VersionStamp(int major, int minor, int revision) {
    return vn::VersionStamp(major, minor, revision);
}

std::int64_t RunningVersionStamp() {
    return vn::kProgramVersionStamp;
}

std::int64_t StoredVersionStamp(const vn::grid::Grid& raw) {
    if (raw.Rows() < 1 || raw.Cols() < 1) return 0;
    const double value = raw.Cell(vn::grid::CellSetting::Data, 0, 0).AsNumber();
    return std::isfinite(value) ? static_cast<std::int64_t>(std::trunc(value)) : 0;
}

void WriteVersionStamp(vn::grid::Grid& raw, std::int64_t stamp) {
    if (raw.Rows() < 1 || raw.Cols() < 1) return;
    raw.SetCell(vn::grid::CellSetting::Data, 0, 0, 0, 0, vn::grid::GridValue(stamp));
}

void UpdateToLatestVersion(vn::grid::Grid& raw, vn::grid::Grid& features, int curveCol,
                           cadengine::Document& drawing, std::int64_t runningStamp) {
    const std::int64_t stored = StoredVersionStamp(raw);
    if (stored < kFirstVersion5) ReplaceAmpersandsInTextTags(drawing);
    if (stored < kCurrentLayerNames) {
        if (curveCol >= 0 && curveCol < features.Cols())
            features.Columns().SetComboList(curveCol, kUpgradedCurveChoices);
        RenameSurfaceLayers(drawing);
    }
    WriteVersionStamp(raw, runningStamp);
}

} // namespace vn::shell
