// DGN files against GDAL's own tools: a DGN we write is listed by ogrinfo with
// the same elements, levels and coordinates (to 1 mm), and a DGN that ogr2ogr
// makes from a DXF opens with the same entities.
#include "TempFiles.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace cadengine;
using namespace cadengine::testing;

namespace dgn_file_test { // named: the test sources compile in unity batches

constexpr double kE0 = 512345.678, kN0 = 6123456.789;

std::string Fixture(const std::string& name) {
    const char* source = std::getenv("VN_SOURCE_DIR");
    return (std::filesystem::path(source ? source : ".") / "platform/cadengine/tests/fixtures" / name)
        .string();
}

std::string RunTool(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// One element as ogrinfo lists it: its level, label text and vertices.
struct Listed {
    int level = -1;
    std::string kind; // "POINT", "LINESTRING", "POLYGON"
    std::string label;
    std::vector<Point3> points;
};

std::vector<Listed> OgrInfo(const std::string& path) {
    const std::string text = RunTool("ogrinfo -q -al '" + path + "' 2>&1");
    std::vector<Listed> listed;
    const std::regex level(R"(^\s*Level \(Integer\) = (\d+))"), label(R"(LABEL\(t:\"([^\"]*)\")"),
        geometry(R"(^\s*(POINT|LINESTRING|POLYGON) Z \(+([^)]*)\))");
    std::smatch m;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.find("OGRFeature(") != std::string::npos) listed.emplace_back();
        if (listed.empty()) continue;
        if (std::regex_search(line, m, level)) listed.back().level = std::stoi(m[1]);
        if (std::regex_search(line, m, label)) listed.back().label = m[1];
        if (std::regex_search(line, m, geometry)) {
            listed.back().kind = m[1];
            std::string coordinates = m[2];
            for (char& c : coordinates) c = c == ',' ? '\n' : c;
            std::istringstream lines(coordinates);
            for (Point3 p; lines >> p.x >> p.y >> p.z;) listed.back().points.push_back(p);
        }
    }
    return listed;
}

void ExpectNear(Point3 a, Point3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 0.001) << what;
    EXPECT_NEAR(a.y, b.y, 0.001) << what;
    EXPECT_NEAR(a.z, b.z, 0.001) << what;
}

template <class T> T& Add(Document& doc, const std::string& layer) {
    auto e = std::make_unique<T>();
    e->layer = layer;
    doc.EnsureLayer(layer);
    return *doc.Add(std::move(e));
}

TEST(DgnFile, WrittenDrawingIsListedByOgrinfoWithItsLevelsAndCoordinates) {
    TempFolder folder;
    Document doc;
    auto& line = Add<LineEntity>(doc, "ROAD");
    line.start = {kE0 + 0.0004, kN0 + 0.1236, 10.5};
    line.end = {kE0 + 25.25, kN0 - 12.5, 11.125};
    auto& shape = Add<PolylineEntity>(doc, "12");
    shape.vertices = {{{kE0, kN0, 1}}, {{kE0 + 20, kN0, 2}}, {{kE0 + 20, kN0 + 20, 3}}};
    shape.flags = kPolylineClosed;
    auto& point = Add<PointEntity>(doc, "ROAD");
    point.position = {kE0 + 5.5, kN0 + 2.25, 7.125};
    auto& text = Add<TextEntity>(doc, "TEXT");
    text.text = "TREE 12";
    text.insertion = {kE0 + 3, kN0 + 4, 0};
    text.height = 1.5;
    const std::string path = folder.File("plan.dgn");
    SaveDrawing(doc, path);
    EXPECT_EQ(folder.FileCount(), 1u); // no partial file left beside it

    const std::vector<Listed> listed = OgrInfo(path);
    ASSERT_EQ(listed.size(), 4u) << RunTool("ogrinfo -al '" + path + "'");
    // Level numbers keep their number; other layers take the free levels from 1.
    EXPECT_EQ(listed[0].level, 1);
    EXPECT_EQ(listed[1].level, 12);
    EXPECT_EQ(listed[2].level, 1);
    EXPECT_EQ(listed[3].level, 2);
    ASSERT_EQ(listed[0].points.size(), 2u);
    ExpectNear(listed[0].points[0], line.start, "line start");
    ExpectNear(listed[0].points[1], line.end, "line end");
    EXPECT_EQ(listed[1].kind, "POLYGON");
    ASSERT_EQ(listed[1].points.size(), 4u); // the shape closes on its first vertex
    for (size_t i = 0; i < 4; ++i)
        ExpectNear(listed[1].points[i], shape.vertices[i % 3].point, "shape vertex " + std::to_string(i));
    ASSERT_EQ(listed[2].points.size(), 2u); // a point is a line of two equal ends
    ExpectNear(listed[2].points[0], point.position, "point");
    ExpectNear(listed[2].points[1], point.position, "point");
    EXPECT_EQ(listed[3].label, "TREE 12");
    ASSERT_EQ(listed[3].points.size(), 1u);
    ExpectNear(listed[3].points[0], text.insertion, "text");

    // And it reads back with the same entities.
    Document back;
    OpenDrawing(back, path);
    ASSERT_EQ(back.Model().entities.Count(), 4u);
}

TEST(DgnFile, DgnMadeByOgr2ogrFromADxfOpensWithTheSameEntities) {
    TempFolder folder;
    const std::string path = folder.File("fromdxf.dgn");
    RunTool(
        "ogr2ogr -f DGN -dsco 3D=YES -dsco ORIGIN=-512000,-6001000,0 -dsco SUB_UNITS_PER_MASTER_UNIT=1000 "
        "-dsco UOR_PER_SUB_UNIT=10 '" +
        path + "' '" + Fixture("dgn-source.dxf") + "' 2>&1");
    ASSERT_TRUE(std::filesystem::exists(path)) << "ogr2ogr made no DGN";
    Document doc;
    doc.EnsureLayer("KEPT");
    OpenDrawing(doc, path);
    std::vector<const Entity*> entities;
    for (const auto& e : doc.Model().entities)
        if (e) entities.push_back(e.get());
    ASSERT_EQ(entities.size(), 4u);
    const auto* line = As<LineEntity>(entities[0]);
    ASSERT_NE(line, nullptr);
    ExpectNear(line->start, {512000.123, 6001000.456, 10.5}, "line start");
    ExpectNear(line->end, {512010.5, 6001005.25, 11.25}, "line end");
    const auto* polyline = As<PolylineEntity>(entities[1]);
    ASSERT_NE(polyline, nullptr);
    ASSERT_EQ(polyline->vertices.size(), 3u);
    ExpectNear(polyline->vertices[2].point, {512020, 6001020, 3}, "polyline end");
    const auto* point = As<PointEntity>(entities[2]);
    ASSERT_NE(point, nullptr);
    ExpectNear(point->position, {512005.5, 6001002.25, 7.125}, "point");
    const auto* text = As<TextEntity>(entities[3]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "TREE 12");
    EXPECT_NEAR(text->height, 1.5, 1e-6);
    ExpectNear(text->insertion, {512003, 6001004, 0}, "text");
    EXPECT_EQ(entities[0]->layer, "0");            // ogr2ogr writes every element on level 0
    EXPECT_EQ(doc.Layers().Find("KEPT"), nullptr); // opening replaces the drawing
}

// What a chain of many vertices must come back as: one polyline, closed or
// not, with its ends where they were and every vertex within the tolerance of
// the shape.
struct ChainCase {
    const char* name;
    bool closed;
    Point3 first, last;                // the polyline's first and (open) last vertex
    std::function<double(Point3)> off; // a vertex's distance from the shape
    std::size_t vertices = 0;          // 0: any count
};

void ExpectOneChain(const Document& doc, const ChainCase& c) {
    SCOPED_TRACE(c.name);
    std::vector<const Entity*> entities;
    for (const auto& e : doc.Model().entities)
        if (e) entities.push_back(e.get());
    ASSERT_EQ(entities.size(), 1u) << "the chain came back in pieces";
    const auto* polyline = As<PolylineEntity>(entities[0]);
    ASSERT_NE(polyline, nullptr) << entities[0]->TypeName();
    EXPECT_EQ(polyline->IsClosed(), c.closed);
    if (c.vertices) EXPECT_EQ(polyline->vertices.size(), c.vertices);
    ASSERT_FALSE(polyline->vertices.empty());
    ExpectNear(polyline->vertices.front().point, c.first, "first vertex");
    if (!c.closed) ExpectNear(polyline->vertices.back().point, c.last, "last vertex");
    double worst = 0;
    for (const auto& v : polyline->vertices) worst = std::max(worst, c.off(v.point));
    EXPECT_LT(worst, 0.002);
}

Point3 OnCircle(Point3 centre, double radius, double angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z};
}

// A chain of more vertices than one DGN element holds is written as a complex
// chain: a circle, an arc and polylines of 150 vertices, open and closed, each
// come back as one polyline with its closed flag.
TEST(DgnFile, LongChainsComeBackAsOneEntityWithTheirClosedFlag) {
    const Point3 centre{kE0 + 50, kN0 + 50, 5};
    auto radial = [centre](double r) {
        return [centre, r](Point3 p) { return std::abs(std::hypot(p.x - centre.x, p.y - centre.y) - r); };
    };
    auto wave = [](std::size_t i) {
        return Point3{kE0 + 2.0 * double(i), kN0 + std::sin(double(i) / 7.0), 1.0};
    };
    auto onWave = [wave](Point3 p) {
        const double i = std::round((p.x - kE0) / 2.0);
        return std::abs(p.y - wave(std::size_t(i)).y);
    };
    const double start = 0.25, end = 2.75;
    const struct {
        ChainCase expected;
        std::function<void(Document&)> draw;
    } cases[] = {
        {{"circle", true, OnCircle(centre, 10, 0), OnCircle(centre, 10, 0), radial(10)},
         [&](Document& doc) {
             auto& c = Add<CircleEntity>(doc, "C");
             c.centre = centre, c.radius = 10;
         }},
        {{"arc", false, OnCircle(centre, 20, start), OnCircle(centre, 20, end), radial(20)},
         [&](Document& doc) {
             auto& a = Add<ArcEntity>(doc, "A");
             a.centre = centre, a.radius = 20, a.startAngle = start, a.endAngle = end;
         }},
        {{"open polyline of 150 vertices", false, wave(0), wave(149), onWave, 150},
         [&](Document& doc) {
             auto& p = Add<PolylineEntity>(doc, "P");
             for (std::size_t i = 0; i < 150; ++i) p.vertices.push_back({wave(i)});
         }},
        {{"closed polyline of 150 vertices", true, OnCircle(centre, 30, 0),
          OnCircle(centre, 30, 2 * std::numbers::pi * 149 / 150), radial(30), 150},
         [&](Document& doc) {
             auto& p = Add<PolylineEntity>(doc, "P");
             for (int i = 0; i < 150; ++i)
                 p.vertices.push_back({OnCircle(centre, 30, 2 * std::numbers::pi * i / 150)});
             p.flags = kPolylineClosed;
         }},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        Document doc;
        c.draw(doc);
        const std::string path = folder.File("chain.dgn");
        SaveDrawing(doc, path);
        Document back;
        OpenDrawing(back, path);
        ExpectOneChain(back, c.expected);
    }
}

// The same for chains that ogr2ogr writes from line strings of many vertices:
// a circle (ending where it starts), an arc and an open line of 150 vertices.
TEST(DgnFile, LongChainsOfADgnMadeByOgr2ogrComeBackAsOneEntity) {
    const Point3 centre{512050, 6001050, 5};
    auto radial = [centre](double r) {
        return [centre, r](Point3 p) { return std::abs(std::hypot(p.x - centre.x, p.y - centre.y) - r); };
    };
    auto wkt = [](const std::vector<Point3>& points) {
        std::string text = "\"LINESTRING Z (";
        char buffer[96];
        for (std::size_t i = 0; i < points.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, "%s%.4f %.4f %.4f", i ? "," : "", points[i].x, points[i].y,
                          points[i].z);
            text += buffer;
        }
        return text + ")\"";
    };
    std::vector<Point3> circle, arc, line;
    for (int i = 0; i <= 120; ++i)
        circle.push_back(OnCircle(centre, 10, 2 * std::numbers::pi * (i % 120) / 120));
    for (int i = 0; i <= 130; ++i) arc.push_back(OnCircle(centre, 20, 0.25 + 2.5 * i / 130));
    for (int i = 0; i < 150; ++i) line.push_back({512000.0 + i, 6001000.0 + (i % 2), 1.0});
    const struct {
        ChainCase expected;
        std::vector<Point3> points;
    } cases[] = {
        {{"circle", true, circle.front(), circle[119], radial(10), 120}, circle},
        {{"arc", false, arc.front(), arc.back(), radial(20), 131}, arc},
        {{"open line of 150 vertices", false, line.front(), line.back(),
          [](Point3 p) { return std::abs(p.y - 6001000.0 - std::fmod(std::round(p.x - 512000.0), 2.0)); },
          150},
         line},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string csv = folder.File("chain.csv"), path = folder.File("chain.dgn");
        std::ofstream(csv) << "id,WKT\n1," << wkt(c.points) << "\n";
        RunTool("ogr2ogr -f DGN -dsco 3D=YES -dsco ORIGIN=-512000,-6001000,0 -dsco "
                "SUB_UNITS_PER_MASTER_UNIT=1000 "
                "-dsco UOR_PER_SUB_UNIT=10 '" +
                path + "' '" + csv + "' 2>&1");
        ASSERT_TRUE(std::filesystem::exists(path)) << "ogr2ogr made no DGN";
        Document back;
        OpenDrawing(back, path);
        ExpectOneChain(back, c.expected);
    }
}

// A DGN cut inside an element, or with junk spliced in after its first
// element, is refused whole: never read as part of the drawing. The drawing
// open before is kept.
TEST(DgnFile, ACutOrJunkFileIsRefusedAndTheOpenDrawingKept) {
    TempFolder folder;
    Document sound;
    for (int i = 0; i < 21; ++i) Add<PointEntity>(sound, "1").position = {kE0 + i, kN0 + i, 1.5};
    const std::string path = folder.File("sound.dgn");
    SaveDrawing(sound, path);
    const std::string bytes = ReadDrawingBytes(path);
    std::string junk(10000, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919 + 13) % 251);
    const std::size_t firstElement =
        4 + 2 * (static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8);
    const struct {
        std::string name, content;
    } cases[] = {
        {"cut.dgn", bytes.substr(0, bytes.size() / 2 + 1)},
        {"junk.dgn", bytes.substr(0, firstElement) + junk + bytes.substr(firstElement)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = folder.File(c.name);
        { std::ofstream(bad, std::ios::binary) << c.content; }
        Document doc;
        Add<LineEntity>(doc, "KEPT").end = {1, 1, 0};
        try {
            OpenDrawing(doc, bad);
            ADD_FAILURE() << "opened";
        } catch (const DrawingFileError& e) {
            EXPECT_NE(std::string(e.what()).find("runs past the end of the file"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(doc.Model().entities.Count(), 1u);
    }
    Document back;
    OpenDrawing(back, path);
    EXPECT_EQ(back.Model().entities.Count(), 21u);
}

// What an element shows, through a DGN and back: its colour (ogrinfo lists the
// colour index of the file's table, the default MicroStation one: 3 red, 2
// green, 1 blue), a text's angle, and the level of a symbol's parts (the
// insert's layer, not the block's layer "0").
TEST(DgnFile, ColourTextAngleAndSymbolLayerComeBack) {
    struct Case {
        const char* what;
        std::function<void(Document&)> make;
        int colourIndex; // as ogrinfo lists it
        int colour;      // as it comes back
        int level;
        double degrees; // of a text (ogrinfo lists no angle for a 3D file's texts)
    };
    const Case cases[] = {
        {"red circle",
         [](Document& doc) {
             auto& circle = Add<CircleEntity>(doc, "ROAD");
             circle.centre = {kE0, kN0, 5}, circle.radius = 2, circle.colour = 1;
         },
         3, 1, 1, 0},
        {"green text at 30 degrees",
         [](Document& doc) {
             auto& text = Add<TextEntity>(doc, "TEXT");
             text.text = "TREE 12", text.insertion = {kE0, kN0, 2}, text.height = 2.5;
             text.rotation = 30 * std::numbers::pi / 180, text.colour = 3;
         },
         2, 3, 1, 30},
        {"blue symbol on a named layer",
         [](Document& doc) {
             Block& block = doc.Tables().AddBlock("TREE", {0, 0, 0});
             auto line = std::make_unique<LineEntity>();
             line->layer = "0", line->colour = kColourByBlock;
             line->start = {0, 0, 0}, line->end = {1, 1, 0};
             doc.AddWithHandle(std::move(line), 0, block.entities);
             auto& insert = Add<InsertEntity>(doc, "TREES");
             insert.blockName = "TREE", insert.insertion = {kE0, kN0, 1}, insert.colour = 5;
         },
         1, 5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        Document doc;
        c.make(doc);
        const std::string path = folder.File("plan.dgn");
        SaveDrawing(doc, path);
        const std::string listing = RunTool("ogrinfo -q -al '" + path + "' 2>&1");
        EXPECT_NE(listing.find("ColorIndex (Integer) = " + std::to_string(c.colourIndex)), std::string::npos)
            << listing;
        EXPECT_NE(listing.find("Level (Integer) = " + std::to_string(c.level)), std::string::npos) << listing;

        Document back;
        OpenDrawing(back, path);
        ASSERT_GE(back.Model().entities.Count(), 1u); // a long line string comes back in pieces
        for (const auto& held : back.Model().entities) {
            const Entity& e = *held;
            EXPECT_EQ(e.colour, c.colour);
            EXPECT_EQ(e.layer, std::to_string(c.level));
            if (const auto* text = As<TextEntity>(&e)) {
                EXPECT_NEAR(text->rotation * 180 / std::numbers::pi, c.degrees, 1e-6);
                EXPECT_NEAR(text->height, 2.5, 1e-6);
            }
        }
    }
}

// GDAL's own writer puts a text's angle into a 3D file, which its reader then
// leaves out: a text that ogr2ogr writes at 30 degrees opens at 30 degrees.
TEST(DgnFile, TextAngleOfA3dFileMadeByOgr2ogrComesBack) {
    TempFolder folder;
    const std::string csv = folder.File("label.csv"), path = folder.File("label.dgn");
    std::FILE* out = std::fopen(csv.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("WKT,Text\n\"POINT (10 20 5)\",TREE\n", out);
    std::fclose(out);
    RunTool("ogr2ogr -f DGN -dsco 3D=YES '" + path + "' '" + csv +
            "' -oo GEOM_POSSIBLE_NAMES=WKT -sql \"SELECT *, 'LABEL(t:\"\"TREE\"\",a:30,s:2.5g)' AS OGR_STYLE "
            "FROM label\" 2>&1");
    ASSERT_TRUE(std::filesystem::exists(path)) << "ogr2ogr made no DGN";
    Document doc;
    OpenDrawing(doc, path);
    ASSERT_EQ(doc.Model().entities.Count(), 1u);
    const auto* text = As<TextEntity>(doc.Model().entities.Item(0));
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->rotation * 180 / std::numbers::pi, 30.0, 1e-6);
    EXPECT_NEAR(text->height, 2.5, 1e-6);
}

} // namespace dgn_file_test
