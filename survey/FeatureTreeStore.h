#pragma once
// Where the feature-tree build puts groups, strings and points: the feature grid
// itself (a point added to one string or a selected rebuild), or a store aside
// that a full build fills and then writes into the grid in one pass, so that no
// row is inserted in the middle of a large grid. The build's decisions (which
// string a point joins, when a string closes) are made once, over this class.
//
// Handles are the store's own: grid rows for the grid store (valid within one
// point's insertion), indices for the store aside.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/grid/Grid.h"

class OrlithGrid;

// The cells of one point row.
struct TreePoint {
    std::string id;
    std::string model, curve, method, attribute, raw;
    std::string methodData; // cell data of the Method cell ("ZGEN:<choice> ")
};

class TreeStore {
public:
    virtual ~TreeStore() = default;
    virtual int FindGroup(const std::string& feature) = 0; // -1 when none
    virtual int NewGroup(const std::string& feature) = 0;
    virtual int LastString(int group) = 0;                          // -1 when none
    virtual int OpenString(int group, const std::string& mark) = 0; // the last string with the mark
    virtual int NewString(int group, const std::string& name, const std::string& key,
                          const std::string& mark) = 0;
    virtual std::string Mark(int string) = 0;
    virtual void SetMark(int string, const std::string& mark) = 0;
    virtual int PointCount(int string) = 0;
    virtual std::string PointMethod(int string, int back) = 0; // back 0: the last point
    virtual bool HasPoint(int string, const std::string& id) = 0;
    virtual int AddPoint(int string, TreePoint point) = 0; // the point row, -1 aside
    virtual void ForEachString(const std::function<void(int)>& visit) = 0;
};

// The feature grid itself.
class GridTreeStore final : public TreeStore {
public:
    explicit GridTreeStore(OrlithGrid& grid) : grid_(grid) {}
    // Group rows are found through a map made on the first look-up, whose nodes
    // follow their rows as points are inserted above them.
    int FindGroup(const std::string& feature) override;
    int NewGroup(const std::string& feature) override;
    int LastString(int group) override;
    int OpenString(int group, const std::string& mark) override;
    int NewString(int group, const std::string& name, const std::string& key,
                  const std::string& mark) override;
    std::string Mark(int string) override;
    void SetMark(int string, const std::string& mark) override;
    int PointCount(int string) override;
    std::string PointMethod(int string, int back) override;
    bool HasPoint(int string, const std::string& id) override;
    int AddPoint(int string, TreePoint point) override;
    void ForEachString(const std::function<void(int)>& visit) override;

private:
    int groupEnd(int group);
    bool endCurrent() const;
    void keepEnd(bool wasCurrent, int insertedRow);

    OrlithGrid& grid_;
    std::unordered_map<std::string, vn::grid::GridNode> groups_;
    bool mapped_ = false;
    int endGroup_ = -1, endRow_ = -1; // a group row and the row after its last row
    std::uint64_t endSeen_ = 0;       // the grid's change count when they were right
};

// Groups, strings and points aside, written into the grid by WriteInto. A
// selected rebuild first seeds the store with the tree the grid already holds:
// those rows stay where they are until WriteInto appends the new rows and puts
// every row in tree order at once (rows keep their identity and all they hold),
// so no row is inserted in the middle of a large grid and no group or string
// is walked per point.
class AsideTreeStore final : public TreeStore {
public:
    AsideTreeStore(); // the feature grid's columns (FieldOrder) known
    // Takes the grid's tree as the store's start; false (the store left empty)
    // when its rows are not groups of strings of points, for the grid store then.
    bool Seed(const vn::grid::Grid& grid);
    int FindGroup(const std::string& feature) override;
    int NewGroup(const std::string& feature) override;
    int LastString(int group) override;
    int OpenString(int group, const std::string& mark) override;
    int NewString(int group, const std::string& name, const std::string& key,
                  const std::string& mark) override;
    std::string Mark(int string) override { return strings_[string].mark; }
    void SetMark(int string, const std::string& mark) override;
    int PointCount(int string) override {
        return strings_[string].seededPoints + static_cast<int>(strings_[string].points.size());
    }
    std::string PointMethod(int string, int back) override;
    bool HasPoint(int string, const std::string& id) override; // asked for stations only
    int AddPoint(int string, TreePoint point) override;
    void ForEachString(const std::function<void(int)>& visit) override;
    // Writes the tree into the grid: after its header row when the store was not
    // seeded (the grid holds only that row), else into the grid it was seeded from.
    void WriteInto(OrlithGrid& grid) &&; // the store gives its texts away

private:
    struct Group {
        std::string feature;
        int gridRow = -1; // the row of a group the grid held before, -1 for a new one
        std::vector<int> strings;
        // Open mark ("<n>*") -> the strings that carry it; the last one answers,
        // as the last such string row of the group does in the grid.
        std::unordered_map<std::string, std::set<int>> openStrings;
    };
    struct Point {
        int gridRow = -1;                        // a point the grid held before
        std::unique_ptr<vn::grid::GridRow> made; // or a new one, its row made whole
    };
    struct String {
        int group;
        int gridRow = -1;
        std::string name, key, mark;
        bool markChanged = false;
        // A string the grid held keeps its points' rows where they are (the rows
        // right below its own); only the points added to it are held here.
        int seededPoints = 0;
        std::vector<Point> points;
        // The point ids, kept from the first HasPoint on (station strings ask for
        // each station, and a big job has tens of thousands).
        std::unique_ptr<std::unordered_set<std::string>> ids;
    };
    // A row of the given number of cells (below 0: every column the tree writes).
    std::unique_ptr<vn::grid::GridRow> NodeRow(int level, std::string text, std::string key,
                                               int cells = -1) const;
    std::string_view PointText(const Point& point, int col) const;
    std::string_view PointText(const String& string, int index, int col) const; // index from its first
    void WriteSeeded(vn::grid::Grid& grid);

    int cellCount_ = 0; // cells of a row: up to the last feature-grid column written
    std::vector<Group> groups_;
    std::vector<String> strings_;
    std::unordered_map<std::string, int> groupOf_;
    int lastFound_ = -1;
    const vn::grid::Grid* seeded_ = nullptr; // the grid whose rows the store names
};
