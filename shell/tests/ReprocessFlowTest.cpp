// The reprocess in the started program, as a surveyor meets it: a job
// imported and reprocessed, a library colour changed and reprocessed, the
// colour changed back and reprocessed: the drawing is the first one again,
// entity by entity, the import's own drawing gone. A reprocess clears the undo
// history, so an undo after it finds nothing to undo.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "platform/cadengine/Document.h"
#include "survey/LibraryStyles.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

using vn::test::StartedProgram;

// Every entity as kind, layer, colour and its first point (millimetres), counted.
std::map<std::string, int> Facts(cadengine::Document& drawing) {
    std::map<std::string, int> facts;
    for (const auto& e : drawing.Model().entities) {
        const cadengine::Box box = e->Bounds(&drawing);
        char at[96];
        std::snprintf(at, sizeof at, " %.3f,%.3f,%.3f", box.lo.x, box.lo.y, box.lo.z);
        ++facts[std::string(cadengine::TypeNameOf(e->Kind())) + " " + e->layer + " " +
                std::to_string(e->colour) + at];
    }
    return facts;
}

// The kerb feature's line row takes the colour.
void KerbColour(frmLib& lib, const std::string& colour) {
    const int row = lib.FindSection("KERB").Row();
    lib.gridLib.SetTextMatrix(row, 2, "1");
    lib.gridLib.SetTextMatrix(row, 5,
                              LibraryStyles::JoinTable({{"/", colour, "", "", "", "", "", ""},
                                                        {"T", "3", "", "E", "0", "", "", "$P$"}}));
}

TEST(ReprocessFlow, ColourChangedAndBackGivesTheFirstDrawingAgain) {
    StartedProgram p;
    frmLib& lib = p.program->Grids().Library();
    KerbColour(lib, "1");
    lib.AddToSection(lib.FindSection("KERB"), "KB");
    // Trees labelled with their id (no symbol: the program ships none).
    const int tree = lib.FindSection("TREE").Row();
    lib.gridLib.SetTextMatrix(tree, 2, "0");
    lib.gridLib.SetTextMatrix(tree, 5, LibraryStyles::JoinTable({{"T", "3", "", "E", "0", "", "", "$P$"}}));
    lib.AddToSection(lib.FindSection("TREE"), "TR");
    lib.SaveGridNow();
    const std::string job = p.folder.root() + "/kerbs.job";
    std::filesystem::copy_file(vn::test::TestDataPath("drawing/kerbs.job"), job);
    cadengine::Document& drawing = p.program->CAD().Drawing();

    p.run("import " + job);
    p.run("reprocess");
    const std::map<std::string, int> first = Facts(drawing);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    EXPECT_EQ(first.count("VDPOLYLINE KERB 1 997.000,1996.000,4.000"), 1u) << first.size();

    KerbColour(lib, "5");
    p.run("reprocess");
    const std::map<std::string, int> changed = Facts(drawing);
    EXPECT_EQ(changed.count("VDPOLYLINE KERB 5 997.000,1996.000,4.000"), 1u);
    EXPECT_NE(changed, first);

    KerbColour(lib, "1");
    p.run("reprocess");
    EXPECT_EQ(Facts(drawing), first);
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    p.run("undo");
    EXPECT_EQ(Facts(drawing), first);
    EXPECT_NE(p.alpha().Status().FeedBack().find("There is nothing to undo"), std::string::npos);
}

} // namespace
