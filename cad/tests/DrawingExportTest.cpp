// Export preparation and the drawing's small text outputs: the quick polyline
// export, the entity list, the layer map, colours by layer and
// flattening, and the patch of an exported DXF.
#include "cad/DrawingExport.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace cad;
using cadengine::As;
using cadengine::Document;
using cadengine::Point3;
using cadengine::PolylineEntity;

namespace {

PolylineEntity* AddExportPolyline(Document& doc, std::vector<Point3> points, bool closed) {
    auto p = std::make_unique<PolylineEntity>();
    for (Point3 q : points) p->vertices.push_back({q, 0.0});
    p->SetClosed(closed);
    return doc.Add(std::move(p));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

} // namespace

TEST(QuickExport, AClosedTriangleRepeatsItsFirstVertex) {
    Document doc;
    AddExportPolyline(doc, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, true);
    AddExportPolyline(doc, {{0, 0, 0}, {1, 0, 0}}, false);
    const auto lines = Lines(QuickExportText(doc));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "1,15.000,25.000,3.000,POLY1");
    EXPECT_EQ(lines[3], "4,15.000,25.000,3.000,POLY1");
    EXPECT_EQ(lines[4], "5,5.000,5.000,0.000,POLY2");
}

TEST(QuickExport, MoreThan32767VerticesOverflow) {
    Document doc;
    std::vector<Point3> many(32768, Point3{1, 1, 1});
    AddExportPolyline(doc, many, false);
    EXPECT_THROW(QuickExportText(doc), QuickExportOverflow);
}

TEST(EntityList, EachKindWithItsLines) {
    Document doc;
    cadengine::SelectionSet& click = doc.SelectionSets().Add("Click");
    click.Add(AddExportPolyline(doc, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, true));
    auto text = std::make_unique<cadengine::TextEntity>();
    text->text = "Hello", text->insertion = {1, 2, 3}, text->height = 2.5, text->layer = "T";
    click.Add(doc.Add(std::move(text)));
    const auto lines = Lines(ListEntitiesText(click));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].rfind("VDPOLYLINE on layer 0 handle ", 0), 0u);
    EXPECT_EQ(lines[1], "\t3 Verticies");
    EXPECT_EQ(lines[4], "\t3=10.000,10.000,0.000");
    EXPECT_EQ(lines[6], "Area=50.000");
    EXPECT_EQ(lines[8], "\tHello at 1.000,2.000,3.000");
    EXPECT_EQ(lines[9], "\tRotation=0.000 Hgt=2.500");
}

TEST(LayerMap, PatternsMatchLowerCaseAndStarsStandForTheName) {
    const auto map =
        ReadLayerMap("*-off*,hidden\rpipe*,*_x\n*wall,WALLS\r\nfence-*-old,gone\nhalf,\nexact,EXACT\n");
    ASSERT_EQ(map.size(), 5u) << "a line without a new name is left out";
    struct Case {
        const char* layer;
        const char* want;
    } cases[] = {{"Trees-OFF-2", "hidden"}, {"Pipe1", "Pipe1_x"}, {"GardenWall", "WALLS"},
                 {"FENCE-A-OLD", "gone"},   {"fence-old", ""},    {"Exact", "EXACT"},
                 {"exactly", ""},           {"Walls2", ""}};
    for (const Case& c : cases) EXPECT_EQ(MappedLayerName(map, c.layer), c.want) << c.layer;

    Document doc;
    doc.EnsureLayer("Trees-OFF-2");
    doc.EnsureLayer("Kerb");
    std::vector<std::pair<std::string, std::string>> renamed;
    EXPECT_EQ(RelayerByMap(doc, map,
                           [&](const std::string& a, const std::string& b) { renamed.emplace_back(a, b); }),
              1);
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0].second, "hidden");
}

TEST(ExportPreparation, ColoursByLayerAndFlattening) {
    Document doc;
    doc.EnsureLayer("L");
    auto line = std::make_unique<cadengine::LineEntity>();
    line->layer = "L", line->colour = 3, line->lineType = 2, line->lineWeight = 30;
    line->start = {0, 0, 5}, line->end = {1, 1, 6};
    auto* l = doc.Add(std::move(line));
    Make2dForExport(doc, true, true);
    const cadengine::Layer* layer = doc.Layers().Find("L");
    EXPECT_EQ(layer->colour, 3);
    EXPECT_EQ(layer->lineType, 2);
    EXPECT_EQ(layer->lineWeight, 30);
    EXPECT_EQ(l->colour, cadengine::kColourByLayer);
    EXPECT_EQ(l->lineType, cadengine::kLineTypeByLayer);
    EXPECT_EQ(l->start.z, 0.0);
    EXPECT_EQ(l->end.z, 0.0);
}

// A point, insert or vertex at the survey's mark of a point without a level
// (-999) is written flat, with the flattening off; other levels stay.
TEST(ExportPreparation, TheSurveysMissingLevelIsWrittenFlat) {
    Document doc;
    auto* point = doc.Add(std::make_unique<cadengine::PointEntity>());
    point->position = {5050, 8050, -999};
    auto polyline = std::make_unique<cadengine::PolylineEntity>();
    polyline->vertices.push_back({{5040, 8050, 43.5}, 0});
    polyline->vertices.push_back({{5050, 8050, -999}, 0});
    auto* string = doc.Add(std::move(polyline));
    auto* kept = doc.Add(std::make_unique<cadengine::PointEntity>());
    kept->position = {5040, 8050, -998.5};
    Make2dForExport(doc, false, false);
    EXPECT_EQ(point->position.z, 0.0);
    EXPECT_EQ(string->vertices[0].point.z, 43.5);
    EXPECT_EQ(string->vertices[1].point.z, 0.0);
    EXPECT_EQ(kept->position.z, -998.5);
}

TEST(DxfPatch, UnitsTablesAndPolylineFlags) {
    const std::string dxf =
        "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$INSUNITS\r\n 70\r\n     4\r\n  0\r\nENDSEC\r\n"
        "  0\r\nTABLE\r\n  2\r\nSTYLE\r\n1001\r\nAPP\r\n1070\r\n1\r\n1000\r\nx\r\n  0\r\nENDTAB\r\n"
        "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLWPOLYLINE\r\n 90\r\n2\r\n 70\r\n     1\r\n"
        "  0\r\nLWPOLYLINE\r\n 70\r\n   129\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    const auto lines = Lines(PatchExportDxfText(dxf));
    const std::string all = PatchExportDxfText(dxf);
    EXPECT_NE(all.find("$INSUNITS\r\n 70\r\n     6\r\n"), std::string::npos);
    EXPECT_EQ(all.find("1001"), std::string::npos) << "no extended data in the tables";
    EXPECT_NE(all.find("  0\r\nENDTAB"), std::string::npos) << "the sixth line after 1001 is kept";
    EXPECT_NE(all.find(" 70\r\n   129\r\n  0\r\nLWPOLYLINE"), std::string::npos) << "1 + 128";
    EXPECT_NE(all.find("LWPOLYLINE\r\n 70\r\n   129\r\n  0\r\nENDSEC"), std::string::npos) << "129 stays 129";
    EXPECT_EQ(lines.back(), "EOF");

    const std::string noUnits =
        "  0\r\nSECTION\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    EXPECT_EQ(PatchExportDxfText(noUnits), noUnits) << "a header without $INSUNITS is copied unchanged";
}

namespace {

cadengine::InsertEntity* Insert(Document& doc, const std::string& block,
                                cadengine::EntityList* list = nullptr) {
    auto insert = std::make_unique<cadengine::InsertEntity>();
    insert->blockName = block;
    return doc.Add(std::move(insert), list);
}

} // namespace

// Only blocks nothing inserts go, and a block inserted only by one that goes
// follows it; a block inserted in model space stays with what it inserts.
TEST(PurgeUnusedBlocks, RemovesUninsertedBlocksAndThoseTheyFreed) {
    Document doc;
    doc.Tables().AddBlock("LEAF", {0, 0, 0});
    doc.Tables().AddBlock("USED", {0, 0, 0});
    doc.Tables().AddBlock("INNER", {0, 0, 0});
    Insert(doc, "LEAF", &doc.Tables().AddBlock("OUTER", {0, 0, 0}).entities);
    Insert(doc, "INNER", &doc.Tables().FindBlock("USED")->entities);
    Insert(doc, "USED");
    doc.ClearUndo(); // made before the history began (one it names stays: below)
    EXPECT_EQ(PurgeUnusedBlocks(doc), 2);
    std::vector<std::string> left;
    for (const auto& block : doc.Tables().Blocks()) left.push_back(block->name);
    EXPECT_EQ(left, (std::vector<std::string>{"USED", "INNER"}));
}

// A save purges unused blocks: one whose last insert was erased stays while
// that erase can be undone (or redone), so the undo puts back an insert of a
// block that exists; one nothing names goes without costing the history.
TEST(PurgeUnusedBlocks, KeepsTheBlocksTheUndoHistoryNamesAndTheHistory) {
    Document doc;
    doc.Tables().AddBlock("TREE", {0, 0, 0});
    doc.Tables().AddBlock("SPARE", {0, 0, 0});
    doc.Delete(Insert(doc, "TREE"));
    ASSERT_EQ(doc.Journal().UndoCount(), 2u);
    EXPECT_EQ(PurgeUnusedBlocks(doc), 1);
    EXPECT_EQ(doc.Journal().UndoCount(), 2u);
    ASSERT_NE(doc.FindBlock("TREE"), nullptr);
    EXPECT_EQ(doc.FindBlock("SPARE"), nullptr);
    ASSERT_EQ(doc.Undo(), 1u);
    ASSERT_EQ(doc.Model().entities.Count(), 1u);
    EXPECT_NE(doc.FindBlock("TREE"), nullptr) << "the insert put back has its block";
    // Undone as far as the insert's own adding, the redo still names the block.
    ASSERT_EQ(doc.Undo(), 1u);
    EXPECT_EQ(PurgeUnusedBlocks(doc), 0);
    EXPECT_EQ(doc.Journal().RedoCount(), 2u);
    // Deleting such a block outright still drops the history that needs it.
    EXPECT_TRUE(doc.DeleteBlock("TREE"));
    EXPECT_EQ(doc.Journal().RedoCount(), 0u);
}

namespace {

class ExportImages : public testing::Test {
protected:
    void SetUp() override {
        source = (folder.path() / "photos").string();
        std::filesystem::create_directories(source);
        std::ofstream(source + "/aerial.jpg") << "jpeg bytes";
        std::filesystem::create_directories(folder.path() / "out");
        target = (folder.path() / "out" / "Site.dxf").string();
    }
    cadengine::ImageEntity* AddImage(const std::string& definition, const std::string& file) {
        cadengine::ImageDefinition& def = doc.Tables().ImageDefinitions().Ensure(definition);
        def.fileName = file;
        auto image = std::make_unique<cadengine::ImageEntity>();
        image->imageDefinition = definition;
        image->fileName = file;
        return doc.Add(std::move(image));
    }
    std::string Export(bool answer) {
        asked = 0;
        return ExportImagesBeside(
            doc, target, folder.path().string(), [&] { return ++asked, answer; }, missing);
    }
    vn::test::TempFolder folder;
    Document doc;
    std::string source, target;
    std::vector<std::string> missing;
    int asked = 0;
};

} // namespace

// Yes: the target moves into a folder named after its title, the image is
// copied there and every reference to it is relative; an unused definition
// goes and a missing file is named.
TEST_F(ExportImages, YesCopiesTheImagesBesideTheMovedTarget) {
    cadengine::ImageEntity* image = AddImage("AERIAL", source + "/aerial.jpg");
    AddImage("LOST", source + "/lost.png");
    doc.Tables().ImageDefinitions().Ensure("UNUSED").fileName = source + "/aerial.jpg";
    EXPECT_EQ(Export(true), (folder.path() / "out" / "Site" / "Site.dxf").string());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "out" / "Site" / "aerial.jpg"));
    EXPECT_EQ(image->fileName, ".\\aerial.jpg");
    EXPECT_EQ(doc.Tables().ImageDefinitions().Find("AERIAL")->fileName, ".\\aerial.jpg");
    EXPECT_EQ(doc.Tables().ImageDefinitions().Find("UNUSED"), nullptr);
    EXPECT_EQ(missing, std::vector<std::string>{source + "/lost.png"});
}

// A relative name is found from the drawing's folder, not the program's; two
// files of one name from two folders land on two files, each image keeping its
// own picture; one file used twice is copied once.
TEST_F(ExportImages, RelativeNamesAndSharedNamesKeepEveryPicture) {
    std::filesystem::create_directories(folder.path() / "older");
    std::ofstream(folder.path() / "older" / "aerial.jpg") << "older bytes";
    cadengine::ImageEntity* relative = AddImage("NEAR", ".\\photos\\aerial.jpg");
    cadengine::ImageEntity* older = AddImage("OLDER", (folder.path() / "older" / "aerial.jpg").string());
    cadengine::ImageEntity* again = AddImage("AGAIN", source + "/aerial.jpg");
    Export(true);
    EXPECT_EQ(missing, std::vector<std::string>{});
    const auto exported = folder.path() / "out" / "Site";
    auto contents = [&](const std::string& reference) {
        std::ifstream in(exported / reference.substr(2));
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(relative->fileName, ".\\aerial.jpg");
    EXPECT_EQ(contents(relative->fileName), "jpeg bytes");
    EXPECT_EQ(older->fileName, ".\\aerial_2.jpg");
    EXPECT_EQ(contents(older->fileName), "older bytes");
    EXPECT_EQ(again->fileName, ".\\aerial.jpg"); // the same file as the relative name
    EXPECT_EQ(doc.Tables().ImageDefinitions().Find("OLDER")->fileName, ".\\aerial_2.jpg");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(exported), {}), 2);
}

// No, or no images at all (then nobody is asked): the target and the images
// stay as they were.
TEST_F(ExportImages, NoOrNoImagesLeaveTargetAndImagesAlone) {
    EXPECT_EQ(Export(true), target);
    EXPECT_EQ(asked, 0);
    cadengine::ImageEntity* image = AddImage("AERIAL", source + "/aerial.jpg");
    EXPECT_EQ(Export(false), target);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(image->fileName, source + "/aerial.jpg");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out" / "Site"));
}
