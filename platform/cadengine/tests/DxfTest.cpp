/*
 * Checks the engine's DXF writer and reader against each other and against an independent DXF
 * reader. Export tests build a document, save it through AuditedExport and compare what the
 * independent reader found with what CountsByTypeAndLayer and FirstPoint derive from the document
 * itself. Round trips feed DxfText straight into ReadDxf and compare entities by handle or by
 * position, so handles and drawing order both have to survive. Import tests read files made by the
 * other writer or short DXF texts spelled out here. The damage tests also compare
 * NativeDrawingBytes before and after, to show that a refused file changes nothing in the open
 * document.
 */
#include "IndependentDxfReader.h"
#include "SampleDrawing.h"
#include "TempFiles.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/DxfCodes.h"
#include "platform/cadengine/DxfReader.h"
#include "platform/cadengine/DxfWriter.h"
#include "platform/cadengine/NativeFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

using namespace cadengine;
using namespace cadengine::testing;
namespace fs = std::filesystem;

namespace {

// The DXF type an entity of ours is written as.
std::string DxfTypeOf(const Entity& e) {
    // Kinds whose DXF type depends on their content, polylines and paragraph texts, are decided
    // below the table. For a kind that is in neither place, at() throws, so the test fails instead
    // of counting it under a wrong name.
    static const std::map<EntityKind, std::string> types = {
        {EntityKind::Point, "POINT"},   {EntityKind::Line, "LINE"},     {EntityKind::Text, "TEXT"},
        {EntityKind::Insert, "INSERT"}, {EntityKind::Circle, "CIRCLE"}, {EntityKind::Arc, "ARC"},
        {EntityKind::Image, "IMAGE"},   {EntityKind::Face3D, "3DFACE"}, {EntityKind::Dimension, "DIMENSION"},
    };
    // A polyline is heavy as soon as one vertex differs in z from the first, by exact comparison:
    // z of 1 and 2 gives POLYLINE, 5 and 5 gives LWPOLYLINE. With no vertices the loop never
    // reaches front(), and the result is LWPOLYLINE.
    if (const auto* p = As<PolylineEntity>(&e)) {
        for (const auto& v : p->vertices)
            if (v.point.z != p->vertices.front().point.z) return "POLYLINE";
        return "LWPOLYLINE";
    }
    if (const auto* t = As<TextEntity>(&e); t && t->paragraph) return "MTEXT";
    return types.at(e.Kind());
}

// Keys are the DXF type, a space and the layer, as in "LINE ROADS", the same form as the
// independent reader's counts. One entity can add two counts, its own and a HATCH, so the sum may
// exceed the number of entities.
std::map<std::string, int> CountsByTypeAndLayer(const Document& doc) {
    std::map<std::string, int> counts;
    for (const auto& e : doc.Model().entities) {
        ++counts[DxfTypeOf(*e) + " " + e->layer];
        // A filled closed plan polyline brings its HATCH (when its pattern is defined).
        const auto* p = As<PolylineEntity>(e.get());
        // Fill styles 1 to 7 count without a look at the pattern table; with another style the
        // polyline counts only if its hatch name is found in this document's patterns. Open or
        // heavy polylines bring no HATCH.
        if (p && p->IsClosed() && DxfTypeOf(*e) == "LWPOLYLINE" &&
            (p->fillStyle == 1 || (p->fillStyle >= 2 && p->fillStyle <= 7) ||
             doc.Tables().HatchPatterns().Find(p->hatchName)))
            ++counts["HATCH " + e->layer];
    }
    return counts;
}

// Our counterpart of the independent reader's "first point" of an entity.
Point3 FirstPoint(const Entity& e) {
    if (auto* p = As<PointEntity>(&e)) return p->position;
    if (auto* l = As<LineEntity>(&e)) return l->start;
    // Needs at least one vertex, as the dimension case below needs at least one point; a test with
    // an empty polyline must not pass it here.
    if (auto* p = As<PolylineEntity>(&e)) return p->vertices.front().point;
    if (auto* c = As<CircleEntity>(&e)) return c->centre;
    if (auto* a = As<ArcEntity>(&e)) return a->centre;
    if (auto* t = As<TextEntity>(&e)) return t->insertion;
    if (auto* i = As<InsertEntity>(&e)) return i->insertion;
    if (auto* i = As<ImageEntity>(&e)) return i->insertion;
    if (auto* f = As<Face3DEntity>(&e)) return f->corners[0];
    if (auto* d = As<DimensionEntity>(&e)) return d->points.front();
    // A kind not listed above gives a default point, so a new kind needs its own line before its
    // comparison means anything.
    return {};
}

// Writes the document as DXF and has the independent reader audit it: no errors,
// nothing it had to repair.
IndependentReading AuditedExport(const Document& doc) {
    const std::string path = TempPath("export.dxf");
    SaveDrawing(doc, path);
    IndependentReading reading = RunIndependentReader("audit", path);
    // The reading is already in memory, so the file goes before the checks and a failing audit
    // leaves nothing behind. The checks are EXPECT and not ASSERT because this function returns a
    // value, which a fatal assertion does not allow.
    fs::remove(path);
    EXPECT_EQ(reading.errors, 0);
    EXPECT_EQ(reading.fixes, 0);
    for (const auto& text : reading.errorTexts) ADD_FAILURE() << text;
    return reading;
}

} // namespace

TEST(DxfExport, IndependentReaderAuditsCleanAndCountsWhatWeWrote) {
    Document doc;
    BuildSampleDrawing(doc);
    const IndependentReading reading = AuditedExport(doc);
    EXPECT_EQ(reading.counts, CountsByTypeAndLayer(doc));
    EXPECT_EQ(reading.insunits, 6);
    // The layouts and images are application classes in R2000: undeclared, some
    // readers refuse the file.
    EXPECT_EQ(reading.classes, (std::set<std::string>{"LAYOUT", "IMAGE", "IMAGEDEF"}));
    EXPECT_EQ(reading.tableXData, 0);
    // The size is asserted first because the next line indexes the vector. The sample's one light
    // polyline must carry both flag bits together.
    ASSERT_EQ(reading.lwpolylineFlags.size(), 1u);
    EXPECT_EQ(reading.lwpolylineFlags[0], kPolylineClosed | kPolylineContinuousPattern);
    for (const auto& e : doc.Model().entities) {
        // Entities are matched by handle, so the export has to write each under the handle it has
        // in the document. The fatal check comes first because at() below would throw on a missing
        // handle.
        ASSERT_TRUE(reading.firsts.count(e->HandleString())) << e->TypeName();
        EXPECT_EQ(reading.firsts.at(e->HandleString()), FirstPoint(*e)) << e->TypeName();
    }
    EXPECT_EQ(reading.paper, (std::map<std::string, int>{{"Sheet1 VIEWPORT", 1}, {"Sheet2 TEXT", 1}}));
    EXPECT_EQ(reading.blocks.at("TREE"), 3);
    EXPECT_EQ(reading.blocks.at("DOT"), 1);
}

TEST(DxfExport, ReadsBackWithHandlesCoordinatesTablesAndExtendedProperties) {
    Document doc;
    BuildSampleDrawing(doc);
    Document back;
    const DxfImportSummary summary = ReadDxf(back, DxfText(doc), "sample.dxf");

    // HATCH counts are derived on both sides from the polyline's fill and that document's own
    // patterns. A fill or pattern lost in reading can therefore show up here as a missing count,
    // although the polyline itself came back.
    EXPECT_EQ(CountsByTypeAndLayer(back), CountsByTypeAndLayer(doc));
    EXPECT_TRUE(summary.skippedKinds.empty());
    for (const auto& e : doc.Model().entities) {
        const Entity* b = back.FindByHandle(e->GetHandle());
        ASSERT_NE(b, nullptr) << e->TypeName();
        EXPECT_EQ(b->Kind(), e->Kind());
        EXPECT_EQ(FirstPoint(*b), FirstPoint(*e)) << e->TypeName();
        EXPECT_EQ(b->lineType, e->lineType) << e->TypeName();
        // Each entity is measured against its own document, so whatever the bounds look up there
        // must have come back too. The comparison is exact, with no tolerance for rounding.
        EXPECT_EQ(b->Bounds(&back).lo.x, e->Bounds(&doc).lo.x) << e->TypeName();
        // This goes one way, from the original's properties to the copy's: a property lost or
        // altered fails, one added by the reading does not.
        for (const auto& x : e->XData()) {
            const ExtendedProperty* y = b->FindXData(x.name);
            ASSERT_NE(y, nullptr) << x.name;
            EXPECT_EQ(y->typeCode, x.typeCode) << x.name;
            EXPECT_EQ(y->value, x.value) << x.name;
        }
    }
    // Colour 0 is by layer in model space and by block inside a block.
    EXPECT_EQ(back.Model().entities.Item(0)->colour, kColourByLayer);
    EXPECT_EQ(back.FindBlock("TREE")->entities.Item(0)->colour, kColourByBlock);
    // The item numbers here and below are positions in the order BuildSampleDrawing adds its
    // entities. An entity inserted earlier in the sample shifts them, and the null checks then
    // catch a wrong kind.
    const auto* text = As<TextEntity>(back.Model().entities.Item(4));
    ASSERT_NE(text, nullptr);
    // The accented letter is the single byte E9 in memory, so the text has to return as that byte
    // and not as a UTF-8 pair. The space after it also ends the hex escape, which would otherwise
    // take in following hex digits.
    EXPECT_EQ(text->text, "Caf\xE9 12.5");
    EXPECT_EQ(text->horizontalJustify, kJustifyCentre);
    EXPECT_EQ(text->verticalJustify, kJustifyMiddle);
    EXPECT_DOUBLE_EQ(text->rotation, 0.5);
    EXPECT_EQ(text->styleName, "Fixed");
    const auto* flat = As<PolylineEntity>(back.Model().entities.Item(2));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->flags, kPolylineClosed | kPolylineContinuousPattern);
    // A bulge is the tangent of a quarter of the arc's angle, so this is a quarter circle:
    // tan(90/4 degrees) = 0.41421356. The exact comparison needs all fifteen digits in the file; a
    // writer that rounds to fewer fails here.
    EXPECT_EQ(flat->vertices[1].bulge, 0.414213562373095);
    const auto* image = As<ImageEntity>(back.Model().entities.Item(8));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageDefinition, "aerial");
    EXPECT_EQ(back.Tables().ImageDefinitions().Find("aerial")->pixelWidth, 800);

    const Layer* roads = back.Layers().Find("ROADS");
    ASSERT_NE(roads, nullptr);
    EXPECT_EQ(roads->colour, 1);
    // DXF refers to a layer's line type by name, while the layer here holds a number, so the
    // number has to be recovered when the file is read.
    EXPECT_EQ(roads->lineType, 102);
    EXPECT_EQ(roads->lineWeight, 30);
    EXPECT_FALSE(back.Layers().Find("$DTM-CONTOUR")->on);
    EXPECT_EQ(back.Tables().FindLineType(120)->pattern, doc.Tables().FindLineType(120)->pattern);
    EXPECT_EQ(back.Tables().TextStyles().Find("Fixed")->widthFactor, 0.8);
    EXPECT_EQ(back.FindBlock("TREE")->entities.Count(), 3u);
    EXPECT_EQ(back.FindBlock("TREE")->basePoint, (Point3{1, 1, 0}));
    EXPECT_EQ(back.settings.insertionBase, SampleAt(1, 2));
    EXPECT_EQ(back.settings.activeLayer, "ROADS");

    // The two sheets follow the layout at index 0, hence the indexes 1 and 2. The count is
    // asserted before the items are taken.
    ASSERT_EQ(back.Tables().Layouts().Count(), 3u);
    EXPECT_EQ(back.Tables().Layouts().Item(1).name, "Sheet1");
    EXPECT_EQ(back.Tables().Layouts().Item(2).name, "Sheet2");
    ASSERT_EQ(back.Tables().Layouts().Item(1).entities.Count(), 1u);
    const auto* viewport = As<ViewportEntity>(back.Tables().Layouts().Item(1).entities.Item(0));
    const auto* original = As<ViewportEntity>(doc.Tables().Layouts().Item(1).entities.Item(0));
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->GetHandle(), original->GetHandle());
    EXPECT_EQ(viewport->centre, original->centre);
    EXPECT_EQ(viewport->width, original->width);
    EXPECT_EQ(viewport->height, original->height);
    EXPECT_EQ(viewport->viewCentre, original->viewCentre);
    EXPECT_EQ(viewport->viewHeight, original->viewHeight);
    EXPECT_EQ(viewport->viewRotation, original->viewRotation);
    EXPECT_EQ(viewport->frozenLayers, original->frozenLayers);
    EXPECT_EQ(viewport->on, 1);
    ASSERT_EQ(back.Tables().Layouts().Item(2).entities.Count(), 1u);
    EXPECT_EQ(As<TextEntity>(back.Tables().Layouts().Item(2).entities.Item(0))->text, "Sheet 2");
}

// Drawings of two releases written by the other writer, with every kind we read
// that the release has.
TEST(DxfImport, DrawingWrittenByTheIndependentWriterImportsWithItsCountsAndCoordinates) {
    struct Case {
        const char* version;
        std::map<std::string, size_t> skipped;
        size_t imageDefinitions;
    };
    const Case cases[] = {{"R2000", {}, 1}, {"R12", {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string path = TempPath(std::string("made") + c.version + ".dxf");
        // The other program writes the file and returns its own reading of it, which serves as the
        // expected result below.
        const IndependentReading made = RunIndependentReader("make", path, c.version);
        Document doc;
        DxfImportSummary summary;
        // The summary is declared outside so that the assignment inside the macro leaves it usable
        // afterwards; a throw ends the test before the checks on a half-filled result.
        ASSERT_NO_THROW(summary = ReadDxf(doc, ReadDrawingBytes(path), path));
        fs::remove(path);

        // Counted by our kind: heavy and light polylines are both our polyline.
        std::map<std::string, int> expected;
        for (const auto& [typeAndLayer, n] : made.counts) {
            std::string key = typeAndLayer;
            // Dropping two letters turns "LWPOLYLINE 0" into "POLYLINE 0". The sum below adds
            // rather than assigns because a light and a heavy polyline on one layer then share a
            // key.
            if (key.rfind("LWPOLYLINE ", 0) == 0) key.erase(0, 2);
            expected[key] += n;
        }
        std::map<std::string, int> ours;
        for (const auto& e : doc.Model().entities) {
            // DxfTypeOf judges by the vertices' heights, so a flat polyline that was heavy in the
            // file is named light here; folding both names into one makes the sides comparable. No
            // HATCH is added for fills, unlike in CountsByTypeAndLayer.
            std::string type = DxfTypeOf(*e);
            if (type == "LWPOLYLINE") type = "POLYLINE";
            ++ours[type + " " + e->layer];
        }
        EXPECT_EQ(ours, expected);
        EXPECT_EQ(summary.skippedKinds, c.skipped);
        for (const auto& [handle, point] : made.firsts) {
            const Entity* e = doc.FindByHandle(handle);
            ASSERT_NE(e, nullptr) << handle;
            const Point3 p = FirstPoint(*e);
            EXPECT_NEAR(p.x, point.x, 1e-9) << e->TypeName() << " " << handle;
            EXPECT_NEAR(p.y, point.y, 1e-9) << e->TypeName() << " " << handle;
            EXPECT_NEAR(p.z, point.z, 1e-9) << e->TypeName() << " " << handle;
        }
        // On a map, count() tells whether the key is there, 0 or 1, and not the number stored
        // under it. The sum below therefore holds while the made drawing has at most one MTEXT on
        // layer 0.
        const size_t paragraphs = made.counts.count("MTEXT 0"); // which have no first point there
        EXPECT_EQ(made.firsts.size() + paragraphs, doc.Model().entities.Count());
        EXPECT_EQ(doc.FindBlock("TREE")->entities.Count(), 2u);
        EXPECT_EQ(doc.FindBlock("TREE")->basePoint, (Point3{1, 1, 0}));
        EXPECT_EQ(doc.Tables().ImageDefinitions().Count(), c.imageDefinitions);
    }
}

// Entities a reader would drop or repair: degenerate polylines, an insert of a
// block the drawing lacks, a dimension and extended data in a paper layout.
TEST(DxfExport, AwkwardEntitiesStillAuditClean) {
    Document doc;
    // This one has no vertices and the next has a single one. Both are expected in the export, as
    // the two "LWPOLYLINE 0" counted below.
    doc.Add(std::make_unique<PolylineEntity>());
    auto single = std::make_unique<PolylineEntity>();
    single->vertices.push_back({SampleAt(1, 2), 0.0});
    doc.Add(std::move(single));
    auto orphan = std::make_unique<InsertEntity>();
    orphan->blockName = "NOBLOCK";
    doc.Add(std::move(orphan));
    doc.Add(std::make_unique<TextEntity>());
    // Layer names with characters DXF forbids in names (feature names such as
    // "Kerb/Channel") are written with "_" in their place.
    auto kerb = std::make_unique<LineEntity>();
    kerb->layer = "Kerb/Channel";
    doc.Add(std::move(kerb));
    auto pipe = std::make_unique<PolylineEntity>();
    pipe->layer = "Pipe:300";
    // The heights 1 and 2 differ, so this goes out as a heavy POLYLINE and tests the layer name on
    // that path as well.
    pipe->vertices = {{SampleAt(0, 0, 1), 0.0}, {SampleAt(5, 0, 2), 0.0}};
    doc.Add(std::move(pipe));
    // No entity below is expected on this layer, so it appears in no count; the audit alone covers
    // its name.
    doc.SetActiveLayer("A<B>");
    Layout& sheet = doc.Tables().AddLayout("Sheet1");
    auto dimension = std::make_unique<DimensionEntity>();
    dimension->points = {{0, 0, 0}, {100, 0, 0}, {50, -10, 0}};
    dimension->SetXDataInteger("ALIGNTOSHEET", 1);
    doc.Add(std::move(dimension), &sheet.entities);
    // So are block, text style and dimension style names, everywhere they are
    // written; two blocks that differ only there stay two ("Pipe_300" keeps its name).
    const std::pair<const char*, int> blocks[] = {{"Kerb/Channel", 1}, {"Pipe:300", 2}, {"Pipe_300", 3}};
    // The differing numbers of lines show which block went out under which name. "Pipe:300" would
    // become "Pipe_300", which the third block already has, so its two lines are expected under
    // "Pipe_300_1" and the three stay under "Pipe_300", although that block is added later.
    for (const auto& [name, parts] : blocks) {
        Block& block = doc.Tables().AddBlock(name, {});
        for (int i = 0; i < parts; ++i) doc.Add(std::make_unique<LineEntity>(), &block.entities);
        auto insert = std::make_unique<InsertEntity>();
        insert->blockName = name;
        doc.Add(std::move(insert));
    }
    auto missing = std::make_unique<InsertEntity>();
    missing->blockName = "Gone|Block";
    doc.Add(std::move(missing));
    doc.Tables().TextStyles().Ensure("Road \"A\"");
    doc.settings.currentTextStyle = "Road \"A\"";
    auto label = std::make_unique<TextEntity>();
    label->styleName = "Road \"A\"";
    doc.Add(std::move(label));
    doc.Tables().DimensionStyles().Ensure("1:500");
    auto scaled = std::make_unique<DimensionEntity>();
    scaled->points = {{0, 0, 0}, {10, 0, 0}, {5, -2, 0}};
    scaled->styleName = "1:500";
    doc.Add(std::move(scaled));

    const IndependentReading reading = AuditedExport(doc);
    // The five inserts are the orphan, one for each of the three blocks, and the one of the
    // missing block; the two texts are the empty one and the label. The sheet's dimension is
    // counted under paper and not here.
    EXPECT_EQ(reading.counts, (std::map<std::string, int>{{"DIMENSION 0", 1},
                                                          {"INSERT 0", 5},
                                                          {"LINE Kerb_Channel", 1},
                                                          {"LWPOLYLINE 0", 2},
                                                          {"POLYLINE Pipe_300", 1},
                                                          {"TEXT 0", 2}}));
    EXPECT_EQ(reading.paper, (std::map<std::string, int>{{"Sheet1 DIMENSION", 1}}));
    // Blocks that are inserted but not defined in the document are expected as definitions with no
    // entities, so that the inserts have something to refer to.
    EXPECT_EQ(
        reading.blocks,
        (std::map<std::string, int>{
            {"NOBLOCK", 0}, {"Gone_Block", 0}, {"Kerb_Channel", 1}, {"Pipe_300_1", 2}, {"Pipe_300", 3}}));
}

// Every character DXF forbids in names becomes "_" in layer, block and style names.
TEST(DxfExport, EachForbiddenCharacterInANameBecomesAnUnderscore) {
    // Twelve forbidden characters stand between thirteen different letters, so a character
    // dropped, doubled or left as it was shows at its place in the result.
    const std::string name = "a<b>c/d\\e\"f:g;h?i*j|k=l`m";
    const std::string written = "a_b_c_d_e_f_g_h_i_j_k_l_m";
    Document doc;
    doc.Tables().AddBlock(name, {});
    auto insert = std::make_unique<InsertEntity>();
    insert->blockName = name;
    insert->layer = name;
    doc.Add(std::move(insert));
    doc.Tables().TextStyles().Ensure(name);
    auto label = std::make_unique<TextEntity>();
    label->styleName = name;
    doc.Add(std::move(label));
    doc.Tables().DimensionStyles().Ensure(name);

    const IndependentReading reading = AuditedExport(doc);
    EXPECT_EQ(reading.counts.count("INSERT " + written), 1u);
    EXPECT_EQ(reading.blocks.count(written), 1u);
    const std::string text = DxfText(doc);
    // Searches the whole file, so a place that still writes the raw name fails even if the
    // independent reader does not report it.
    EXPECT_EQ(text.find(name), std::string::npos);
    // The layer, the block (record and block), the insert, the text style (record
    // and the text's reference) and the dimension style.
    size_t uses = 0;
    // The insert also names its layer, so more than the seven uses listed are allowed; fewer means
    // that some place wrote a different name.
    for (size_t at = text.find(written); at != std::string::npos; at = text.find(written, at + 1)) ++uses;
    EXPECT_GE(uses, 7u);
}

// A value with line breaks must not break the file's line structure.
TEST(DxfExport, TextsWithControlCharactersAndCaretsRoundTrip) {
    // DXF writes a control character as a caret and a letter, a line feed as ^J. A caret in the
    // text itself therefore needs its own escape, or "^J literal" would come back with a line
    // break in it.
    const std::string texts[] = {"two\r\nlines", "tab\there", "a^b", "^", "^J literal", "caf\xE9"};
    Document doc;
    for (const auto& s : texts) {
        auto text = doc.NewEntity<TextEntity>();
        text->text = s;
        doc.Add(std::move(text));
    }
    Document back;
    ReadDxf(back, DxfText(doc), "texts.dxf");
    ASSERT_EQ(back.Model().entities.Count(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(As<TextEntity>(back.Model().entities.Item(i))->text, texts[i]);

    // All six go out as TEXT, even the one with a line break: DxfTypeOf and the export go by the
    // paragraph flag, which is not set here, and not by the content.
    EXPECT_EQ(AuditedExport(doc).counts,
              (std::map<std::string, int>{{"TEXT 0", static_cast<int>(std::size(texts))}}));
}

// Files of older writers often carry no handles, and a handle may repeat or be
// the survey grids' placeholder "999": the entity is read under a new handle.
TEST(DxfImport, EntitiesWithoutAUsableHandleAreReadUnderNewOnes) {
    // The handle group is passed in whole, code line and value line, so an empty string gives a
    // LINE with no handle at all. The x value numbers the lines from 1 to 4.
    auto line = [](const std::string& handleGroup, double x) {
        return "0\nLINE\n" + handleGroup + "8\nROADS\n10\n" + std::to_string(x) +
               "\n20\n0.0\n11\n10.0\n21\n10.0\n";
    };
    const std::string text = "0\nSECTION\n2\nENTITIES\n" + line("", 1) + line("5\n999\n", 2) +
                             line("5\n2A\n", 3) + line("5\n2A\n", 4) + "0\nENDSEC\n0\nEOF\n";
    Document doc;
    const DxfImportSummary summary = ReadDxf(doc, text, "old.dxf");
    EXPECT_EQ(summary.entities, 4u);
    ASSERT_EQ(doc.Model().entities.Count(), 4u);
    std::set<Handle> handles;
    for (size_t i = 0; i < 4; ++i) {
        const auto* read = As<LineEntity>(doc.Model().entities.Item(i));
        ASSERT_NE(read, nullptr);
        // The start points 1 to 4 prove that the lines were read in file order, which the check on
        // Item(2) below relies on.
        EXPECT_EQ(read->start.x, double(i + 1));
        EXPECT_NE(read->HandleString(), "999");
        handles.insert(read->GetHandle());
    }
    EXPECT_EQ(handles.size(), 4u);
    // Of the two lines that claim 2A, the first keeps it and the second is the one that gets a new
    // handle.
    EXPECT_EQ(doc.Model().entities.Item(2)->HandleString(), "2A");
}

// A malformed file that defines a block twice keeps the first definition rather
// than piling both definitions into one block.
TEST(DxfImport, ABlockDefinedTwiceKeepsItsFirstDefinition) {
    // The circle's centre is the one difference between the two definitions, 1 in the first and 2
    // in the second, so it tells which of them was kept.
    auto block = [](double x) {
        return "0\nBLOCK\n8\n0\n2\nTREE\n70\n0\n10\n0.0\n20\n0.0\n0\nCIRCLE\n8\n0\n10\n" + std::to_string(x) +
               "\n20\n0.0\n40\n1.0\n0\nENDBLK\n";
    };
    const std::string text = "0\nSECTION\n2\nBLOCKS\n" + block(1) + block(2) + "0\nENDSEC\n0\nEOF\n";
    Document doc;
    ReadDxf(doc, text, "twice.dxf");
    const Block* tree = doc.FindBlock("TREE");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->entities.Count(), 1u);
    EXPECT_EQ(As<CircleEntity>(tree->entities.Item(0))->centre.x, 1.0);
}

// Other writers' alignments: "middle" (72 = 4) is centred both ways on point 11;
// "aligned" and "fit" (3, 5) run from point 10, kept left on the baseline there.
TEST(DxfImport, TextAlignmentsOfOtherWritersKeepTheTextInPlace) {
    struct Case {
        int h, v;
        double x; // of the point the text should sit on
        int horizontal, vertical;
    };
    const Case cases[] = {
        {4, 0, 20, kJustifyCentre, kJustifyMiddle}, {3, 0, 10, kJustifyLeft, kJustifyBaseline},
        {5, 0, 10, kJustifyLeft, kJustifyBaseline}, {1, 2, 20, kJustifyCentre, kJustifyMiddle},
        {2, 3, 20, kJustifyRight, kJustifyTop},     {0, 0, 10, kJustifyLeft, kJustifyBaseline},
    };
    for (const Case& c : cases) {
        // The trace number holds both codes: 23 is horizontal 2 with vertical 3.
        SCOPED_TRACE(c.h * 10 + c.v);
        // Both points are written in each case, 10 at x = 10 and 11 at x = 20, with the same y.
        // The x that is read thus tells which point was used; for 0 and 0 it must be point 10 even
        // though point 11 is present.
        const std::string text =
            "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n10.0\n20\n5.0\n40\n2.0\n1\nT\n72\n" +
            std::to_string(c.h) + "\n11\n20.0\n21\n5.0\n73\n" + std::to_string(c.v) + "\n0\nENDSEC\n0\nEOF\n";
        Document doc;
        ReadDxf(doc, text, "texts.dxf");
        const auto* read = As<TextEntity>(doc.Model().entities.Item(0));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->insertion.x, c.x);
        EXPECT_EQ(read->horizontalJustify, c.horizontal);
        EXPECT_EQ(read->verticalJustify, c.vertical);
    }
}

TEST(DxfImport, DamagedFilesFailWithTheLineAndLeaveTheDocumentAlone) {
    Document sample;
    BuildModel(sample);
    const std::string good = DxfText(sample);
    const size_t entities = good.find("ENTITIES");
    // The searched text is 7 characters long, so adding 8 lands on the value's second character. A
    // value such as 123456.5 becomes 15x156.5, which still starts like a number; a reader that
    // stops at the first bad character would wrongly take it for 15.
    const size_t firstX = good.find("\r\n 10\r\n", entities) + 8;
    std::string badNumber = good;
    badNumber.replace(firstX, 3, "5x1");
    const size_t xValue = good.find("\r\n 10\r\n", entities) + 7; // the whole value line
    const size_t xLength = good.find("\r\n", xValue) - xValue;
    std::string notFinite = good;
    // The usual C conversions accept "nan" and "-inf" as numbers, so the reader has to refuse them
    // itself. Here the whole value line is replaced, not a part of it.
    notFinite.replace(xValue, xLength, "nan");
    std::string infinite = good;
    infinite.replace(xValue, xLength, "-inf");
    std::string badCode = good;
    badCode.replace(good.find("  8\r\n", entities), 3, "  Q");

    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    // The cut before EOF loses no drawing data, only the end marker, and must still be refused.
    // "Hello" fails at once as a group code, while "0" and "HELLO" form a proper pair and fail
    // because no DXF structure follows.
    const Case cases[] = {
        {"cut in the entities", good.substr(0, entities + 200), "truncated"},
        {"cut before EOF", good.substr(0, good.rfind("EOF")), "truncated"},
        {"cut inside a POLYLINE", good.substr(0, good.find("VERTEX") + 40), "truncated"},
        {"not a number", badNumber, "is not a number"},
        {"nan", notFinite, "is not a number"},
        {"inf", infinite, "is not a number"},
        {"not a group code", badCode, "group code"},
        {"not DXF", "Hello\nworld\n", "group code"},
        {"other text", "0\nHELLO\n", "not a DXF file"},
        {"empty", "", "not a DXF file"},
    };
    Document open;
    BuildSampleDrawing(open);
    // Taken once, before the first case: the same document stays open through all of them, so a
    // change made by one case also fails those after it. The comparison needs the same document to
    // give the same bytes each time.
    const std::string before = NativeDrawingBytes(open);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadDxf(open, c.text, "site.dxf");
            ADD_FAILURE() << "accepted";
        } catch (const DrawingFileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("site.dxf"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
        EXPECT_EQ(NativeDrawingBytes(open), before);
    }
}

// A file larger than the reader's block comes in whole, read block by block;
// the same file cut short on disk is refused as truncated.
TEST(DxfImport, ALargeFileReadsWholeAndTheSameFileCutShortIsRefused) {
    Document big;
    // The x values differ from point to point, and y repeats every 97 points.
    for (int i = 0; i < 15000; ++i) {
        auto point = std::make_unique<PointEntity>();
        point->position = {500000.0 + i, 6000000.0 + i % 97, 12.5};
        big.Add(std::move(point));
    }
    TempFolder folder;
    const std::string path = folder.File("big.dxf");
    SaveDrawing(big, path);
    const auto bytes = std::filesystem::file_size(path);
    // Guards the test itself: with shorter output the file might fit into one block, and the joins
    // between blocks would go untested.
    ASSERT_GT(bytes, size_t(1) << 20);

    Document read;
    OpenDrawing(read, path);
    EXPECT_EQ(read.Model().entities.Count(), big.Model().entities.Count());
    const Entity* last = read.Model().entities.Item(read.Model().entities.Count() - 1);
    // The last handle is compared as well as the count, since a value damaged where two blocks
    // meet could leave the number of entities right.
    EXPECT_EQ(last->HandleString(), big.Model().entities.Item(14999)->HandleString());

    // The document now holds the whole drawing, and the second opening goes into that same
    // document. The snapshot is therefore of a filled drawing, which the refused file must leave
    // as it was.
    std::filesystem::resize_file(path, bytes / 2);
    const std::string before = NativeDrawingBytes(read);
    try {
        OpenDrawing(read, path);
        ADD_FAILURE() << "accepted";
    } catch (const DrawingFileError& error) {
        EXPECT_NE(std::string(error.what()).find("truncated"), std::string::npos) << error.what();
    }
    EXPECT_EQ(NativeDrawingBytes(read), before);
}
