// The drawing split and block files: the tile grid, the breaking of a line at a
// tile edge, and a whole split whose tiles are read back by ezdxf (an
// independent reader): every tile reads clean, keeps its linework inside its
// tile, and the tiles together hold all the original linework, texts and points.
#include "cad/DrawingSplit.h"
#include "core/WorkThreads.h"
#include "platform/cadengine/BlockFiles.h"
#include "platform/cadengine/DrawingFiles.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

using namespace cad;
using cadengine::As;
using cadengine::Document;
using cadengine::Point3;
using cadengine::PolylineEntity;

namespace {

void AddSplitLine(Document& doc, Point3 a, Point3 b) {
    auto l = std::make_unique<cadengine::LineEntity>();
    l->start = a, l->end = b;
    doc.Add(std::move(l));
}

void AddSplitPolyline(Document& doc, std::vector<Point3> points, bool closed = false) {
    auto p = std::make_unique<PolylineEntity>();
    for (Point3 q : points) p->vertices.push_back({q, 0.0});
    p->SetClosed(closed);
    doc.Add(std::move(p));
}

void AddSplitText(Document& doc, const std::string& text, Point3 at) {
    auto t = std::make_unique<cadengine::TextEntity>();
    t->text = text, t->insertion = at, t->height = 20;
    doc.Add(std::move(t));
}

void AddInsert(Document& doc, const std::string& block, Point3 at) {
    auto i = std::make_unique<cadengine::InsertEntity>();
    i->blockName = block, i->insertion = at;
    doc.Add(std::move(i));
}

// What ezdxf makes of one tile.
struct TileSeen {
    int errors = -1;
    double minX = 0, minY = 0, maxX = 0, maxY = 0, length = 0;
    int points = 0;
    std::string texts;
};

std::map<std::string, TileSeen> ReadWithEzdxf(const std::vector<std::string>& files) {
    std::string command = "/usr/bin/python3 '" + std::string(VN_CAD_TEST_DATA) + "/split_check.py'";
    for (const std::string& f : files) command += " '" + f + "'";
    command += " 2>&1";
    std::map<std::string, TileSeen> seen;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return seen;
    std::string output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string file;
        TileSeen t;
        in >> file >> t.errors >> t.minX >> t.minY >> t.maxX >> t.maxY >> t.length >> t.points >> t.texts;
        if (in)
            seen[file] = t;
        else
            ADD_FAILURE() << "ezdxf said: " << line;
    }
    return seen;
}

double PlanLength(const Document& doc) {
    double total = 0;
    for (const auto& e : doc.Model().entities) {
        if (As<cadengine::InsertEntity>(e.get()))
            for (const auto& part : e->Explode(&doc)) total += part->Length();
        else if (!As<cadengine::TextEntity>(e.get()))
            total += e->Length();
    }
    return total;
}

} // namespace

TEST(TileGrid, ColumnsAndRowsStartATileBelowTheExtents) {
    const TileGrid grid = TileGridOf(cadengine::Box::Of({1234, 1234, 0}, {2100, 1900, 0}), 500);
    EXPECT_EQ(grid.columns, (std::vector<double>{500, 1000, 1500, 2000}));
    EXPECT_EQ(grid.rows, (std::vector<double>{500, 1000, 1500}));
    EXPECT_EQ(TileFileName("out/", "site", 1000, 2500), "out/site10002500.dxf");
    EXPECT_EQ(TileFileName("", "site", -500, 0.5), "site-5000.5.dxf");
    EXPECT_TRUE(TileGridOf(cadengine::Box::Of({0, 0, 0}, {10, 10, 0}), 0).columns.empty());
    // Round national-grid coordinates keep plain names like their neighbours.
    EXPECT_EQ(TileFileName("", "s", 500000, 200000), "s500000200000.dxf");
    // A tile size with a fraction starts its grid one tile before the drawing,
    // not hundreds of kilometres away.
    const TileGrid fine = TileGridOf(cadengine::Box::Of({500000.1, 200000.1, 0}, {500001, 200001, 0}), 0.6);
    ASSERT_FALSE(fine.columns.empty());
    EXPECT_NEAR(fine.columns.front(), 499999.2, 1e-6);
    EXPECT_LE(fine.columns.size(), 4u);
    EXPECT_LE(fine.rows.size(), 4u);
}

// The tiles a size lays over the extents, counted without laying them, as the
// grid lays them; none past what the coordinates can step by.
TEST(TileGrid, TilesAreCountedBeforeTheyAreLaid) {
    const cadengine::Box site = cadengine::Box::Of({1234, 1234, 0}, {2100, 1900, 0});
    EXPECT_EQ(TileCount(site, 500), 12);
    const TileGrid fine = TileGridOf(site, 7);
    EXPECT_EQ(TileCount(site, 7), double(fine.columns.size() * fine.rows.size()));
    EXPECT_GT(TileCount(site, 0.01), kMaxTiles);
    EXPECT_TRUE(TileGridOf(site, 0.01).columns.empty()) << "past the limit nothing is laid";
    EXPECT_TRUE(
        std::isinf(TileCount(cadengine::Box::Of({500000, 200000, 0}, {500000.001, 200000.001, 0}), 1e-300)));
    EXPECT_EQ(TileCount(site, 0), 0);
}

// Saved beside the split, and on the caller's thread when work may use one thread.
TEST(Split, ALineAcrossATileEdgeBreaksThereAndEachPartGoesToItsTile) {
    for (const size_t threads : {size_t{1}, size_t{4}}) {
        SCOPED_TRACE(threads);
        vn::ScopedWorkThreads setting(threads);
        vn::test::TempFolder folder;
        Document doc;
        AddSplitLine(doc, {400, 600, 0}, {700, 600, 0});
        const SplitReport report = SplitDWG(doc, (folder.path() / "site.dxf").string(), 500);
        ASSERT_EQ(report.tilesWritten, 2);
        EXPECT_EQ(doc.Model().entities.Count(), 0u) << "every exported entity leaves the drawing";
        const std::pair<const char*, std::pair<double, double>> tiles[] = {{"site0500.dxf", {400, 500}},
                                                                           {"site500500.dxf", {500, 700}}};
        for (const auto& [name, span] : tiles) {
            Document tile;
            cadengine::OpenDrawing(tile, (folder.path() / name).string());
            ASSERT_EQ(tile.Model().entities.Count(), 1u) << name;
            const auto* p = As<PolylineEntity>(tile.Model().entities.Item(0));
            ASSERT_NE(p, nullptr) << name;
            EXPECT_NEAR(p->vertices.front().point.x, span.first, 1e-9) << name;
            EXPECT_NEAR(p->vertices.back().point.x, span.second, 1e-9) << name;
            EXPECT_NEAR(p->vertices.back().point.y, 600, 1e-9) << name;
        }
    }
}

TEST(Split, EveryTileReadsCleanInEzdxfAndTheTilesCoverTheDrawing) {
    vn::test::TempFolder folder;
    Document doc;
    cadengine::Block& block = doc.Tables().AddBlock("TREE", {0, 0, 0});
    for (Point3 end : {Point3{10, 0, 0}, Point3{0, 10, 0}}) {
        auto part = std::make_unique<cadengine::LineEntity>();
        part->end = end;
        doc.Add(std::move(part), &block.entities);
    }
    AddSplitLine(doc, {400, 600, 0}, {700, 600, 0});
    AddSplitPolyline(doc, {{100, 100, 0}, {1400, 100, 0}, {1400, 1300, 0}});
    AddSplitPolyline(doc, {{450, 450, 0}, {550, 450, 0}, {550, 550, 0}, {450, 550, 0}}, true);
    AddSplitPolyline(doc, {{600, 700, 0}, {1000, 700, 0}}); // ends exactly on a tile edge
    AddSplitText(doc, "T1", {495, 800, 0});                 // crosses x = 500
    AddSplitText(doc, "T2", {200, 200, 0});
    AddInsert(doc, "TREE", {250, 250, 0}); // inside a tile: goes whole
    AddInsert(doc, "TREE", {495, 300, 0}); // across x = 500: exploded
    auto point = std::make_unique<cadengine::PointEntity>();
    point->position = {300, 700, 0};
    doc.Add(std::move(point));
    const double before = PlanLength(doc);

    std::vector<std::string> steps;
    const SplitReport report = SplitDWG(doc, (folder.path() / "site.dxf").string(), 500,
                                        [&](const std::string& line) { steps.push_back(line); });
    ASSERT_GT(report.tilesWritten, 4);
    for (const auto& e : doc.Model().entities)
        ADD_FAILURE() << "left: " << e->TypeName() << " " << e->Bounds(&doc).lo.x << ","
                      << e->Bounds(&doc).lo.y << " " << e->Bounds(&doc).hi.x << "," << e->Bounds(&doc).hi.y;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "Step 1.  Exploding Entities");

    const auto seen = ReadWithEzdxf(report.files);
    ASSERT_EQ(seen.size(), report.files.size());
    double length = 0;
    int points = 0;
    std::vector<std::string> texts;
    for (const auto& [file, t] : seen) {
        EXPECT_EQ(t.errors, 0) << file;
        const std::string name = std::filesystem::path(file).filename().string();
        length += t.length, points += t.points;
        if (t.texts != "-") texts.push_back(t.texts);
        if (t.length == 0) continue;
        // The linework of a tile lies inside one 500 square.
        EXPECT_LE(t.maxX - t.minX, 500 + 1e-6) << name;
        EXPECT_LE(t.maxY - t.minY, 500 + 1e-6) << name;
        EXPECT_EQ(std::floor(t.minX / 500 + 1e-9), std::floor(t.maxX / 500 - 1e-9)) << name;
        EXPECT_EQ(std::floor(t.minY / 500 + 1e-9), std::floor(t.maxY / 500 - 1e-9)) << name;
    }
    EXPECT_NEAR(length, before, 1e-6) << "the tiles hold all the linework";
    EXPECT_EQ(points, 1);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"T1", "T2"})) << "each text once, in one tile";
}

TEST(BlockFiles, WritePartFindsTheBlockByTheFileTitleAndMakesNoFolder) {
    vn::test::TempFolder folder;
    Document doc;
    cadengine::Block& block = doc.Tables().AddBlock("TREE", {0, 0, 0});
    auto part = std::make_unique<cadengine::LineEntity>();
    part->end = {1, 0, 0};
    doc.Add(std::move(part), &block.entities);
    doc.Tables().AddBlock("EMPTY", {0, 0, 0});
    const std::string file = (folder.path() / "tree.vdf").string();
    EXPECT_TRUE(WritePart(doc, "C:\\Syms\\TREE.VDF", 0, 0, file));
    EXPECT_TRUE(std::filesystem::exists(file));
    // A missing folder fails the write, as it does for every writer.
    const std::string inMissing = (folder.path() / "out" / "tree.vdf").string();
    try {
        WritePart(doc, "TREE", 0, 0, inMissing);
        ADD_FAILURE() << "a missing folder was made or ignored";
    } catch (const cadengine::DrawingFileError& refused) {
        EXPECT_NE(std::string(refused.what()).find("the folder does not exist"), std::string::npos)
            << refused.what();
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out"));
    EXPECT_FALSE(WritePart(doc, "EMPTY", 0, 0, (folder.path() / "empty.vdf").string()));
    EXPECT_FALSE(WritePart(doc, "NONE", 0, 0, (folder.path() / "none.vdf").string()));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "empty.vdf"));
}

TEST(BlockFiles, NestedBlocksOfASymbolGetTheSuffix) {
    Document doc;
    doc.Tables().AddBlock("LEAF", {0, 0, 0});
    cadengine::Block& tree = doc.Tables().AddBlock("TREE", {0, 0, 0});
    for (int i = 0; i < 2; ++i) {
        auto insert = std::make_unique<cadengine::InsertEntity>();
        insert->blockName = "LEAF";
        doc.Add(std::move(insert), &tree.entities);
    }
    EXPECT_EQ(UniqueissBlockNames(doc, "TREE", "123"), 1);
    EXPECT_NE(doc.FindBlock("LEAF123"), nullptr);
    for (const auto& e : doc.FindBlock("TREE")->entities)
        EXPECT_EQ(As<cadengine::InsertEntity>(e.get())->blockName, "LEAF123");
}
