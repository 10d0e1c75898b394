#pragma once
// Raw-data grids for the computations' tests and benchmarks, built without the
// survey data model: from a small text fixture, or row by row.
//
// Fixture text: lines starting with "#" are comments. The first other line is
// "keys" followed by the column keys of columns 1.. (tab-separated). Every other
// line is one raw row: the row kind, then the cells. A kind written "*KIND" marks
// the row deleted (italic). A key "@rowdata" takes the row data instead of a cell,
// and "@data:KEY" the cell data of the column with key KEY.
#include "platform/grid/Grid.h"

#include <string>
#include <vector>

namespace vn::compute::test {

vn::grid::Grid RawGridFromText(const std::string& text);
vn::grid::Grid LoadRawFixture(const std::string& name); // compute/tests/data/<name> under VN_SOURCE_DIR

// Builds a raw grid with the keys "5", "6", "7", "8", "9", "21", "37", "38", "39".
class RawBuilder {
public:
    RawBuilder();
    int Setup(const std::string& station, const std::string& instHt);
    int Control(const std::string& target, const std::string& targetHt, const std::string& HA,
                const std::string& VA, const std::string& SD, const std::string& kind = "CONTROL");
    int Station(const std::string& name, const std::string& E, const std::string& N, const std::string& Z,
                const std::string& kind = "STNINFO");
    // A levelling row: point, type ("LevelBS", "LevelFS", "LevelIS"), staff reading, by position.
    int Level(const std::string& point, const std::string& type, const std::string& reading);
    vn::grid::Grid& grid() { return grid_; }

private:
    int row(const std::string& kind);
    void set(int row, const char* key, const std::string& value);
    vn::grid::Grid grid_;
};

} // namespace vn::compute::test
