// Drawings made to hurt the reader: blocks that insert themselves, nesting that
// doubles at every level, a handle counter that cannot be right.
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/DxfReader.h"
#include "platform/cadengine/NativeFile.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace cadengine;

namespace {

InsertEntity* AddHostileInsert(Document& doc, const std::string& block, Point3 at,
                               EntityList* list = nullptr) {
    auto insert = std::make_unique<InsertEntity>();
    insert->blockName = block;
    insert->insertion = at;
    return static_cast<InsertEntity*>(doc.Add(std::move(insert), list));
}

void AddHostileLine(Document& doc, EntityList* list, Point3 a, Point3 b) {
    auto line = std::make_unique<LineEntity>();
    line->start = a, line->end = b;
    doc.Add(std::move(line), list);
}

// A drawing with a line on layer "KEEP", the user's work that a refused open must keep.
void UsersWork(Document& doc) {
    auto line = std::make_unique<LineEntity>();
    line->layer = "KEEP";
    line->end = {1, 1, 0};
    doc.Add(std::move(line));
}

} // namespace

TEST(HostileDrawing, ASelfInsertingBlockInDxfIsRefusedAtOnceNamingIt) {
    // 201 bytes: block A inserts itself twice and the model inserts A.
    const std::string dxf =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA\n10\n0\n20\n0\n30\n0\n"
        "0\nINSERT\n2\nA\n10\n1\n20\n0\n30\n0\n0\nINSERT\n2\nA\n10\n2\n20\n0\n30\n0\n0\nENDBLK\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nA\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n";
    Document doc;
    UsersWork(doc);
    try {
        ReadDxf(doc, dxf, "loop.dxf");
        FAIL() << "a self-inserting block was read";
    } catch (const DrawingFileError& e) {
        EXPECT_NE(std::string(e.what()).find("\"A\" inserts itself"), std::string::npos) << e.what();
    }
    EXPECT_EQ(doc.Model().entities.Count(), 1u);
    EXPECT_NE(doc.Layers().Find("KEEP"), nullptr);
}

TEST(HostileDrawing, ABlockInsertingItselfThroughOthersIsRefusedInANativeFileWithTheDocumentKept) {
    Document source;
    Block& a = source.Tables().AddBlock("A", {});
    Block& b = source.Tables().AddBlock("B", {});
    AddHostileInsert(source, "B", {1, 0, 0}, &a.entities);
    AddHostileInsert(source, "a", {0, 1, 0}, &b.entities); // names are found in any case
    AddHostileInsert(source, "A", {0, 0, 0});
    const std::string bytes = NativeDrawingBytes(source); // the engine itself stays finite on it

    Document doc;
    UsersWork(doc);
    EXPECT_THROW(ReadNativeDrawing(doc, bytes, "loop.vdf"), DrawingFileError);
    EXPECT_EQ(doc.Model().entities.Count(), 1u);
    EXPECT_NE(doc.Layers().Find("KEEP"), nullptr);
}

TEST(HostileDrawing, NestingThatDoublesAtEveryLevelMeasuresInLinearTime) {
    // Level k inserts level k+1 twice, 1 apart: 30 levels would be 2^30 lines if
    // every insert were measured through.
    Document doc;
    constexpr int kLevels = 30;
    for (int k = 0; k < kLevels; ++k) doc.Tables().AddBlock("L" + std::to_string(k), {});
    for (int k = 0; k + 1 < kLevels; ++k) {
        EntityList& list = doc.Tables().FindBlock("L" + std::to_string(k))->entities;
        AddHostileInsert(doc, "L" + std::to_string(k + 1), {0, 0, 0}, &list);
        AddHostileInsert(doc, "L" + std::to_string(k + 1), {0, 1, 0}, &list);
    }
    AddHostileLine(doc, &doc.Tables().FindBlock("L" + std::to_string(kLevels - 1))->entities, {0, 0, 0},
                   {1, 0, 0});
    AddHostileInsert(doc, "L0", {100, 200, 0});
    const Box box = doc.Extents();
    EXPECT_EQ(box.lo.x, 100.0);
    EXPECT_EQ(box.hi.x, 101.0);
    EXPECT_EQ(box.lo.y, 200.0);
    EXPECT_EQ(box.hi.y, 200.0 + kLevels - 1); // one step up at each level below the top
}

TEST(HostileDrawing, AHandleCounterThatCannotBeRightIsSetPastTheHandlesWithANote) {
    Document source;
    UsersWork(source);
    source.SetHandleSeed(0x123456789A);
    std::string bytes = NativeDrawingBytes(source);
    const std::uint64_t stored = 0x123456789A, damaged = 0xFFFFFFFFFFFFFFF0ull;
    char pattern[8], replacement[8];
    std::memcpy(pattern, &stored, 8);
    std::memcpy(replacement, &damaged, 8);
    const size_t at = bytes.find(std::string(pattern, 8));
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 8, std::string(replacement, 8));

    Document doc;
    const std::vector<std::string> notes = ReadNativeDrawing(doc, bytes, "seed.vdf");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("handle counter"), std::string::npos);
    const Handle largest = doc.Model().entities.Item(0)->GetHandle();
    EXPECT_EQ(doc.HandleSeed(), largest + 1);
    // Saved and opened again, the drawing keeps its handles and opens clean.
    Document again;
    EXPECT_TRUE(ReadNativeDrawing(again, NativeDrawingBytes(doc), "again.vdf").empty());
    EXPECT_EQ(again.Model().entities.Item(0)->GetHandle(), largest);
    EXPECT_EQ(NativeDrawingBytes(again), NativeDrawingBytes(doc));
}
