// Drawings exchanged with other programs: files written by an independent writer
// (fixtures/, made by fixtures/make_fixtures.py with ezdxf) come in where that
// writer's own reader places them, and go out again so that it reads the same.
#include "IndependentDxfReader.h"
#include "TempFiles.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/DxfReader.h"
#include "platform/cadengine/DxfWriter.h"
#include "platform/cadengine/NativeFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace cadengine;
using namespace cadengine::testing;

namespace {

constexpr double kSiteE = 512345.678, kSiteN = 6123456.789;

std::string DxfFixture(const std::string& name) {
    const char* source = std::getenv("VN_SOURCE_DIR");
    return (std::filesystem::path(source ? source : ".") / "platform/cadengine/tests/fixtures" / name)
        .string();
}

// Our counterpart of the independent reader's first point, in world coordinates.
Point3 FirstPointOf(const Entity& e) {
    if (auto* p = As<PointEntity>(&e)) return p->position;
    if (auto* l = As<LineEntity>(&e)) return l->start;
    if (auto* p = As<PolylineEntity>(&e)) return p->vertices.front().point;
    if (auto* c = As<CircleEntity>(&e)) return c->centre;
    if (auto* a = As<ArcEntity>(&e)) return a->centre;
    if (auto* t = As<TextEntity>(&e)) return t->insertion;
    if (auto* i = As<InsertEntity>(&e)) return i->insertion;
    return {};
}

void ExpectDxfNear(Point3 a, Point3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-9) << what;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what;
    EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

std::string Exported(const Document& doc, const std::string& name) {
    const std::string path = TempPath(name);
    SaveDrawing(doc, path);
    return path;
}

DxfImportSummary Import(Document& doc, const std::string& fixture) {
    std::ifstream in(DxfFixture(fixture), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    return ReadDxf(doc, text, fixture);
}

double Degrees(double radians) {
    return radians * 180.0 / 3.14159265358979323846;
}

} // namespace

TEST(DxfExchange, MirroredEntitiesComeInAtTheirWorldPlaces) {
    Document doc;
    Import(doc, "mirrored.dxf");
    const IndependentReading original = RunIndependentReader("world", DxfFixture("mirrored.dxf"));
    ASSERT_EQ(original.worlds.size(), 6u);
    for (const auto& [handle, point] : original.worlds) {
        const Entity* e = doc.FindByHandle(ParseHandle(handle));
        ASSERT_NE(e, nullptr) << handle;
        ExpectDxfNear(FirstPointOf(*e), point, std::string(e->TypeName()) + " " + handle);
    }
    // The arc stored at (-100, 50) from 0 to 90 degrees lies at (100, 50) and,
    // seen from above, runs from 90 to 180 degrees.
    const auto* arc = As<ArcEntity>(doc.FindByHandle(ParseHandle("33")));
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(Degrees(arc->startAngle), 90.0, 1e-9);
    EXPECT_NEAR(Degrees(arc->endAngle), 180.0, 1e-9);
    const auto* lw = As<PolylineEntity>(doc.FindByHandle(ParseHandle("35")));
    ASSERT_NE(lw, nullptr);
    EXPECT_EQ(lw->vertices[0].bulge, original.bulges.at("35")[0]); // the arc turns the other way
    const auto* tree = As<InsertEntity>(doc.FindByHandle(ParseHandle("3A")));
    ASSERT_NE(tree, nullptr);
    EXPECT_NEAR(Degrees(tree->rotation), 150.0, 1e-9);
    EXPECT_EQ(tree->yScale, -1.0); // a mirror flips the y scale, as ours does
}

TEST(DxfExchange, EachFixtureGoesOutSoTheIndependentReaderFindsTheSameWorld) {
    for (const char* fixture :
         {"mirrored.dxf", "attributes.dxf", "utf8-r2018.dxf", "escapes-r2000.dxf", "release12.dxf"}) {
        SCOPED_TRACE(fixture);
        Document doc;
        Import(doc, fixture);
        const std::string path = Exported(doc, "roundtrip.dxf");
        const IndependentReading audit = RunIndependentReader("audit", path);
        EXPECT_EQ(audit.errors, 0);
        EXPECT_EQ(audit.fixes, 0);
        for (const auto& text : audit.errorTexts) ADD_FAILURE() << text;
        const IndependentReading before = RunIndependentReader("world", DxfFixture(fixture));
        const IndependentReading after = RunIndependentReader("world", path);
        for (const auto& [handle, point] : before.worlds) {
            ASSERT_TRUE(after.worlds.count(handle)) << handle;
            ExpectDxfNear(after.worlds.at(handle), point, handle);
        }
        EXPECT_EQ(after.attributes, before.attributes);
        std::filesystem::remove(path);
    }
}

TEST(DxfExchange, AttributesAreKeptThroughTheNativeFileAndExplodeAsTexts) {
    Document doc;
    Import(doc, "attributes.dxf");
    const auto* spot = As<InsertEntity>(doc.FindByHandle(ParseHandle("36")));
    ASSERT_NE(spot, nullptr);
    ASSERT_EQ(spot->attributes.size(), 3u);
    EXPECT_EQ(spot->attributes[0].tag, "PT");
    EXPECT_EQ(spot->attributes[0].text.text, "1001");
    EXPECT_EQ(spot->attributes[1].text.text, "12.345");
    EXPECT_EQ(spot->attributes[2].text.layer, "CODES");
    ExpectDxfNear(spot->attributes[1].text.insertion, {kSiteE + 0.3, kSiteN - 0.5, 0}, "LEVEL");

    Document reopened;
    ReadNativeDrawing(reopened, NativeDrawingBytes(doc), "attributes.vdf");
    const auto* back = As<InsertEntity>(reopened.FindByHandle(ParseHandle("36")));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->attributes.size(), 3u);
    EXPECT_EQ(back->attributes[2].tag, "CODE");
    EXPECT_EQ(back->attributes[2].text.text, "KERB");

    size_t texts = 0;
    // The block's attribute definitions come along, not shown.
    for (const auto& part : spot->Explode(&doc)) texts += part->Kind() == EntityKind::Text && part->visible;
    EXPECT_EQ(texts, 3u);
}

TEST(DxfExchange, AnInsertArrayBecomesOneInsertPerPlace) {
    Document doc;
    Import(doc, "attributes.dxf");
    // 3 columns 5 apart and 2 rows 4 apart, turned 90 degrees: columns run north, rows west.
    std::vector<Point3> places;
    for (const auto& e : doc.Model().entities)
        if (auto* insert = As<InsertEntity>(e.get()); insert && insert->attributes.empty())
            places.push_back(insert->insertion);
    ASSERT_EQ(places.size(), 6u);
    size_t i = 0;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column, ++i)
            ExpectDxfNear(places[i], {kSiteE + 50 - 4.0 * row, kSiteN + 5.0 * column, 0}, std::to_string(i));
}

TEST(DxfExchange, AnAttributesFlagWithNoAttributesLosesNothingAfterIt) {
    const std::string text =
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n66\n1\n2\nB\n10\n1\n20\n2\n30\n0\n"
        "0\nLINE\n8\nROAD\n10\n0\n20\n0\n30\n0\n11\n5\n21\n5\n31\n0\n0\nENDSEC\n0\nEOF\n";
    Document doc;
    const DxfImportSummary summary = ReadDxf(doc, text, "flag.dxf");
    EXPECT_EQ(summary.entities, 2u);
    ASSERT_EQ(summary.notes.size(), 1u);
    EXPECT_NE(summary.notes[0].find("attributes follow"), std::string::npos);
    EXPECT_EQ(doc.Model().entities.Count(), 2u);
}

TEST(DxfExchange, TextsBecomeWindows1252FromUtf8AndEscapesAndGoOutSo) {
    struct Case {
        const char* fixture;
        std::vector<std::string> texts;
        size_t unmapped;
    };
    const Case cases[] = {
        {"utf8-r2018.dxf",
         {"Stra\xDF"
          "e",
          "caf\xE9 ?"},
         1},
        {"escapes-r2000.dxf", {"? 5 \x80"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Document doc;
        const DxfImportSummary summary = Import(doc, c.fixture);
        std::vector<std::string> texts;
        for (const auto& e : doc.Model().entities)
            if (auto* t = As<TextEntity>(e.get())) texts.push_back(t->text);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(summary.unmappedCharacters, c.unmapped);
        EXPECT_FALSE(ImportReport(summary).empty());
    }
    Document doc;
    Import(doc, "utf8-r2018.dxf");
    EXPECT_NE(doc.Layers().Find("B\xF6schung"), nullptr);
    const std::string out = DxfText(doc);
    EXPECT_NE(out.find("$DWGCODEPAGE\r\n  3\r\nANSI_1252"), std::string::npos);
    EXPECT_NE(out.find("Stra\xDF"
                       "e"),
              std::string::npos);
}

TEST(DxfExchange, Release12LayoutBlocksAreNotUserBlocks) {
    Document doc;
    Import(doc, "release12.dxf");
    EXPECT_NE(doc.FindBlock("MARK"), nullptr);
    for (const auto& block : doc.Tables().Blocks()) EXPECT_NE(block->name.front(), '$') << block->name;
}

TEST(DxfExchange, LayersAlikeInDxfStayApartAndHiddenLayersAreFrozen) {
    Document doc;
    doc.EnsureLayer("Kerb/Channel").colour = 1;
    doc.EnsureLayer("Kerb_Channel").colour = 3;
    doc.EnsureLayer("Trees").on = false;
    for (const char* layer : {"Kerb/Channel", "Kerb_Channel"}) {
        auto line = std::make_unique<LineEntity>();
        line->layer = layer;
        doc.Add(std::move(line));
    }
    const std::string path = Exported(doc, "layers.dxf");
    const IndependentReading reading = RunIndependentReader("audit", path);
    std::filesystem::remove(path);
    EXPECT_EQ(reading.errors, 0);
    EXPECT_EQ(reading.layers.at("Kerb_Channel"), std::make_pair(0, 3));
    EXPECT_EQ(reading.layers.at("Kerb_Channel_1"), std::make_pair(0, 1));
    EXPECT_EQ(reading.counts.at("LINE Kerb_Channel"), 1);
    EXPECT_EQ(reading.counts.at("LINE Kerb_Channel_1"), 1);
    EXPECT_EQ(reading.layers.at("Trees").first & 1, 1);
    EXPECT_LT(reading.layers.at("Trees").second, 0);
}

TEST(DxfExchange, ArcsOf3DPolylinesGoOutAsVerticesWithinTheChordTolerance) {
    // A half circle of radius 10 about (E, N) rising from 0 to 6.
    Document doc;
    auto pipe = std::make_unique<PolylineEntity>();
    pipe->vertices = {{{kSiteE + 10, kSiteN, 0}, 1.0}, {{kSiteE - 10, kSiteN, 6}, 0.0}};
    doc.Add(std::move(pipe));
    Document back;
    ReadDxf(back, DxfText(doc), "pipe.dxf");
    const auto* read = As<PolylineEntity>(back.Model().entities.Item(0));
    ASSERT_NE(read, nullptr);
    const auto& v = read->vertices;
    ASSERT_GT(v.size(), 20u);
    for (size_t i = 0; i < v.size(); ++i) {
        const double angle = std::atan2(v[i].point.y - kSiteN, v[i].point.x - kSiteE);
        EXPECT_NEAR(std::hypot(v[i].point.x - kSiteE, v[i].point.y - kSiteN), 10.0, 1e-9);
        EXPECT_NEAR(v[i].point.z, 6.0 * angle / 3.14159265358979323846, 1e-9); // height along the arc
        if (i == 0) continue;
        const double midX = (v[i].point.x + v[i - 1].point.x) / 2,
                     midY = (v[i].point.y + v[i - 1].point.y) / 2;
        EXPECT_LE(10.0 - std::hypot(midX - kSiteE, midY - kSiteN), 0.001 + 1e-9);
    }
    ExpectDxfNear(v.back().point, {kSiteE - 10, kSiteN, 6}, "end");
}

TEST(DxfExchange, ADimensionTextStandsInForItsMeasurement) {
    Document doc;
    auto dimension = std::make_unique<DimensionEntity>();
    dimension->points = {{0, 0, 0}, {12.5, 0, 0}, {5, -2, 0}};
    dimension->textOverride = "<> m (<>)";
    EXPECT_EQ(dimension->DrawnText(), "12.500 m (12.500)");
    size_t found = 0;
    for (const auto& part : dimension->Explode(&doc))
        if (auto* t = As<TextEntity>(part.get())) found += t->text == "12.500 m (12.500)";
    EXPECT_EQ(found, 1u);
}

namespace {

// Plan distance from a point to the nearest segment of a polyline's vertices.
double DistanceToVertices(const PolylineEntity& polyline, Point3 p) {
    double best = 1e300;
    const auto& v = polyline.vertices;
    for (size_t i = 0; i + 1 < v.size() + (polyline.IsClosed() ? 1 : 0); ++i)
        best = std::min(best, PlanDistanceToSegment(p, v[i].point, v[(i + 1) % v.size()].point));
    return best;
}

bool Mentions(const DxfImportSummary& summary, const std::string& text) {
    for (const auto& line : ImportReport(summary))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// One fixture written by the independent writer, checked against what its
// reader finds in the file (and, where the drawing goes out again, in ours).
struct ImportCase {
    const char* fixture;
    void (*check)(const Document& doc, const DxfImportSummary& summary, const IndependentReading& file);
};

// "Дорога" (red) and "Канава" (green) are both "??????" in Windows-1252, as are
// the blocks "Дуб" (a circle) and "Ель" (a line): each stays itself.
void NamesStayApart(const Document& doc, const DxfImportSummary& summary, const IndependentReading&) {
    std::map<int, std::string> layerByColour;
    for (const auto& e : doc.Model().entities)
        if (As<LineEntity>(e.get())) layerByColour[doc.Layers().Find(e->layer)->colour] = e->layer;
    ASSERT_EQ(layerByColour.size(), 2u);
    EXPECT_NE(layerByColour[1], layerByColour[3]);
    std::vector<EntityKind> drawn;
    for (const auto& e : doc.Model().entities)
        if (auto* insert = As<InsertEntity>(e.get()))
            for (const auto& part : insert->Explode(&doc)) drawn.push_back(part->Kind());
    EXPECT_EQ(drawn, (std::vector<EntityKind>{EntityKind::Circle, EntityKind::Line}));
    EXPECT_TRUE(Mentions(summary, "\\U+0414\\U+043E\\U+0440\\U+043E\\U+0433\\U+0430")); // Дорога
    EXPECT_TRUE(Mentions(summary, "\\U+041A\\U+0430\\U+043D\\U+0430\\U+0432\\U+0430")); // Канава
    EXPECT_TRUE(Mentions(summary, "\\U+0415\\U+043B\\U+044C"));                         // Ель
}

// Constant and per-vertex widths as the independent reader has them.
void WidthsAreKept(const Document& doc, const DxfImportSummary&, const IndependentReading& file) {
    ASSERT_EQ(file.widths.size(), 2u);
    for (const auto& [handle, widths] : file.widths) {
        const auto* polyline = As<PolylineEntity>(doc.FindByHandle(ParseHandle(handle)));
        ASSERT_NE(polyline, nullptr) << handle;
        for (size_t i = 0; i < polyline->vertices.size(); ++i) {
            const SegmentWidth w = polyline->WidthOfSegment(i);
            const double constant = widths[0], start = widths[1 + 2 * i], end = widths[2 + 2 * i];
            EXPECT_EQ(w.start, start == 0.0 && end == 0.0 ? constant : start) << handle << " vertex " << i;
            EXPECT_EQ(w.end, start == 0.0 && end == 0.0 ? constant : end) << handle << " vertex " << i;
        }
    }
}

// Every entity of the file keeps its handle; the array's other three places
// take handles past all of them.
void ArrayPlacesTakeFreshHandles(const Document& doc, const DxfImportSummary&,
                                 const IndependentReading& file) {
    Handle largest = 0;
    for (const auto& [handle, point] : file.worlds) {
        const Entity* e = doc.FindByHandle(ParseHandle(handle));
        ASSERT_NE(e, nullptr) << handle;
        ExpectDxfNear(FirstPointOf(*e), point, handle);
        largest = std::max(largest, ParseHandle(handle));
    }
    size_t places = 0;
    for (const auto& e : doc.Model().entities)
        if (As<InsertEntity>(e.get()) && !file.worlds.count(e->HandleString())) {
            EXPECT_GT(e->GetHandle(), largest);
            ++places;
        }
    EXPECT_EQ(places, 3u);
}

// A circle and an arc on a tilted plane come in as 3D polylines along them:
// the independent reader's points lie on them within the 1 mm chord
// tolerance, and the arc's ends are its ends.
void TiltedCurvesFollowTheirPlane(const Document& doc, const DxfImportSummary& summary,
                                  const IndependentReading& file) {
    ASSERT_EQ(file.curves.size(), 2u);
    for (const auto& [handle, points] : file.curves) {
        const auto* curve = As<PolylineEntity>(doc.FindByHandle(ParseHandle(handle)));
        ASSERT_NE(curve, nullptr) << handle;
        for (const Point3& p : points)
            EXPECT_LE(DistanceToVertices(*curve, p), 0.001) << handle; // chord tolerance
        if (!curve->IsClosed()) {
            ExpectDxfNear(curve->vertices.front().point, points[0], "arc start");
            ExpectDxfNear(curve->vertices.back().point, points[1], "arc end");
        }
    }
    EXPECT_TRUE(Mentions(summary, "2 circles and arcs lie on tilted planes"));
}

} // namespace

TEST(DxfExchange, FilesOtherProgramsWriteComeInAsTheirReaderSeesThemAndGoOutAuditClean) {
    const ImportCase cases[] = {
        {"names-r2018.dxf", NamesStayApart},
        {"widths.dxf", WidthsAreKept},
        {"minsert.dxf", ArrayPlacesTakeFreshHandles},
        {"tilted.dxf", TiltedCurvesFollowTheirPlane},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        Document doc;
        const DxfImportSummary summary = Import(doc, c.fixture);
        c.check(doc, summary, RunIndependentReader("world", DxfFixture(c.fixture)));
        // Out again: the independent reader's audit finds nothing to mend.
        const std::string path = Exported(doc, "imported.dxf");
        const IndependentReading audit = RunIndependentReader("audit", path);
        EXPECT_EQ(audit.errors, 0);
        EXPECT_EQ(audit.fixes, 0);
        for (const auto& text : audit.errorTexts) ADD_FAILURE() << text;
        std::filesystem::remove(path);
    }
}

TEST(DxfExchange, PolylineWidthsGoOutSoTheIndependentReaderReadsThem) {
    Document doc;
    Import(doc, "widths.dxf");
    const std::string path = Exported(doc, "widths-out.dxf");
    const IndependentReading before = RunIndependentReader("world", DxfFixture("widths.dxf"));
    const IndependentReading after = RunIndependentReader("world", path);
    std::filesystem::remove(path);
    for (const auto& [handle, widths] : before.widths) {
        ASSERT_TRUE(after.widths.count(handle)) << handle;
        const std::vector<double>& out = after.widths.at(handle);
        ASSERT_EQ(out.size(), widths.size()) << handle;
        for (size_t i = 1; i < widths.size(); ++i) // a constant width may go out per vertex and back
            EXPECT_EQ(out[i] != 0.0 ? out[i] : out[0], widths[i] != 0.0 ? widths[i] : widths[0])
                << handle << " " << i;
    }
    Document reopened; // the native file keeps them too
    ReadNativeDrawing(reopened, NativeDrawingBytes(doc), "widths.vdf");
    for (const auto& e : doc.Model().entities) {
        const auto* a = As<PolylineEntity>(e.get());
        const auto* b = As<PolylineEntity>(reopened.FindByHandle(e->GetHandle()));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->width, b->width);
        EXPECT_EQ(a->vertexWidths, b->vertexWidths);
    }
}

TEST(DxfExchange, AnInsertReadBeforeItsBlockIsFoundAllAlongIt) {
    // ENTITIES before BLOCKS: the insert's box takes in the block once it is read.
    const std::string text =
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n5\n20\n8\n0\n2\nB\n10\n100\n20\n100\n30\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n30\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n"
        "11\n10\n21\n0\n31\n0\n0\nENDBLK\n0\nENDSEC\n0\nEOF\n";
    Document doc;
    ReadDxf(doc, text, "late-blocks.dxf");
    EXPECT_EQ(doc.EntityAt({108, 100, 0}, 0.1), doc.FindByHandle(ParseHandle("20")));
    EXPECT_EQ(doc.Candidates(Box::Of({107, 99, 0}, {109, 101, 0})).size(), 1u);
}
