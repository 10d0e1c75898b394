/*
 * Fills a document in four steps that refer to each other by name, number and handle: model
 * entities use the layers, line type, hatch, image and blocks set up by the first two steps, and a
 * viewport freezes one of those layers. BuildModel is also called alone by tests that just need
 * content, and then its names have no matching definitions from the other steps. Entities are
 * handed over to the document, which assigns their handles, so the order of additions determines
 * both list positions and handles. Values are mostly chosen to differ from defaults, so a field
 * lost in a file shows up.
 */
#pragma once
// A small drawing with every entity kind, every table and non-default settings,
// at survey coordinates: the fixture of the file tests.
#include "platform/cadengine/Document.h"

namespace cadengine::testing {

// Large enough to expose single precision: near 6.1 million a float moves in steps of 0.5, so
// offsets of a few millimetres would vanish.
constexpr double kE = 512345.678;
constexpr double kN = 6123456.789;

// Named apart from the survey-coordinate helper of the geometry tests: both are
// inline, so one name would let the linker keep either definition for every file.
inline Point3 SampleAt(double dx, double dy, double z = 0.0) {
    return {kE + dx, kN + dy, z};
}

// The layer is set first because the pointer is empty after the move. The document owns the entity
// from then on, and the returned pointer is just for looking at it. Without a list the entity goes
// to model space.
template <class T>
T* AddTo(Document& doc, std::unique_ptr<T> e, const char* layer, EntityList* list = nullptr) {
    e->layer = layer;
    return doc.Add(std::move(e), list);
}

inline void BuildTables(Document& doc) {
    Layer& roads = doc.EnsureLayer("ROADS");
    roads.colour = 1, roads.lineType = 102, roads.lineWeight = 30;
    doc.EnsureLayer("$DTM-CONTOUR").on = false;
    doc.EnsureLayer("Trees-OFF-2").colour = 3;
    // BuildModel's line refers to this entry by its number, 120, not by its name.
    doc.Tables().SetLineType({120, "HIDDENX2", "Hidden (2x) redefined", {0.5, -0.5, 0.5, -0.5}});
    TextStyle& fixed = doc.Tables().TextStyles().Ensure("Fixed");
    fixed.font = "romans", fixed.tag = "mono", fixed.widthFactor = 0.8;
    // Relies on a new document already having a dimension style at index 0.
    doc.Tables().DimensionStyles().Item(0).textHeight = 1.8;
    doc.Tables().HatchPatterns().Ensure("GRASS").lines.push_back({30.0, 1.0, 2.0, 0.5, 0.75, {0.25, -0.125}});
    ImageDefinition& aerial = doc.Tables().ImageDefinitions().Ensure("aerial");
    aerial.fileName = "aerial.jpg", aerial.pixelWidth = 800, aerial.pixelHeight = 600;
    doc.settings.activeLayer = "ROADS";
    // 0x8421 sets one bit in each hex digit, so a field cut to eight bits would come back as 0x21.
    doc.settings.gridX = 5.0, doc.settings.snapOn = true, doc.settings.objectSnapFlags = 0x8421;
    doc.settings.backgroundColour = 255, doc.settings.insertionBase = SampleAt(1, 2);
}

inline void BuildBlocks(Document& doc) {
    Block& dot = doc.Tables().AddBlock("DOT", {0, 0, 0});
    AddTo(doc, std::make_unique<PointEntity>(), "0", &dot.entities);
    // The base point (1, 1) is the spot that lands on an insert's insertion point. The circle and
    // the nested DOT both sit there, so they stay on that point however the insert is turned or
    // scaled.
    Block& tree = doc.Tables().AddBlock("TREE", {1, 1, 0});
    auto circle = std::make_unique<CircleEntity>();
    // Colour by block defers to the insert, so the TREE placed in BuildModel shows this circle in
    // colour 8.
    circle->centre = {1, 1, 0}, circle->radius = 0.5, circle->colour = kColourByBlock;
    AddTo(doc, std::move(circle), "0", &tree.entities);
    auto trunk = std::make_unique<LineEntity>();
    trunk->start = {1, 0.5, 0}, trunk->end = {1, 0, 0};
    AddTo(doc, std::move(trunk), "Trees-OFF-2", &tree.entities);
    auto nested = std::make_unique<InsertEntity>();
    nested->blockName = "DOT", nested->insertion = {1, 1, 0};
    AddTo(doc, std::move(nested), "0", &tree.entities);
}

inline void BuildModel(Document& doc) {
    auto point = std::make_unique<PointEntity>();
    point->position = SampleAt(0, 0, 12.5), point->tag = "PRIMARY";
    point->colour = 0; // the program's "by layer" in model space
    point->SetXDataInteger("ALIGNTOSHEET", 1);
    // The point has to be added before the line is built, since adding gives it the handle that
    // the line stores as extended data.
    Entity* p = AddTo(doc, std::move(point), "0");
    auto line = std::make_unique<LineEntity>();
    line->start = SampleAt(0, 0), line->end = SampleAt(10.125, 20.25, 3), line->colour = 3,
    line->lineType = 120;
    line->lineWeight = 30, line->lineTypeScale = 2.0;
    line->SetXData("POLYHANDLE", kXDataHandle, p->HandleString());
    AddTo(doc, std::move(line), "ROADS");
    auto flat = std::make_unique<PolylineEntity>();
    // The bulge 0.4142 is the tangent of 22.5 degrees, a quarter of 90, so the side from (10, 0)
    // to (10, 10) is a quarter circle. All heights are 5 here, while the next polyline has a
    // different height at each vertex; the pair covers flat and three-dimensional polylines.
    flat->vertices = {
        {SampleAt(0, 0, 5), 0.0}, {SampleAt(10, 0, 5), 0.414213562373095}, {SampleAt(10, 10, 5), 0.0}};
    flat->SetClosed(true), flat->fillStyle = 12, flat->hatchName = "GRASS", flat->hatchScale = 2.5;
    AddTo(doc, std::move(flat), "ROADS");
    auto road = std::make_unique<PolylineEntity>();
    road->vertices = {{SampleAt(0, 0, 1), 0.0}, {SampleAt(5, 5, 2), 0.0}, {SampleAt(9, 3, 1.5), 0.0}};
    // 70000 does not fit in 16 bits; a writer that narrowed it would return 4464.
    road->SetXDataInteger("OLDCOL", 70000);
    AddTo(doc, std::move(road), "$DTM-CONTOUR");
    auto text = std::make_unique<TextEntity>();
    text->text = "Caf\xE9 12.5", text->insertion = SampleAt(3, 4), text->height = 2.5, text->rotation = 0.5;
    text->horizontalJustify = kJustifyCentre, text->verticalJustify = kJustifyMiddle,
    text->styleName = "Fixed";
    text->tag = "TextTag";
    AddTo(doc, std::move(text), "0");
    auto insert = std::make_unique<InsertEntity>();
    insert->blockName = "TREE", insert->insertion = SampleAt(20, 20), insert->rotation = 1.25;
    insert->xScale = 2, insert->yScale = 3, insert->colour = 8;
    AddTo(doc, std::move(insert), "Trees-OFF-2");
    auto circle = std::make_unique<CircleEntity>();
    circle->centre = SampleAt(-5, -5, 1), circle->radius = 3.25;
    AddTo(doc, std::move(circle), "0");
    auto arc = std::make_unique<ArcEntity>();
    arc->centre = SampleAt(-10, 0), arc->radius = 4, arc->startAngle = 0.25, arc->endAngle = 2.5;
    AddTo(doc, std::move(arc), "0");
    auto image = std::make_unique<ImageEntity>();
    image->fileName = ".\\aerial.jpg", image->imageDefinition = "aerial",
    image->insertion = SampleAt(-50, -50);
    image->width = 40, image->pixelWidth = 800, image->pixelHeight = 600;
    AddTo(doc, std::move(image), "0");
    auto face = std::make_unique<Face3DEntity>();
    // Repeating the third corner as the fourth is the usual way to store a triangle in a
    // four-cornered face.
    face->corners = {SampleAt(0, 0, 1), SampleAt(1, 0, 2), SampleAt(0, 1, 3), SampleAt(0, 1, 3)},
    face->tag = "17";
    AddTo(doc, std::move(face), "0");
    auto rotated = std::make_unique<DimensionEntity>();
    // In CAD dimension text, <> stands for the measured value, so the override must survive as
    // written and not be replaced by a number.
    rotated->points = {SampleAt(0, 0), SampleAt(10, 0), SampleAt(5, -3)}, rotated->textOverride = "<> m";
    AddTo(doc, std::move(rotated), "0");
    auto angular = std::make_unique<DimensionEntity>();
    angular->dimensionType = kDimensionAngular;
    angular->points = {SampleAt(0, 0), SampleAt(10, 0), SampleAt(0, 10), SampleAt(5, 5)};
    AddTo(doc, std::move(angular), "0");
    // Clip planes belong to the model space itself and do not count among its entities.
    doc.Model().clipPlanes.push_back({"Clip1", SampleAt(0, 0), {0, 0, 1}});
}

inline void BuildLayout(Document& doc) {
    Layout& sheet = doc.Tables().AddLayout("Sheet1");
    sheet.printer = "PDF", sheet.backgroundColour = 7, sheet.viewHeight = 300;
    auto viewport = std::make_unique<ViewportEntity>();
    viewport->centre = {200, 150, 0}, viewport->width = 380, viewport->height = 260;
    // The centre and size above are in paper units, while the view centre lies at survey
    // coordinates: 120 drawing units of height fill 260 on paper.
    viewport->viewCentre = SampleAt(0, 0), viewport->viewHeight = 120, viewport->viewRotation = {0, 0, 30};
    viewport->frozenLayers = {"$DTM-CONTOUR"};
    // The handle exists only once the viewport has been added, so the layout's reference is taken
    // from the returned entity.
    sheet.activeViewport = AddTo(doc, std::move(viewport), "0", &sheet.entities)->GetHandle();
    Layout& second = doc.Tables().AddLayout("Sheet2");
    auto title = std::make_unique<TextEntity>();
    title->text = "Sheet 2", title->insertion = {10, 10, 0};
    AddTo(doc, std::move(title), "0", &second.entities);
}

// Tables, blocks, model space with every kind, two paper layouts (one with a viewport).
inline void BuildSampleDrawing(Document& doc) {
    BuildTables(doc);
    BuildBlocks(doc);
    BuildModel(doc);
    BuildLayout(doc);
}

} // namespace cadengine::testing
