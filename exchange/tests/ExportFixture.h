#pragma once
// The import ground with a small survey put straight into the grids: raw rows by
// column key, and a feature tree of group, string and point rows.
#include "ImportFixture.h"

#include <initializer_list>
#include <utility>

namespace vn::test {

class ExportFixture : public ImportFixture {
protected:
    using Cells = std::initializer_list<std::pair<const char*, std::string>>;

    // A raw row of a kind with cells by column key (columns made when missing).
    int AddRaw(const std::string& kind, Cells cells) {
        vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
        raw.AddItem(kind);
        const int row = raw.Rows() - 1;
        for (const auto& [key, value] : cells) raw.SetTextMatrix(row, grids.rcol(key, true), value);
        return row;
    }
    int AddShot(const std::string& id, const std::string& xyz) {
        return AddRaw("", {{"5", id}, {"373839", xyz}});
    }

    // A feature-grid row at a level (1 group, 2 string, 3 point) with cells by key.
    int AddFeat(int level, const std::string& text, Cells cells = {}) {
        vn::grid::Grid& feat = grids.gridFeat.VSFlexgrid();
        feat.AddItem(text);
        const int row = feat.Rows() - 1;
        feat.Outline().SetLevel(row, level);
        feat.Outline().SetIsSubTotal(row, true);
        for (const auto& [key, value] : cells) feat.SetTextMatrix(row, feat.Columns().Index(key), value);
        return row;
    }
    void AddPoint(const std::string& id, int rawRow) { AddFeat(3, id, {{"Raw", std::to_string(rawRow)}}); }
    // A group "<name> Features" and its string with the Model mark ("P" a point feature).
    void AddString(const std::string& feature, const std::string& mark, bool newGroup) {
        if (newGroup) AddFeat(1, feature + " Features");
        AddFeat(2, feature, {{"Model", mark}});
    }

    std::string Out(const std::string& name) const { return folder.root() + "/" + name; }
};

} // namespace vn::test
