// Drawing files on the control with no screen: a native save read back whole,
// a file that cannot be read leaving the drawing as it was, each save format
// going its own way (the JPG to the widget's renderer), the split's tiles and
// its refusal, and the block files.
#include "HeadlessControl.h"
#include "core/VnError.h"
#include "platform/cadengine/DrawingFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using cad::test::HeadlessControl;
namespace fs = std::filesystem;

namespace {

// A fresh folder for the test's files, removed with them afterwards.
class Scratch {
public:
    Scratch()
        : path_(fs::temp_directory_path() / ("vn_control_files_" + std::to_string(std::random_device{}()))) {
        fs::create_directories(path_);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    size_t CountFiles(const std::string& folder) const {
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(path_ / folder)) n += entry.is_regular_file();
        return n;
    }

private:
    fs::path path_;
};

const cadengine::LineEntity* LineOf(HeadlessControl& cad, const std::string& handle) {
    return cadengine::As<cadengine::LineEntity>(cad.Drawing().FindByHandle(handle));
}

TEST(FilesOnTheControl, ANativeSaveReadsBackWholeAndASymbolKeepsItsKind) {
    Scratch folder;
    HeadlessControl cad;
    const std::string handle = cad.CREATEline({0, 0, 5}, {10, 0, 5}, "KERB", 3);
    cad.iDrawingType = 3;
    cad.Files().SaveDWG(folder / "site.vdf");
    EXPECT_EQ(cad.iDrawingType, 3) << "a symbol drawing is a symbol again after its save";

    cad.iDrawingType = 2; // a title block: no template is read in
    cad.Files().newDWG();
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), 0u);
    cad.Files().openDWG(folder / "site.vdf");
    EXPECT_EQ(cad.reinits, 2) << "after the new drawing and after the open";
    ASSERT_EQ(cad.Drawing().Model().entities.Count(), 1u);
    const auto* line = LineOf(cad, handle);
    ASSERT_TRUE(line) << "the handle comes back";
    EXPECT_EQ(line->layer, "KERB");
    EXPECT_EQ(line->colour, 3);
    EXPECT_EQ(line->end, (cadengine::Point3{10, 0, 5}));
}

TEST(FilesOnTheControl, AFileThatCannotBeReadLeavesTheDrawingAsItWas) {
    Scratch folder;
    std::ofstream(folder / "broken.vdf") << "not a drawing";
    HeadlessControl cad;
    const std::string handle = cad.CREATEline({0, 0, 0}, {1, 1, 0}, "0", 1);
    for (const std::string& file : {folder / "broken.vdf", folder / "missing.vdf"}) {
        cad.Files().openDWG(file);
        EXPECT_EQ(cad.Drawing().Model().entities.Count(), 1u) << file;
        EXPECT_TRUE(LineOf(cad, handle)) << file;
    }
}

TEST(FilesOnTheControl, EachSaveFormatGoesItsOwnWay) {
    struct Case {
        const char* name;
        bool written, jpgAsked;
    };
    const Case cases[] = {
        {"plan.dxf", true, false},  // prepared on a copy
        {"plan.jpg", false, true},  // the widget renders it
        {"plan.dwg", false, false}, // refused with a message naming the format
        {"plan.dgn", true, false},  // through GDAL
    };
    for (const Case& c : cases) {
        Scratch folder;
        HeadlessControl cad;
        const std::string handle = cad.CREATEline({0, 0, 5}, {10, 0, 5}, "L", 3);
        cad.Files().SaveDWG(folder / c.name);
        EXPECT_EQ(fs::exists(folder / c.name), c.written) << c.name;
        EXPECT_EQ(cad.jpgAsked == folder / c.name, c.jpgAsked) << c.name;
        const auto* line = LineOf(cad, handle);
        ASSERT_TRUE(line) << c.name << ": the drawing is the one before the save";
        EXPECT_EQ(line->start.z, 5.0) << c.name;
        EXPECT_EQ(cad.Drawing().Model().entities.Count(), 1u) << c.name;
    }
}

TEST(FilesOnTheControl, SplitWritesOneTilePerOccupiedSquareAndKeepsAllWhenItCannot) {
    Scratch folder;
    HeadlessControl cad;
    // Three squares of 500 hold entities: one line crosses from the first into the second.
    cad.CREATEline({100, 100, 0}, {700, 100, 0}, "L", 1);
    cad.CREATEpoint({1200, 1200, 0}, "L", 1);
    fs::create_directories(folder / "tiles");
    std::string name = folder / "tiles/site";
    cad.Files().SplitDWG(name, 500);
    EXPECT_EQ(name, "site") << "the name becomes its file title";
    EXPECT_EQ(folder.CountFiles("tiles"), 3u);

    // As every writer, the split makes no folder: a missing one, or a file in
    // its place, refuses it (no program error) before the drawing changes.
    std::ofstream(folder / "blocked") << "a file where the tiles' folder should be";
    const std::pair<const char*, const char*> places[] = {
        {"missing/site", "the folder does not exist"},
        {"blocked/site", "a part of the folder path is a file, not a folder"}};
    for (const auto& [place, why] : places) {
        HeadlessControl refused;
        refused.CREATEline({100, 100, 0}, {700, 100, 0}, "L", 1);
        const size_t steps = refused.Drawing().Journal().UndoCount();
        std::string tiles = folder / place;
        try {
            refused.Files().SplitDWG(tiles, 500);
            ADD_FAILURE() << place << ": the split was not refused";
        } catch (const vn::CommandRefused& error) {
            EXPECT_NE(error.description().find("Cannot write " + (folder / place) + "*.dxf: " + why),
                      std::string::npos)
                << error.description();
        } catch (const vn::VnError& error) {
            ADD_FAILURE() << place << ": a program error: " << error.description();
        }
        EXPECT_EQ(refused.Drawing().Model().entities.Count(), 1u) << place << ": nothing lost";
        EXPECT_EQ(refused.Drawing().Journal().UndoCount(), steps) << place << ": no undo step";
    }
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

// A block written as a file; a missing or empty block writes nothing and
// refuses the command, saying why.
TEST(FilesOnTheControl, WritePartWritesANamedBlockAndRefusesAMissingOne) {
    Scratch folder;
    HeadlessControl cad;
    cadengine::Block& block = cad.Drawing().Tables().AddBlock("TREE", {0, 0, 0});
    cad.Drawing().Tables().AddBlock("BARE", {0, 0, 0});
    auto part = std::make_unique<cadengine::LineEntity>();
    part->end = {1, 0, 0};
    cad.Drawing().Add(std::move(part), &block.entities);
    cad.Files().WritePart("C:\\Syms\\TREE.VDF", 0, 0, folder / "tree.vdf");
    EXPECT_TRUE(fs::exists(folder / "tree.vdf"));
    const std::pair<const char*, std::string> refused[] = {
        {"NONE", "the drawing has no block \"NONE\""},
        {"BARE", "the block \"BARE\" holds no entities"},
    };
    for (const auto& [name, why] : refused) {
        const std::string file = folder / (std::string(name) + ".vdf");
        try {
            cad.Files().WritePart(name, 0, 0, file);
            ADD_FAILURE() << name << " was not refused";
        } catch (const vn::CommandRefused& told) {
            EXPECT_EQ(told.description(), "Nothing was written to " + file + ": " + why);
        }
        EXPECT_FALSE(fs::exists(file));
    }
    cadengine::Document back;
    cadengine::OpenDrawing(back, folder / "tree.vdf");
    EXPECT_EQ(back.Model().entities.Count(), 1u);
}

// A library drawing's native save: the library background, the view of its
// extents and the construction display kept for the screen; a line style with
// its repeat-length layers off and every other layer on. A project drawing and
// an autosave write the drawing as it stands.
TEST(FilesOnTheControl, LibraryDrawingsAreSavedOnTheirBackgroundAtTheirExtents) {
    struct Case {
        std::int16_t type;
        bool autoSaving;
        bool asShown; // background 255, the view the extents
        bool repeatOff;
    };
    const Case cases[] = {
        {0, false, false, false}, {2, false, true, false}, {3, false, true, false},
        {4, false, true, true},   {4, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.autoSaving ? " autosaving" : ""));
        Scratch folder;
        HeadlessControl cad;
        cad.CREATEline({0, 0, 0}, {100, 0, 0}, "REPEATLENGTHINT", 1);
        cad.CREATEline({0, 0, 0}, {100, 40, 0}, "PART", 1);
        cad.Drawing().Layers().Find("PART")->on = false;
        cad.Drawing().Model().backgroundColour = 249;
        cad.Construction().ConstructionFlags = 5;
        cad.iDrawingType = c.type;
        cad.Files().autoSaving = [&c] { return c.autoSaving; };
        cad.Files().SaveDWG(folder / "style.vdf");
        EXPECT_EQ(cad.iDrawingType, c.type);
        EXPECT_EQ(cad.Construction().ConstructionFlags, 5) << "the screen's construction display comes back";

        cadengine::Document back;
        cadengine::OpenDrawing(back, folder / "style.vdf");
        const cadengine::Layout& model = back.Model();
        EXPECT_EQ(model.backgroundColour, c.asShown ? 255 : 249);
        if (c.asShown) { // the view holds the drawing's extents, 100 by 40
            EXPECT_NEAR(model.viewCentreX, 50, 1e-6);
            EXPECT_NEAR(model.viewCentreY, 20, 1e-6);
            EXPECT_GE(model.viewHeight, 40 - 1e-6);
            EXPECT_LT(model.viewHeight, 100);
        } else {
            EXPECT_EQ(model.viewHeight, 0);
        }
        EXPECT_EQ(back.Layers().Find("REPEATLENGTHINT")->on, !c.repeatOff);
        EXPECT_EQ(back.Layers().Find("PART")->on, c.repeatOff) << "a line style's other layers are on";
    }
}

} // namespace
