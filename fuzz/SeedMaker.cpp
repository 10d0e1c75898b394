// Writes seed inputs for the fuzz targets whose formats no fixture holds as a
// file: a grid file, a native drawing and a point dump. Usage: fuzz_seed_maker FOLDER
#include "Document.h"
#include "Grid.h"
#include "GridFile.h"
#include "NativeFile.h"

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
    grid.SetRowOutlineLevel(1, 1);
    grid.SetIsSubTotal(1, true);
    grid.SetCell(vn::grid::CellSetting::ForeColor, 2, 1, -1, -1, vn::grid::GridValue(255));
    return vn::grid::GridFileBytes(grid);
}

std::string SampleDrawing() {
    Document doc;
    Block& tree = doc.AddBlock("TREE", {0, 0, 0});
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
        dump += "\"A\"," + std::to_string(500000 + (i * 37) % 50) + ".0," + std::to_string(6000000 + (i * 53) % 40) +
                ".0," + std::to_string(10 + i % 7) + ".0," + std::to_string(i + 1) + ",S,0,1\r\n";
    for (int i = 0; i < 3; ++i)
        dump += "\"B\"," + std::to_string(500005 + 10 * i) + ".5,6000020.5,12.0," + std::to_string(100 + i) +
                ",S,0,1\r\n";
    return dump;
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
    Write(folder / "fuzz_profile/settings.ini", "[Folders]\r\nMasterLib=lib\\a.lib\r\n; note\r\n[Empty]\r\nKey=\r\n");
    return 0;
}
