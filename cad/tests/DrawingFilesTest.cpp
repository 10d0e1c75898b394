// The control's drawing files: a DXF save prepares a copy for the other CAD
// system and leaves the drawing as it was; DWG is refused and writes nothing;
// the split keyword's member writes tiles and takes the file title.
#include "platform/cadengine/DrawingFiles.h"
#include "cad/ui/CADctrlWidget.h"
#include "platform/headless/AnswerQueue.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace cad;

TEST(DrawingFilesOnTheControl, ADxfSaveLeavesTheDrawingAsItWasAndDwgIsRefused) {
    vn::ui::SetHeadless(true); // the refusal's message box takes its default
    vn::test::TempFolder folder;
    CADctrlWidget cad;
    const std::string handle = cad.Control().CREATEline({0, 0, 5}, {10, 0, 5}, "L", 3);
    const std::string dxf = (folder.path() / "out.dxf").string();
    cad.Control().Files().SaveDWG(dxf);
    ASSERT_TRUE(std::filesystem::exists(dxf));
    const auto* line = cadengine::As<cadengine::LineEntity>(cad.Control().Drawing().FindByHandle(handle));
    ASSERT_NE(line, nullptr) << "the drawing is the one before the preparation";
    EXPECT_EQ(line->colour, 3);
    EXPECT_EQ(line->start.z, 5.0);
    cadengine::Document back;
    cadengine::OpenDrawing(back, dxf);
    EXPECT_EQ(back.Model().entities.Count(), 1u);

    const std::string dwg = (folder.path() / "out.dwg").string();
    cad.Control().Files().SaveDWG(dwg);
    EXPECT_FALSE(std::filesystem::exists(dwg));
    vn::ui::SetHeadless(false);
}

namespace {

// One labelled survey point on the layer "L".
class OnePoint final : public ConstructionSource {
public:
    bool HasPoints() override { return true; }
    bool HasRemarks() override { return false; }
    void ForEachPoint(const std::function<bool(const ConstructionPoint&)>& each) override {
        ConstructionPoint p;
        p.feature = "L";
        p.at = {5, 0, 5};
        p.id = "101";
        each(p);
    }
};

} // namespace

// The construction labels shown on screen are no part of the exported file,
// and they are still shown afterwards.
TEST(DrawingFilesOnTheControl, ADxfExportLeavesTheConstructionLabelsOut) {
    vn::ui::SetHeadless(true);
    vn::test::TempFolder folder;
    CADctrlWidget cad;
    cad.Control().CREATEline({0, 0, 5}, {10, 0, 5}, "L", 3);
    OnePoint points;
    cad.Control().Construction().source = &points;
    std::int16_t ids = kConstructionReplace + 4;
    cad.Control().Construction().SetConstruction(ids, true);
    const std::string dxf = (folder.path() / "out.dxf").string();
    cad.Control().Files().SaveDWG(dxf);
    cadengine::Document back;
    cadengine::OpenDrawing(back, dxf);
    EXPECT_EQ(back.Model().entities.Count(), 1u);
    for (const auto& layer : back.Layers()) EXPECT_EQ(layer->name.find("CONSTRUCTION"), std::string::npos);
    EXPECT_EQ(cad.Control().Construction().ConstructionFlags, 4);
    vn::ui::SetHeadless(false);
}

TEST(DrawingFilesOnTheControl, SplitTakesTheFileTitleAndWritesTiles) {
    vn::test::TempFolder folder;
    CADctrlWidget cad;
    cad.Control().CREATEline({400, 600, 0}, {700, 600, 0}, "L", 1);
    std::filesystem::create_directories(folder.path() / "tiles");
    std::string name = (folder.path() / "tiles" / "site").string();
    cad.Control().Files().SplitDWG(name, 500);
    EXPECT_EQ(name, "site");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "tiles" / "site0500.dxf"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "tiles" / "site500500.dxf"));
}

TEST(DrawingFilesOnTheControl, AJpgSaveWritesThePictureAndItsWorldFile) {
    vn::test::TempFolder folder;
    CADctrlWidget cad;
    cad.Control().CREATEline({0, 0, 0}, {100, 50, 0}, "L", 1);
    cad.Control().Views().ZoomFactor(-1);
    const std::string jpg = (folder.path() / "plan.jpg").string();
    cad.Control().Files().SaveDWG(jpg);
    EXPECT_TRUE(std::filesystem::exists(jpg));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "plan.jgw"));
}

// A point and a string's vertex at the survey's mark of no level (-999) are
// written flat (0) to a DGN and to the tiles of a split, as to a DXF: neither
// format has a missing level. The drawing keeps its marks.
TEST(DrawingFilesOnTheControl, NoLevelIsWrittenFlatToADgnAndToTheTiles) {
    vn::ui::SetHeadless(true);
    vn::test::TempFolder folder;
    CADctrlWidget cad;
    cadengine::Document& drawing = cad.Control().Drawing();
    auto* point = drawing.Add(std::make_unique<cadengine::PointEntity>());
    point->position = {50, 50, -999};
    auto polyline = std::make_unique<cadengine::PolylineEntity>();
    polyline->vertices.push_back({{40, 50, 43.5}, 0});
    polyline->vertices.push_back({{50, 50, -999}, 0});
    drawing.Add(std::move(polyline));
    const std::string dgn = (folder.path() / "out.dgn").string();
    cad.Control().Files().SaveDWG(dgn);
    EXPECT_EQ(point->position.z, -999) << "the drawing keeps the mark";
    std::string tiles = (folder.path() / "tile").string();
    cad.Control().Files().SplitDWG(tiles, 500);
    for (const std::string& written : {dgn, (folder.path() / "tile00.dxf").string()}) {
        SCOPED_TRACE(written);
        cadengine::Document back;
        cadengine::OpenDrawing(back, written);
        std::vector<double> levels;
        for (const auto& e : back.Model().entities) {
            if (const auto* p = cadengine::As<cadengine::PointEntity>(e.get()))
                levels.push_back(p->position.z);
            if (const auto* p = cadengine::As<cadengine::PolylineEntity>(e.get()))
                for (const auto& v : p->vertices) levels.push_back(v.point.z);
            if (const auto* l = cadengine::As<cadengine::LineEntity>(e.get()))
                levels.insert(levels.end(), {l->start.z, l->end.z});
        }
        EXPECT_FALSE(levels.empty());
        for (double z : levels) EXPECT_TRUE(z == 0 || z == 43.5) << z;
    }
    vn::ui::SetHeadless(false);
}
