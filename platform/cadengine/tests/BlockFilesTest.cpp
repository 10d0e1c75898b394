#include "platform/cadengine/BlockFiles.h"
#include "SampleDrawing.h"
#include "TempFiles.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/NativeFile.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace cadengine;
using namespace cadengine::testing;
namespace fs = std::filesystem;

// A block written to a file and loaded back as a block under another name keeps
// its entities, its nested block and the base point given to the write, in
// either file format.
TEST(BlockFiles, WrittenBlockLoadsBackAsABlockWithItsBasePoint) {
    Document doc;
    BuildSampleDrawing(doc);
    struct Case {
        const char* extension;
        int circleColour; // by block survives the native file; DXF model space has no "by block" of ours
    };
    for (const Case& c : {Case{".VDF", kColourByBlock}, Case{".dxf", kColourByLayer}}) {
        SCOPED_TRACE(c.extension);
        const std::string path = TempPath(std::string("tree") + c.extension);
        ASSERT_TRUE(WriteBlockFile(doc, "tree", {1, 1, 0}, path));

        Document other;
        other.Tables().AddBlock("DOT", {5, 5, 0}); // a nested block the target has already is kept as it is
        const size_t undoSteps = other.Journal().UndoCount();
        const LoadedBlockFile loaded = LoadBlockFile(other, path, "TREE2");
        fs::remove(path);
        ASSERT_NE(loaded.block, nullptr);
        EXPECT_EQ(loaded.block->name, "TREE2");
        EXPECT_EQ(loaded.block->basePoint, (Point3{1, 1, 0}));
        ASSERT_EQ(loaded.block->entities.Count(), 3u);
        EXPECT_EQ(loaded.block->entities.Item(0)->Kind(), EntityKind::Circle);
        EXPECT_EQ(loaded.block->entities.Item(0)->colour, c.circleColour);
        EXPECT_EQ(loaded.block->entities.Item(1)->layer, "Trees-OFF-2");
        EXPECT_EQ(other.FindBlock("DOT")->basePoint, (Point3{5, 5, 0}));
        EXPECT_NE(other.Layers().Find("Trees-OFF-2"), nullptr);
        // The plan centre of circle (1,1 r 0.5), trunk down to y 0 and the nested point at 1,1.
        EXPECT_EQ(loaded.referencePoint, (Point3{1, 0.75, 0}));
        EXPECT_EQ(other.Journal().UndoCount(), undoSteps);
    }
}

TEST(BlockFiles, MissingOrEmptyBlockWritesNothing) {
    Document doc;
    BuildSampleDrawing(doc);
    doc.Tables().AddBlock("EMPTY", {});
    const std::string path = TempPath("none.vdf");
    EXPECT_FALSE(WriteBlockFile(doc, "NOSUCH", {}, path));
    EXPECT_FALSE(WriteBlockFile(doc, "EMPTY", {}, path));
    EXPECT_FALSE(fs::exists(path));
}

TEST(BlockFiles, SelectionIsWrittenAtItsOwnCoordinatesWithTheBasePoint) {
    Document doc;
    BuildSampleDrawing(doc);
    SelectionSet& set = doc.SelectionSets().Add("BRELS3");
    set.Add(doc.Model().entities.Item(1)); // line on ROADS
    set.Add(doc.Model().entities.Item(5)); // insert of TREE
    const std::string path = TempPath("tile.vdf");
    WriteSelectionFile(doc, set, {0, 0, 0}, path);

    Document tile;
    OpenDrawing(tile, path);
    fs::remove(path);
    ASSERT_EQ(tile.Model().entities.Count(), 2u);
    const auto* line = As<LineEntity>(tile.Model().entities.Item(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->start, SampleAt(0, 0));
    EXPECT_EQ(line->layer, "ROADS");
    EXPECT_EQ(tile.Layers().Find("ROADS")->lineType, 102);
    EXPECT_EQ(tile.FindBlock("TREE")->entities.Count(), 3u);
    EXPECT_NE(tile.FindBlock("DOT"), nullptr);
    EXPECT_EQ(tile.settings.insertionBase, (Point3{0, 0, 0}));
}

TEST(BlockFiles, LoadKeepsAFilledBlockAndRefusesABadFileWithoutChanges) {
    Document doc;
    BuildSampleDrawing(doc);
    const std::string before = NativeDrawingBytes(doc);
    // A block that holds entities is available as it is: the file is not read.
    const LoadedBlockFile kept = LoadBlockFile(doc, TempPath("missing.vdf"), "tree");
    EXPECT_EQ(kept.block, doc.FindBlock("TREE"));
    EXPECT_EQ(NativeDrawingBytes(doc), before);
    // A missing file fails and leaves no block behind.
    EXPECT_THROW(LoadBlockFile(doc, TempPath("missing.vdf"), "NEWSYM"), DrawingFileError);
    EXPECT_EQ(doc.FindBlock("NEWSYM"), nullptr);
    EXPECT_EQ(NativeDrawingBytes(doc), before);
}
