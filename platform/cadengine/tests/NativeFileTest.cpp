/*
 * Writes drawings to bytes or to files in a temporary folder, reads them back and compares the
 * result with what was written. NativeDrawingBytes serves as the yardstick throughout: equal bytes
 * stand for equal documents, both after a round trip and as a snapshot proving that a refused read
 * changed nothing. Failures must arrive as DrawingFileError, and where the message is examined it
 * must name the file or the format. The fixtures come from SampleDrawing.h, and some checks depend
 * on the order in which it adds entities.
 */
#include "platform/cadengine/NativeFile.h"
#include "SampleDrawing.h"
#include "TempFiles.h"
#include "platform/cadengine/DrawingFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace cadengine;
using namespace cadengine::testing;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends untouched. The stream is a temporary, so it is flushed and closed at
// the end of the statement and the file can be opened as soon as the function returns.
void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(NativeFile, SaveOpenSaveKeepsEveryPropertyAndTheSameBytes) {
    TempFolder folder;
    Document original;
    BuildSampleDrawing(original);
    // Moves the active layout off its default, so that a reader which ignored the stored choice
    // would be noticed.
    original.Tables().SetActiveLayout("Sheet1");
    const std::string path = folder.File("Site.VDF");
    SaveDrawing(original, path);

    Document reopened;
    OpenDrawing(reopened, path);
    // Every field of the model is in the bytes: equal bytes mean an equal drawing.
    EXPECT_EQ(NativeDrawingBytes(reopened), ReadDrawingBytes(path));
    // The comparison above covers the file on disk; this one covers the in-memory writer, so
    // saving to a path and writing to bytes must agree.
    EXPECT_EQ(NativeDrawingBytes(reopened), NativeDrawingBytes(original));

    // A few properties read back through the model, as callers see them.
    EXPECT_EQ(reopened.ActiveLayout().name, "Sheet1");
    // The seed is the next handle to be handed out. The last check of this test relies on that:
    // the first entity added after reopening must receive exactly this value.
    EXPECT_EQ(reopened.HandleSeed(), original.HandleSeed());
    for (const auto& e : original.Model().entities) {
        const Entity* back = reopened.FindByHandle(e->GetHandle());
        ASSERT_NE(back, nullptr) << e->HandleString();
        EXPECT_EQ(back->Kind(), e->Kind());
        EXPECT_EQ(back->tag, e->tag);
        EXPECT_EQ(back->XData().size(), e->XData().size());
    }
    // Index 4 is the fifth entity BuildModel adds, after the point, the line and two polylines.
    // Adding an entity before the text there would break this lookup.
    const auto* text = As<TextEntity>(reopened.Model().entities.Item(4));
    ASSERT_NE(text, nullptr);
    // The accented letter is the single byte E9, which is not valid UTF-8 on its own, so the text
    // must come back byte for byte without conversion.
    EXPECT_EQ(text->text, "Caf\xE9 12.5");
    EXPECT_EQ(text->insertion, SampleAt(3, 4));
    EXPECT_EQ(reopened.FindBlock("TREE")->basePoint, (Point3{1, 1, 0}));
    EXPECT_EQ(reopened.Tables().FindLineType(120)->description, "Hidden (2x) redefined");
    // The layer was created in capitals; finding it in small letters shows that lookup ignores
    // case after reopening too.
    EXPECT_FALSE(reopened.Layers().Find("$dtm-contour")->on);
    EXPECT_EQ(reopened.settings.insertionBase, SampleAt(1, 2));
    const Layout* sheet = reopened.Tables().Layouts().Find("Sheet1");
    // The layout refers to its viewport by handle, not by pointer, so this fails if handles are
    // renumbered on reading.
    const auto* viewport = As<ViewportEntity>(reopened.FindByHandle(sheet->activeViewport));
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->frozenLayers, std::vector<std::string>{"$DTM-CONTOUR"});
    // Handles are never reused after reopening.
    EXPECT_EQ(reopened.Add(std::make_unique<PointEntity>())->GetHandle(), original.HandleSeed());
}

TEST(NativeFile, EmptyDrawingRoundTrips) {
    Document empty, reopened;
    ReadNativeDrawing(reopened, NativeDrawingBytes(empty), "empty.vdf");
    EXPECT_EQ(NativeDrawingBytes(reopened), NativeDrawingBytes(empty));
    EXPECT_EQ(reopened.Model().entities.Count(), 0u);
}

// Every cut of a good file, and files that are not ours or are damaged, fail with
// a message naming the file; the open document is left as it was.
TEST(NativeFile, DamagedOrForeignFilesFailAndLeaveTheDocumentAlone) {
    Document sample;
    BuildSampleDrawing(sample);
    const std::string good = NativeDrawingBytes(sample);

    Document open;
    BuildModel(open);
    const std::string before = NativeDrawingBytes(open);
    // Reads into the same open document each time and uses ADD_FAILURE, which does not return, so
    // the snapshot is still compared after a wrongly accepted file. The name plan.vdf is merely a
    // label for messages; the bytes come from memory.
    auto expectRefused = [&](std::string_view bytes, const std::string& expected) {
        try {
            ReadNativeDrawing(open, bytes, "plan.vdf");
            ADD_FAILURE() << "accepted: " << expected;
        } catch (const DrawingFileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("plan.vdf"), std::string::npos) << message;
            EXPECT_NE(message.find(expected), std::string::npos) << message;
        }
        EXPECT_EQ(NativeDrawingBytes(open), before);
    };

    // Tries each length from 0 to one byte short of the whole. A cut below 8 bytes must be
    // reported as truncated, while for longer ones the text is left open. The view avoids copying
    // the file for each cut.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        expectRefused(std::string_view(good).substr(0, cut), cut < 8 ? "truncated" : "");
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    std::string newer = good;
    newer[8] = '\x7F';
    std::string trailing = good + "x";
    std::string hugeCount = good;
    // With the low byte first these bytes read as 2147483647, far more entries than the data could
    // hold. The reader has to check the count against what is left before relying on it.
    hugeCount.replace(12, 4, "\xFF\xFF\xFF\x7F"); // the count of entity type names
    const Case cases[] = {
        {"zip archive", std::string("PK\x03\x04", 4) + std::string(200, '\0'), "not a native drawing"},
        {"dxf text", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n", "not a native drawing"},
        {"newer version", newer, "newer"},
        {"trailing data", trailing, "after the end mark"},
        {"damaged count", hugeCount, "count runs past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c.bytes, c.expected);
    }
}

TEST(DrawingFiles, FormatFollowsThePath) {
    struct Case {
        const char* path;
        DrawingFormat format;
    };
    // Case is ignored and both kinds of slash occur. The third row pins that .VDF in a folder name
    // makes the path native even though the file ends in .dwg, whereas a .dxf folder does not make
    // its content DXF.
    const Case cases[] = {
        {"C:\\Data\\Site.VDF", DrawingFormat::Native},
        {"c:\\data\\site.vdf", DrawingFormat::Native},
        {"C:\\X.VDF\\plan.dwg", DrawingFormat::Native},
        {"/home/s/plan.Dxf", DrawingFormat::Dxf},
        {"plan.DWG", DrawingFormat::Dwg},
        {"plan.dgn", DrawingFormat::Dgn},
        {"plan.txt", DrawingFormat::Unknown},
        {"a.dxf/plan", DrawingFormat::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatOfPath(c.path), c.format) << c.path;
}

// DWG is refused by name; a file named ".dgn" that is no DGN fails to open.
// Either way the drawing is left as it was.
TEST(DrawingFiles, DwgIsRefusedByNameAndABadDgnLeavesTheDrawing) {
    TempFolder folder;
    Document doc;
    BuildModel(doc);
    const std::string before = NativeDrawingBytes(doc);
    const std::string dwg = folder.File("plan.DWG");
    try {
        SaveDrawing(doc, dwg);
        ADD_FAILURE() << "DWG written";
    } catch (const DrawingFileError& error) {
        EXPECT_NE(std::string(error.what()).find("DWG"), std::string::npos) << error.what();
    }
    // Has to stand before the loop, which creates a file at this very path.
    EXPECT_FALSE(fs::exists(dwg));
    // Both paths get the same bytes: the first is turned down for its extension, the second
    // because its content is no DGN.
    for (const std::string& path : {dwg, folder.File("plan.dgn")}) {
        WriteBytes(path, "AC1015 binary drawing");
        try {
            OpenDrawing(doc, path);
            ADD_FAILURE() << path << " opened";
        } catch (const DrawingFileError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
        EXPECT_EQ(NativeDrawingBytes(doc), before);
    }
}

TEST(DrawingFiles, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.File("Safe.VDF");
    WriteBytes(path, "old content");
    Document doc;
    BuildModel(doc);
    SaveDrawing(doc, path);
    EXPECT_EQ(ReadDrawingBytes(path), NativeDrawingBytes(doc));
    // One file in the folder means the save left no temporary file beside its target. The same
    // count at the end covers the failed save and the failed open.
    EXPECT_EQ(folder.FileCount(), 1u);

    // A save that cannot be written fails with the path and leaves the old file.
    const std::string missingFolder = folder.File("no such folder/plan.vdf");
    try {
        SaveDrawing(doc, missingFolder);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const DrawingFileError& error) {
        EXPECT_NE(std::string(error.what()).find(missingFolder), std::string::npos) << error.what();
    }
    EXPECT_THROW(OpenDrawing(doc, folder.File("missing.vdf")), DrawingFileError);
    EXPECT_EQ(folder.FileCount(), 1u);
}

// A drawing of several megabytes is saved a piece at a time: the file holds the
// same bytes as the drawing written whole, and opens with every entity.
TEST(DrawingFiles, ALargeDrawingSavedInPiecesHoldsTheBytesWrittenWhole) {
    TempFolder folder;
    Document doc;
    BuildModel(doc);
    // Stops the journal before 30000 additions that nothing here will undo.
    doc.Journal().SetRecording(false);
    for (int i = 0; i < 30000; ++i) {
        auto text = doc.NewEntity<TextEntity>();
        // The values vary so that entities differ: i = 100 gives PT100 at (50, 3, 10) with an
        // extended value of 1.
        text->text = "PT" + std::to_string(i), text->insertion = {i * 0.5, i % 97 * 1.0, 10.0};
        text->SetXDataInteger("TXTOVER", i % 3);
        doc.Add(std::move(text));
    }
    size_t pieces = 0;
    // Counts the calls to the sink to prove that the drawing is large enough to be split. If it
    // went out in one or two pieces, the byte comparison below would say little about the joins.
    WriteNativeDrawing(doc, [&](std::string_view) { ++pieces; });
    EXPECT_GT(pieces, 2u);
    const std::string path = folder.File("Large.VDF");
    SaveDrawing(doc, path);
    const std::string whole = NativeDrawingBytes(doc);
    EXPECT_EQ(ReadDrawingBytes(path), whole);
    Document opened;
    OpenDrawing(opened, path);
    EXPECT_EQ(NativeDrawingBytes(opened), whole);
}

TEST(DrawingFiles, ConvertsNativeToDxfAndBack) {
    TempFolder folder;
    Document doc;
    BuildSampleDrawing(doc);
    SaveDrawing(doc, folder.File("Site.VDF"));
    ConvertDrawing(folder.File("Site.VDF"), folder.File("site.dxf"));
    ConvertDrawing(folder.File("site.dxf"), folder.File("back.vdf"));
    Document back;
    OpenDrawing(back, folder.File("back.vdf"));
    // Must stop the test on a mismatch, because the loop indexes both lists by the original's
    // count. Handles, kinds and order are compared after the DXF detour, not bytes.
    ASSERT_EQ(back.Model().entities.Count(), doc.Model().entities.Count());
    for (size_t i = 0; i < doc.Model().entities.Count(); ++i) {
        EXPECT_EQ(back.Model().entities.Item(i)->GetHandle(), doc.Model().entities.Item(i)->GetHandle());
        EXPECT_EQ(back.Model().entities.Item(i)->Kind(), doc.Model().entities.Item(i)->Kind());
    }
    // A refused target is refused before the source is read; nothing is written.
    EXPECT_THROW(ConvertDrawing(folder.File("missing.vdf"), folder.File("site.dwg")), DrawingFileError);
    // Here the target format is acceptable and the source is missing, so the failure comes from
    // reading, and site2.dxf must not appear. The three files counted next are Site.VDF, site.dxf
    // and back.vdf.
    EXPECT_THROW(ConvertDrawing(folder.File("missing.vdf"), folder.File("site2.dxf")), DrawingFileError);
    EXPECT_EQ(folder.FileCount(), 3u);
}
