/*
 * Builds the raw-data grids that the tests feed to a computation, either from tab-separated text
 * or row by row in code. In both ways row 0 holds the headings, column 0 holds the row's kind, and
 * the other columns are found by key. Text input must therefore give its key line before any data,
 * while the builder sets up its fixed keys on construction. Malformed key lines and unreadable
 * files raise exceptions.
 */
#include "RawFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vn::compute::test {

using vn::grid::CellSetting;
using vn::grid::Grid;
using vn::grid::GridValue;

namespace {

// Keeps empty fields, so "a", two tabs and "b" give three fields and later values stay under their
// keys. At least one field is always returned, so callers may read the first without checking.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

} // namespace

Grid RawGridFromText(const std::string& text) {
    Grid grid(1, 1, 1, 0);
    std::vector<std::string> keys;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Fixture files are opened in binary mode, so Windows line ends arrive with their carriage
        // return and it has to be removed here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto fields = Split(line);
        if (keys.empty()) {
            if (fields[0] != "keys")
                throw std::runtime_error("raw fixture: the first line must list the keys");
            // Keys starting with "@" stay in this list although they get no column, because field
            // i is matched to key i - 1.
            keys.assign(fields.begin() + 1, fields.end());
            for (const std::string& key : keys) {
                if (key[0] == '@') continue;
                grid.SetCols(grid.Cols() + 1);
                grid.Columns().SetKey(grid.Cols() - 1, key);
                grid.SetTextMatrix(0, grid.Cols() - 1, key);
            }
            continue;
        }
        grid.AddItem("");
        int row = grid.Rows() - 1;
        std::string kind = fields[0];
        // A leading star marks a deleted row. It is stripped from the kind, and the row is set in
        // italics once its cells are filled.
        bool deleted = !kind.empty() && kind[0] == '*';
        if (deleted) kind.erase(0, 1);
        grid.SetTextMatrix(row, 0, kind);
        // Fields beyond the last key are ignored, and a short line leaves its remaining cells
        // untouched.
        for (std::size_t i = 1; i < fields.size() && i - 1 < keys.size(); ++i) {
            const std::string& key = keys[i - 1];
            if (key == "@rowdata") {
                grid.SetRowData(row, GridValue(fields[i]));
            } else if (key.rfind("@data:", 0) == 0) {
                // The six characters of "@data:" are cut off to leave the column's key. The value
                // goes into that cell's data, not its text.
                int col = grid.Columns().Index(key.substr(6));
                grid.SetCell(CellSetting::Data, row, col, row, col, GridValue(fields[i]));
            } else {
                grid.SetTextMatrix(row, grid.Columns().Index(key), fields[i]);
            }
        }
        if (deleted) grid.SetCell(CellSetting::FontItalic, row, 0, row, grid.Cols() - 1, GridValue(true));
    }
    return grid;
}

Grid LoadRawFixture(const std::string& name) {
    // Without the variable, the path is taken from the current directory.
    const char* source = std::getenv("VN_SOURCE_DIR");
    std::string path = std::string(source ? source : ".") + "/compute/tests/data/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the fixture " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return RawGridFromText(text.str());
}

RawBuilder::RawBuilder() : grid_(1, 10, 1, 0) {
    // The order fixes the column numbers: "5" is column 1, "6" column 2 and "7" column 3, which
    // Level relies on.
    const char* keys[] = {"5", "6", "7", "8", "9", "21", "37", "38", "39"};
    for (int i = 0; i < 9; ++i) {
        grid_.Columns().SetKey(i + 1, keys[i]);
        grid_.SetTextMatrix(0, i + 1, keys[i]);
    }
}

int RawBuilder::row(const std::string& kind) {
    grid_.AddItem("");
    int r = grid_.Rows() - 1;
    grid_.SetTextMatrix(r, 0, kind);
    return r;
}

// An empty value writes nothing, so callers pass "" for a reading or coordinate that was not
// given.
void RawBuilder::set(int r, const char* key, const std::string& value) {
    if (!value.empty()) grid_.SetTextMatrix(r, grid_.Columns().Index(key), value);
}

int RawBuilder::Setup(const std::string& station, const std::string& instHt) {
    int r = row("SETUP");
    set(r, "5", station);
    set(r, "6", instHt);
    return r;
}

int RawBuilder::Control(const std::string& target, const std::string& targetHt, const std::string& HA,
                        const std::string& VA, const std::string& SD, const std::string& kind) {
    int r = row(kind);
    set(r, "5", target);
    set(r, "6", targetHt);
    set(r, "7", HA);
    set(r, "8", VA);
    set(r, "9", SD);
    return r;
}

// Easting goes under "38" and northing under "37", the reverse of the argument order.
int RawBuilder::Station(const std::string& name, const std::string& E, const std::string& N,
                        const std::string& Z, const std::string& kind) {
    int r = row(kind);
    set(r, "5", name);
    set(r, "38", E);
    set(r, "37", N);
    set(r, "39", Z);
    return r;
}

// Writes by column number rather than through set, so empty arguments are written too.
int RawBuilder::Level(const std::string& point, const std::string& type, const std::string& reading) {
    int r = row("LEVEL");
    grid_.SetTextMatrix(r, 1, point);
    grid_.SetTextMatrix(r, 2, type);
    grid_.SetTextMatrix(r, 3, reading);
    return r;
}

} // namespace vn::compute::test
