#pragma once
// A scratch application folder (the importer's log goes there), a recording
// message routine for the error boxes, and helpers to write source files and
// raw grid files and to read a saved grid back.
#include <gtest/gtest.h>

#include <string>

#include "Grid.h"
#include "GridFile.h"
#include "RecordingFakes.h"
#include "TempAppFolder.h"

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
    std::string LogText() const { return vn::test::TempAppFolder::read(app.appFolder() + "/prjVN5FileImporter.LOG"); }

    vn::test::TempAppFolder app;
    vn::test::RecordingMessageRoutine messages;
};

// A job file's text from lines, each ended by CR LF.
inline std::string JobText(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text.append(line).append("\r\n");
    return text;
}

} // namespace importer::test
