#include "KnownPointSightings.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace importer {

namespace {

constexpr int kControlLevel = 3;

struct Columns {
    int name = -1, east = -1, north = -1, combined = -1, horizontal = -1, slope = -1;

    explicit Columns(const vn::grid::Grid& grid)
        : name(grid.Columns().Index("5")), east(grid.Columns().Index("38")),
          north(grid.Columns().Index("37")), combined(grid.Columns().Index("373839")),
          horizontal(grid.Columns().Index("7")), slope(grid.Columns().Index("9")) {}
};

// The row kinds that carry a station of the survey's network.
bool IsStationKind(std::string_view kind) {
    return kind == "SETUP" || kind == "CONTROL" || kind == "CHECK" || kind == "BS CONTROL" ||
           kind == "STNINFO";
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string_view Cell(const vn::grid::Grid& grid, int row, int col) {
    return col > 0 && col < grid.Cols() ? grid.TextView(row, col) : std::string_view();
}

bool Observes(const vn::grid::Grid& grid, const Columns& c, int row) {
    return !Cell(grid, row, c.horizontal).empty() || !Cell(grid, row, c.slope).empty();
}

// A row that gives its point by coordinates alone: a coordinated point or a
// station's information, no observation on it.
bool IsCoordinateRecord(const vn::grid::Grid& grid, const Columns& c, int row) {
    const std::string_view kind = grid.TextView(row, 0);
    if (!kind.empty() && kind != "STNINFO") return false;
    const bool placed = (!Cell(grid, row, c.east).empty() && !Cell(grid, row, c.north).empty()) ||
                        !Cell(grid, row, c.combined).empty();
    return placed && !Observes(grid, c, row);
}

} // namespace

std::set<std::string, std::less<>> StationsOfTheSurvey(const vn::grid::Grid& grid, int last) {
    const Columns c(grid);
    std::set<std::string, std::less<>> stations;
    if (c.name <= 0) return stations;
    for (int row = 1; row <= last && row < grid.Rows(); ++row)
        if (IsStationKind(grid.TextView(row, 0)) || IsCoordinateRecord(grid, c, row))
            stations.insert(Trimmed(grid.TextView(row, c.name)));
    stations.erase(std::string());
    return stations;
}

int SightingsOfKnownPointsAsControl(vn::grid::Grid& grid, int first, int last) {
    const Columns c(grid);
    if (c.name <= 0 || first > last) return 0;
    std::set<std::string, std::less<>> known;
    for (int row = first; row <= last; ++row)
        if (IsCoordinateRecord(grid, c, row)) known.emplace(grid.TextView(row, c.name));
    known.erase(std::string());
    // An observation by angles alone of a station, looked up when one is met.
    std::optional<std::set<std::string, std::less<>>> stations;
    auto referenceObservation = [&](int row, std::string_view setupStation) {
        if (Cell(grid, row, c.horizontal).empty() || !Cell(grid, row, c.slope).empty()) return false;
        const std::string target = Trimmed(grid.TextView(row, c.name));
        if (target.empty() || target == setupStation) return false;
        if (!stations) stations = StationsOfTheSurvey(grid, last);
        return stations->contains(target);
    };
    int made = 0;
    bool underSetup = false;
    std::string setupStation;
    for (int row = first; row <= last; ++row) {
        const std::string_view kind = grid.TextView(row, 0);
        if (kind == "SETUP" || kind == "DATA") underSetup = kind == "SETUP";
        if (kind == "SETUP") setupStation = Trimmed(grid.TextView(row, c.name));
        if (!underSetup || !kind.empty() || !Observes(grid, c, row)) continue;
        if (!known.contains(grid.TextView(row, c.name)) && !referenceObservation(row, setupStation)) continue;
        grid.SetTextMatrix(row, 0, "CONTROL");
        grid.Outline().SetLevel(row, kControlLevel);
        grid.Outline().SetIsSubTotal(row, true);
        ++made;
    }
    return made;
}

} // namespace importer
