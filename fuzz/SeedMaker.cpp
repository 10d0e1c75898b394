// Writes seed inputs for the fuzz targets whose formats no fixture holds as a
// file: a grid file, a native drawing, a point dump, project archives, and the
// small texts the tests of the other readers hold inline. Usage: fuzz_seed_maker FOLDER
#include "core/ProjectArchive.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/NativeFile.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFile.h"

#include <filesystem>
#include <fstream>

using namespace cadengine;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string SampleGrid() {
    vn::grid::Grid grid(4, 3, 1);
    grid.SetTextMatrix(0, 0, "Code");
    grid.SetTextMatrix(1, 0, "KERB");
    grid.SetTextMatrix(2, 1, "12.345");
    grid.Outline().SetLevel(1, 1);
    grid.Outline().SetIsSubTotal(1, true);
    grid.SetCell(vn::grid::CellSetting::ForeColor, 2, 1, -1, -1, vn::grid::GridValue(255));
    return vn::grid::GridFileBytes(grid);
}

std::string SampleDrawing() {
    Document doc;
    Block& tree = doc.Tables().AddBlock("TREE", {0, 0, 0});
    auto circle = std::make_unique<CircleEntity>();
    circle->radius = 1;
    doc.Add(std::move(circle), &tree.entities);
    auto insert = std::make_unique<InsertEntity>();
    insert->blockName = "TREE";
    insert->insertion = {500000, 6000000, 10};
    insert->attributes.push_back({"PT", TextEntity()});
    doc.Add(std::move(insert));
    auto road = std::make_unique<PolylineEntity>();
    road->vertices = {{{500000, 6000000, 1}, 0.5}, {{500010, 6000000, 2}, 0.0}};
    doc.Add(std::move(road));
    auto text = std::make_unique<TextEntity>();
    text->text = "101";
    doc.Add(std::move(text));
    return NativeDrawingBytes(doc);
}

// Spot levels of feature "A" and a three-point breakline string "B".
std::string SampleDump() {
    std::string dump = "VN5 Mass Triangulation Dump\r\n";
    for (int i = 0; i < 30; ++i)
        dump += "\"A\"," + std::to_string(500000 + (i * 37) % 50) + ".0," +
                std::to_string(6000000 + (i * 53) % 40) + ".0," + std::to_string(10 + i % 7) + ".0," +
                std::to_string(i + 1) + ",S,0,1\r\n";
    for (int i = 0; i < 3; ++i)
        dump += "\"B\"," + std::to_string(500005 + 10 * i) + ".5,6000020.5,12.0," + std::to_string(100 + i) +
                ",S,0,1\r\n";
    return dump;
}

// Project archives as a save makes them: a project's grids and drawing, and a
// packed sub-folder; and one of a single small member.
void SampleArchives(const fs::path& corpus) {
    const fs::path work = corpus / "archive-work";
    fs::remove_all(work);
    Write(work / "RAW.GRD", SampleGrid());
    Write(work / "DRAWING.VDF", SampleDrawing());
    Write(work / "varnel.ini", "[GENERAL]\r\nUnits=m\r\n");
    Write(work / "RawData.$$$/job1.raw", "5=1\r\n4=A\r\n");
    fs::create_directories(corpus / "fuzz_archive");
    VN5::ArchiveFolder((corpus / "fuzz_archive/project.VN5").string(), work.string(), "", 1);
    fs::remove_all(work);
    Write(work / "notes.txt", "notes");
    VN5::ArchiveFolder((corpus / "fuzz_archive/small.VN5").string(), work.string(), "", 1);
    fs::remove_all(work);
}

// A feature library: the global settings row and two features.
std::string SampleLibrary() {
    vn::grid::Grid grid(3, 11, 0);
    grid.SetTextMatrix(0, 0, "Global Settings");
    grid.SetTextMatrix(0, 3, "2");
    grid.SetTextMatrix(1, 0, "KERB");
    grid.SetTextMatrix(1, 1, "KB");
    grid.SetTextMatrix(2, 0, "TREE");
    grid.SetTextMatrix(2, 1, "TR");
    return vn::grid::GridFileBytes(grid);
}

// A settings table as the computations save it: a group row and two settings.
std::string SampleTolerances() {
    vn::grid::Grid grid(4, 3, 1);
    grid.SetTextMatrix(1, 1, "O-C");
    grid.Outline().SetIsSubTotal(1, true);
    grid.SetTextMatrix(2, 1, "O-C HDist");
    grid.SetTextMatrix(2, 2, "5");
    grid.SetRowData(2, vn::grid::GridValue(std::string("O-CHDist")));
    grid.SetTextMatrix(3, 1, "Start E");
    grid.SetTextMatrix(3, 2, "1e999");
    grid.SetRowData(3, vn::grid::GridValue(std::string("StartE")));
    return vn::grid::GridFileBytes(grid);
}

// The importer's inputs start with the byte that picks the mode (100 onwards).
void ImporterSeed(const fs::path& corpus, const std::string& name, int mode, const std::string& text) {
    Write(corpus / "fuzz_importer" / name, std::string(1, static_cast<char>(mode - 100)) + text);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path folder = argv[1];
    Write(folder / "fuzz_grid_file/sample.grd", SampleGrid());
    Write(folder / "fuzz_native_drawing/sample.vdf", SampleDrawing());
    Write(folder / "fuzz_tessel_dump/sample.SRT", SampleDump());
    Write(folder / "fuzz_texts/angle", "123.4530");
    Write(folder / "fuzz_texts/dms", "12.30'15\"25");
    Write(folder / "fuzz_texts/math", "a math((1+2)*3/4) b math(-5)");
    Write(folder / "fuzz_texts/number", "&H1F -1.5e3");
    Write(folder / "fuzz_profile/settings.ini",
          "[Folders]\r\nMasterLib=lib\\a.lib\r\n; note\r\n[Empty]\r\nKey=\r\n");
    SampleArchives(folder);
    ImporterSeed(folder, "geodimeter.job", 100,
                 "50=JOB1\r\n2=STN1\r\n3=1.500\r\n5=1\r\n4=KERB\r\n7=100.0000\r\n"
                 "8=90.0000\r\n9=25.000\r\n6=1.500\r\n");
    ImporterSeed(folder, "xyz.csv", 101,
                 "1,500000.000,6000000.000,10.000,KERB\r\n2,500001.5,6000002.25,10.5,TREE\r\n");
    ImporterSeed(folder, "points.txt", 103,
                 "500000.000 6000000.000 10.000\r\n500001.000 6000001.000 11.000\r\n");
    ImporterSeed(folder, "pointxyzcode.csv", 112, "101,500000.0,6000000.0,10.0,KERB\r\n");
    ImporterSeed(folder, "header.csv", 118, "Point,East,North,Level,Code\r\n1,500000,6000000,10,KERB\r\n");
    ImporterSeed(folder, "gsi16.gsi", 116,
                 "*110001+0000000000000001 81..10+0000000500000000 82..10+0000006000000000 "
                 "83..10+0000000000010000 \r\n");
    Write(folder / "fuzz_frg/design.frg",
          "[Horizontal]\r\n1,STR,0,1000,2000,090.0000,100,,\r\n2,ARC,100,1100,2000,090.0000,50,-200,\r\n"
          "3,TRA,150,1149.3,2006.2,075.4127,40,-8000,190\r\n4,END,190,1187,2016,070.0000,,,\r\n"
          "[Vertical Alignment]\r\n1,STR,0,100,0.02,99999,99,\r\n2,ARC,50,101,0.02,99999,99,-1000\r\n"
          "3,PAR,80,101.2,-0.01,99999,99,0.0001\r\n4,END,190,-1,-1,0\r\n[BTEMPL ROAD "
          "RHS]\r\n0,x,EP,3.5,-0.07\r\n");
    Write(folder / "fuzz_toolbar_layout/mine.tb2",
          "<layout><band name=\"mine\" caption=\"Mine\" type=\"0\" visible=\"1\" dock=\"0\">"
          "<tool id=\"1\" name=\"ze\" caption=\"Extents\"/><tool id=\"2\" name=\"fz 500\" caption=\"1:500\" "
          "ticked=\"true\"/></band><band name=\"pop\" type=\"2\" dock=\"4\"/></layout>");
    Write(folder / "fuzz_feature_library/LOCALCOPY.LIB", SampleLibrary());
    // The field codes start with the byte that picks the numbering style and spaces.
    const std::pair<char, const char*> codes[] = {
        {0, "KERB1"}, {1, "TREE 0.5 12"}, {4, "K#12 x"}, {6, "KB1E 3.5 2 note"}, {3, "TR"}};
    int seed = 0;
    for (const auto& [setting, code] : codes)
        Write(folder / "fuzz_field_codes" / ("code" + std::to_string(++seed)),
              std::string(1, setting) + code);
    Write(folder / "fuzz_tolerance/LOCALCOPY.tol", SampleTolerances());
    Write(folder / "fuzz_batter/edge.BDF", "500000.0,6000000.0,10.0\r\n500010.0, 6000000.0, 10.5\r\n"
                                           "500020.0,6000005.0,11.0 end\r\n\r\n");
    Write(folder / "fuzz_batter/MODEL.SCR", "DO,17@4-9,FLIP\r\nDE,12,3\r\nIN,5,breakline\r\n");
    return 0;
}
