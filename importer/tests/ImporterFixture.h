#pragma once
// A scratch application folder (the importer's log goes there), a recording
// message routine for the error boxes, and helpers to write source files and
// raw grid files and to read a saved grid back.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "importer/VN5FileImporter.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFile.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

namespace importer::test {

class ImporterFixture : public ::testing::Test {
protected:
    // Writes a file under the scratch folder; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) { return app.write(name, bytes); }
    // A raw grid with only its header row and kind column.
    std::string NewRawGrid(const std::string& name = "rawgrid.grd") {
        std::string path = app.root() + "/" + name;
        vn::grid::SaveGridFile(vn::grid::Grid(1, 1, 1, 0), path);
        return path;
    }
    static vn::grid::Grid LoadSaved(const std::string& path) {
        vn::grid::Grid grid;
        vn::grid::LoadGridFile(grid, path);
        return grid;
    }
    std::string LogText() const {
        return vn::test::TempAppFolder::read(app.appFolder() + "/prjVN5FileImporter.LOG");
    }

    vn::test::TempAppFolder app;
    vn::test::RecordingMessageRoutine messages;
};

// One row of a saved raw grid: its kind under "kind" (when it has one) and each
// non-empty cell under its column key.
using RowCells = std::map<std::string, std::string>;

// The rows of a raw grid from `first` on (row 1 is the file's DATA row).
inline std::vector<RowCells> ReadRows(const vn::grid::Grid& grid, int first = 2) {
    std::vector<RowCells> rows;
    for (int r = first; r < grid.Rows(); ++r) {
        RowCells& row = rows.emplace_back();
        if (!grid.TextView(r, 0).empty()) row["kind"] = grid.TextMatrix(r, 0);
        for (int c = 1; c < grid.Cols(); ++c)
            if (!grid.TextView(r, c).empty()) row[grid.Columns().Key(c)] = grid.TextMatrix(r, c);
    }
    return rows;
}

// A control with the importer's own readers, reading files into a new raw grid.
class ReaderFixture : public ImporterFixture {
protected:
    // Writes the file, reads it by mode into a new raw grid and gives the rows it added.
    std::vector<RowCells> Import(const std::string& name, const std::string& text, std::int32_t mode) {
        std::string grid = NewRawGrid();
        control.SetGridOutFile(grid);
        EXPECT_TRUE(control.LoadFile(Write(name, text), mode)) << name;
        return ReadRows(LoadSaved(grid));
    }

    VN5FileImporter control;
};

// A job file's text from lines, each ended by CR LF.
inline std::string JobText(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text.append(line).append("\r\n");
    return text;
}

} // namespace importer::test
