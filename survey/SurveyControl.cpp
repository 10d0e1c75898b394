/*
 * Sorts the raw grid's rows in one pass in the constructor; PlaceOf and the accessors answer from
 * what that pass stored, so a later change to the grid needs a new object. Given coordinates feed
 * the known points, set-ups without them feed a fallback, and the given names are matched against
 * the network's names once the loop is done.
 */
#include "SurveyControl.h"

#include <unordered_set>

#include "core/NoLevel.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "frmGridsRawRows.h"

namespace {

// Fields count from zero, so this is the seventh.
constexpr int kStatusField = 6; // the status word in a station's accepted data

// The rows whose stations the computations take: set-ups, their observations
// of stations, and station records.
bool IsNetworkRow(std::string_view kind) {
    return kind == kKindSetup || kind == kKindControl || kind == kKindCheck || kind == "BS CONTROL" ||
           kind == "STNINFO";
}

bool Deleted(const OrlithGrid& raw, int row) {
    const vn::grid::CellProps* props = raw.VSFlexgrid().CellPropsAt(row, 0);
    return props && props->italic;
}

} // namespace

SurveyControl::SurveyControl(const OrlithGrid& raw) {
    const auto& columns = raw.Columns();
    const int id = columns.Index("5"), x = columns.Index("38"), y = columns.Index("37"),
              z = columns.Index("39"), xyz = columns.Index("373839");
    const vn::grid::Grid& grid = raw.VSFlexgrid();
    // A column index of zero or less reads as empty text, so the tests below need no check of
    // their own.
    auto text = [&](int row, int col) { return col > 0 ? grid.TextView(row, col) : std::string_view(); };
    std::unordered_set<std::string> network, given;
    std::vector<std::string> givenInOrder;
    for (int row = 1; row < raw.Rows(); ++row) {
        const std::string_view kind = grid.TextView(row, 0);
        const bool station = IsNetworkRow(kind);
        const bool known = !text(row, x).empty() || !text(row, y).empty() || !text(row, z).empty();
        if (!station && !known) continue; // a shot: most rows of a survey
        const std::string name = vb::Trim(text(row, id));
        if (station && !name.empty() && !Deleted(raw, row)) network.insert(name);
        const std::string accepted = xyz > 0 ? raw.Cell(vn::grid::CellSetting::Data, row, xyz).Text() : "";
        if (Qivutils::GetCommaField(kStatusField, accepted).rfind("FIX", 0) == 0) hasControl_ = true;
        if (!known) {
            if (kind == kKindSetup && !name.empty() && !text(row, xyz).empty() && !setups_.count(name))
                setups_.emplace(name, Qivutils::CSVToPt3D(text(row, xyz)));
            continue;
        }
        hasControl_ = true;
        // Without both x and y the point gets no place, though its row still counts as control.
        // The first row of an id wins.
        if (!name.empty() && !text(row, x).empty() && !text(row, y).empty() && !known_.count(name)) {
            const std::string_view level = text(row, z);
            known_.emplace(
                name, Qivutils::pt3d{vb::Val(text(row, x)), vb::Val(text(row, y)),
                                     vn::IsSurveyNoLevelText(level) ? vn::kSurveyNoLevel : vb::Val(level)});
        }
        // Given coordinates with no accepted data beside them have not been through a computation
        // yet.
        if (!name.empty() && accepted.empty() && given.insert(name).second) givenInOrder.push_back(name);
    }
    // A point's coordinate record may stand above or below its set-up, so the match waits until
    // both lists are complete.
    for (const std::string& name : givenInOrder)
        if (network.count(name)) givenSinceComputed_.push_back(name);
}

std::optional<Qivutils::pt3d> SurveyControl::PlaceOf(const std::string& id) const {
    if (const auto found = known_.find(id); found != known_.end()) return found->second;
    if (const auto found = setups_.find(id); found != setups_.end()) return found->second;
    return std::nullopt;
}
