#pragma once
// A project's survey grids over the default feature library, with rows written
// by key: the raw grid tests' fixture.
#include <initializer_list>
#include <string>
#include <utility>

#include "LibraryFixture.h"
#include "survey/frmGrids.h"

namespace vn::test {

class RawGridFixture : public LibraryFixture {
protected:
    RawGridFixture() : grids(lib) { lib.CreateNewLibrary(); }

    using Cells = std::initializer_list<std::pair<const char*, std::string>>;
    // Appends a raw row of a kind ("" a shot) with cells by column key.
    int Raw(const std::string& kind, Cells cells = {}) {
        OrlithGrid& g = grids.gridRAW;
        int row = g.Rows();
        g.AddItem("");
        g.SetTextMatrix(row, 0, kind);
        int level = kind == kKindData                                     ? 1
                    : kind == kKindSetup                                  ? 2
                    : kind.empty() || kind == "INFO" || kind == "STNINFO" ? 0
                                                                          : 3;
        g.SetRowOutlineLevel(row, static_cast<std::int16_t>(level));
        g.SetIsSubTotal(row, level > 0);
        for (const auto& [key, text] : cells) g.SetTextMatrix(row, grids.rcol(key, true), text);
        return row;
    }
    std::string RawCell(int row, const char* key) {
        return grids.gridRAW.TextMatrix(row, grids.rcol(key, false));
    }
    std::string XYZ(int row) { return RawCell(row, "373839"); }

    frmGrids grids;
};

} // namespace vn::test
