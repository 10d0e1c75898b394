#pragma once
// Two collector files of fixed structure, one line a row of the input grid split at
// tabs:
//   LeicaIDXtoVN5 (mode 114): the THEODOLITE section of a Leica IDX file. A SETUP
//     block gives the station (STN_ID) and instrument height (INST_HT, its ";"
//     removed), both carried to the next block, and the station's database key
//     (STN_NO), whose coordinates the set-up takes; a SLOPE block gives
//     observations, cell 2 the database key, cell 3 the target ("," removed),
//     cells 5 to 8 the angles, slope distance and target height, each value
//     without the "," the published layout writes after it. Angles are read in
//     the header's unit ("ANGULAR" GRADS, DEG, DMS or MIL). A target the database
//     holds as control (CLASS FIX) is a control shot with the database
//     coordinates, any other a shot (in a list without classes a target
//     beginning "STN", any case, is control); both take their code from the
//     database (GetIDXDB). The database's points with coordinates that no
//     set-up or observation names come in as coordinated points.
//   SDRCoordinatesToVN5 (mode 121): the "08" coordinate records of an SDR file.
//
// Bad lines are warned about, naming the file and line: an observation or
// coordinate record without its point, or an SDR record whose easting or northing
// is not a number, is left out; a section or block without its end line ends at the
// end of the file, keeping what was read.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importer/ImportContext.h"
#include "importer/TextIndex.h"

namespace importer {

void LeicaIDXtoVN5(ImportContext& ctx);
void SDRCoordinatesToVN5(ImportContext& ctx);

// The IDX database: its point list, by key (PointNo, cell 2 of its rows) and
// by name (PointID). The columns are those its "POINTS(...)" line names, else
// key, name, east, north, elevation and code in cells 2 to 7. Values are read
// without the "," that follows each and the ";" that ends a record, and text
// without its quotes. A key of no point of the list is looked up on every row
// from row 1, as the observation lines give their keys the same way. A key
// found on several rows gives the first, a name the last of the list.
//
// The database holds the rows of its points and indexes their keys and names
// as views into the grid's cells: the grid must outlive it, unchanged.
class IDXDatabase {
public:
    // A point's values, views into the grid's cells, and its number in the database.
    struct Point {
        std::string_view key, name, east, north, elevation, code, cls;
        int number = -1;
        int row = -1; // its row of the input grid
    };

    explicit IDXDatabase(const vn::grid::Grid& grid);
    // The point of the key; none when no row has the key.
    std::optional<Point> ByKey(std::string_view key) const;
    // The point of the list of the name; none when no point of the list has it.
    std::optional<Point> ByName(std::string_view name) const;
    // The point of the key, else of the name; none when neither is known.
    std::optional<Point> Find(std::string_view key, std::string_view name) const;
    // Item "E", "N", "Z" or "C" of the point; "" for no point or another item.
    static std::string GetIDXDB(const std::optional<Point>& point, std::string_view item);
    // Marks the points whose key or name the text is as named (by a set-up or
    // an observation); MarkKeyNamed does so for the key of a point found.
    void MarkNamed(std::string_view text);
    void MarkKeyNamed(const Point& point);
    // Each point of the list whose key and name no text marked named was, in its order.
    template <class Visit> void ForEachUnnamed(Visit visit) const {
        for (int i = firstListed_; i < endListed_; ++i)
            if (!named(i)) visit(pointAt(i));
    }
    // Whether the list gives each point's class (CLASS: FIX for control).
    bool HasClasses() const { return classes_; }

    // A cell's value: blanks, the "," after it, a closing ";" and a text's quotes taken off.
    static std::string_view Value(std::string_view cell);

private:
    // The point's values by their column; -1 for a column the list does not have.
    enum Item { kKey, kName, kEast, kNorth, kElevation, kCode, kClass, kItemCount };
    void readColumns(int& first, int& last);
    Point pointAt(int index) const;
    std::string_view valueAt(int row, Item item) const;
    bool named(int point) const;
    // The item of a point by its number, as the indexes compare their texts.
    auto textOf(Item item) const {
        return [this, item](int point) { return valueAt(rows_[point], item); };
    }

    const vn::grid::Grid& grid_;
    std::array<int, kItemCount> columns_{};
    std::vector<int> rows_;               // the rows of the points, in the file's order
    int firstListed_ = 0, endListed_ = 0; // the points of the list itself
    // A key's first point, a name's last of the list (its holder); each
    // point's key holder, and each point of the list's name holder (-1: no name).
    TextIndex byKey_, byName_;
    std::vector<int> keyHolder_, nameHolder_;
    // The holders of the keys (names) that a marked text was.
    std::vector<bool> keyNamed_, nameNamed_;
    bool classes_ = false;
};

} // namespace importer
