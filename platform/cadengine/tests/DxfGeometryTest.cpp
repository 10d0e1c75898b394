// Drawings from other programs, case by case: each is built by an independent
// writer (ezdxf, tests/dxf_geometry.py), read here, and what the engine draws
// of it is checked against that writer's own reading (to 1 mm, texts as plain
// text); the drawing written out again must read back clean and the same.
#include "TempFiles.h"
#include "core/Cp1252Text.h"
#include "platform/cadengine/BlockPlacement.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DxfReader.h"
#include "platform/cadengine/DxfWriter.h"
#include "platform/cadengine/Hatching.h"
#include "platform/cadengine/NativeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace cadengine;
using namespace cadengine::testing;

namespace {

namespace fs = std::filesystem;

constexpr double kSampleStep = 0.005; // drawing units along arcs: far below the 1 mm compared

std::string Script() {
    const char* source = std::getenv("VN_SOURCE_DIR");
    return ((source ? fs::path(source) / "platform/cadengine/tests" : fs::path(__FILE__).parent_path()) /
            "dxf_geometry.py")
        .string();
}

// Runs the script; its output, and whether it ended well.
std::pair<std::string, bool> RunScript(const std::string& arguments) {
    const std::string command = "/usr/bin/python3 '" + Script() + "' " + arguments + " 2>&1";
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {"cannot run " + command, false};
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    return {output, ::pclose(pipe) == 0};
}

void WritePoints(std::ostream& out, const std::vector<Point3>& points) {
    out << "path";
    char number[64];
    for (const Point3& p : points) {
        std::snprintf(number, sizeof number, " %.9f %.9f", p.x, p.y);
        out << number;
    }
    out << '\n';
}

// What the engine draws of an entity: its lines in plan and its texts. A fill's
// boundary is drawn path by path, as its fill takes it.
void WriteDrawn(const Entity& e, const Document& doc, std::ostream& out) {
    if (!e.visible) return;
    if (const auto* insert = As<InsertEntity>(&e)) {
        for (const auto& part : insert->Explode(&doc)) WriteDrawn(*part, doc, out);
    } else if (const auto* polyline = As<PolylineEntity>(&e)) {
        if (!polyline->IsClosed()) return WritePoints(out, polyline->SampledPoints(kSampleStep));
        for (const auto& path : BoundaryPaths(polyline->vertices)) {
            PolylineEntity loop;
            loop.vertices = path;
            loop.SetClosed(true);
            WritePoints(out, loop.SampledPoints(kSampleStep));
        }
    } else if (const auto* line = As<LineEntity>(&e)) {
        WritePoints(out, {line->start, line->end});
    } else if (const auto* arc = As<ArcEntity>(&e)) {
        WritePoints(out, arc->SampledPoints(kSampleStep));
    } else if (const auto* circle = As<CircleEntity>(&e)) {
        ArcEntity whole;
        whole.centre = circle->centre, whole.radius = circle->radius;
        whole.startAngle = 0.0, whole.endAngle = 2 * kPi;
        WritePoints(out, whole.SampledPoints(kSampleStep));
    } else if (const auto* text = As<TextEntity>(&e)) {
        std::string utf8 = cp1252::ToUtf8(text->text);
        for (size_t at = utf8.find('\n'); at != std::string::npos; at = utf8.find('\n', at))
            utf8.replace(at, 1, "\\n");
        out << "text " << utf8 << '\n';
    }
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The script's "kind TYPE N" lines, and its faults.
struct Checked {
    std::map<std::string, int> kinds;
    int auditErrors = -1;
    std::string faults;
};
Checked Check(const std::string& dxf, const std::string& drawn) {
    const auto [output, ran] = RunScript("check '" + dxf + "' '" + drawn + "'");
    EXPECT_TRUE(ran) << output;
    Checked checked;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string fact;
        in >> fact;
        if (fact == "kind") {
            std::string kind;
            in >> kind >> checked.kinds[kind];
        } else if (fact == "audit") {
            in >> checked.auditErrors;
        } else if (fact == "fault") {
            checked.faults += line + "\n";
        }
    }
    return checked;
}

struct Case {
    const char* name;
    const char* whatItHolds;
    std::vector<std::string> notes = {}; // lines the import report must hold
};

std::vector<std::string> ImportCaseFile(Document& doc, const std::string& name) {
    const std::string source = TempPath(name + ".dxf");
    const auto [made, ok] = RunScript("make " + name + " '" + source + "'");
    EXPECT_TRUE(ok) << made;
    const auto report = ImportReport(ReadDxf(doc, Slurp(source), source));
    fs::remove(source);
    return report;
}

std::vector<std::string> DrawnTexts(const Document& doc, EntityKind kind) {
    std::vector<std::string> texts;
    for (const auto& e : doc.Model().entities)
        if (const auto* d = As<DimensionEntity>(e.get()); d && kind == EntityKind::Dimension)
            texts.push_back(d->DrawnText());
        else if (const auto* t = As<TextEntity>(e.get()); t && kind == EntityKind::Text)
            texts.push_back(t->paragraph ? "paragraph " + t->text : t->text);
    return texts;
}

} // namespace

TEST(DxfGeometry, EachCaseIsDrawnAsItsWriterReadsItAndWrittenBackTheSame) {
    const Case cases[] = {
        {"hatch-edges",
         "edge paths of lines, arcs both ways, elliptic arcs and a spline, with round islands"},
        {"hatch-polylines", "polyline paths with bulges: a patterned field with two islands"},
        {"texts", "%% codes in texts; multi-line texts with formatting codes"},
        {"curves",
         "ellipses, an elliptic arc, open and rational splines",
         {"2 ELLIPSE read as polylines along the curve (within 1 mm)",
          "3 SPLINE read as polylines along the curve (within 1 mm)"}},
        {"block-stretch", "bulges, widths, circles and arcs of a block under unequal scales"},
        {"block-stretch-r12", "the same with R12's heavy polylines"},
        {"attdefs", "attribute definitions in a block and in the drawing, attributes of an insert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.whatItHolds);
        const std::string source = TempPath(std::string(c.name) + ".dxf");
        const auto [made, ok] = RunScript("make " + std::string(c.name) + " '" + source + "'");
        ASSERT_TRUE(ok) << made;

        Document doc;
        const DxfImportSummary summary = ReadDxf(doc, Slurp(source), source);
        EXPECT_TRUE(summary.skippedKinds.empty()) << ::testing::PrintToString(summary.skippedKinds);
        const auto report = ImportReport(summary);
        for (const std::string& note : c.notes)
            EXPECT_NE(std::find(report.begin(), report.end(), note), report.end())
                << note << "\n"
                << ::testing::PrintToString(report);
        const std::string drawn = TempPath(std::string(c.name) + ".drawn");
        {
            std::ofstream out(drawn);
            for (const auto& e : doc.Model().entities) WriteDrawn(*e, doc, out);
        }
        Checked read = Check(source, drawn);
        EXPECT_EQ(read.faults, "") << "as read";

        const std::string exported = TempPath(std::string(c.name) + "-out.dxf");
        {
            std::ofstream out(exported, std::ios::binary);
            out << DxfText(doc);
        }
        Checked back = Check(exported, drawn);
        EXPECT_EQ(back.auditErrors, 0);
        EXPECT_EQ(back.faults, "") << "as written back";
        EXPECT_EQ(back.kinds["MTEXT"], read.kinds["MTEXT"]) << "a multi-line text goes out as one";
        for (const std::string& file : {source, drawn, exported}) fs::remove(file);
    }
}

// Kinds the reader has no use for are counted by name in the report; the rest
// of the file is read.
TEST(DxfImport, KindsNotReadAreCountedInTheReport) {
    const std::string text = "0\nSECTION\n2\nENTITIES\n"
                             "0\nZZWIDGET\n8\n0\n10\n1\n20\n2\n"
                             "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n5\n"
                             "0\nZZWIDGET\n8\n0\n"
                             "0\nMESH\n8\n0\n"
                             "0\nENDSEC\n0\nEOF\n";
    Document doc;
    const DxfImportSummary summary = ReadDxf(doc, text, "widgets.dxf");
    EXPECT_EQ(doc.Model().entities.Count(), 1u);
    EXPECT_EQ(summary.skippedKinds, (std::map<std::string, size_t>{{"MESH", 1}, {"ZZWIDGET", 2}}));
    EXPECT_EQ(ImportReport(summary), (std::vector<std::string>{"1 MESH not read", "2 ZZWIDGET not read"}));
}

// A dimension shows its length times its style's linear factor, or its own;
// both, and a multi-line text, stay so through a DXF written back and the
// native file.
TEST(DxfImport, LinearFactorsAndMultiLineTextsSurviveWritingBack) {
    Document doc;
    ImportCaseFile(doc, "dimensions");
    const std::vector<std::string> dimensions{"1250.000", "12500.000"};
    const std::vector<std::string> texts{"paragraph First\nSecond"};
    EXPECT_EQ(DrawnTexts(doc, EntityKind::Dimension), dimensions);
    EXPECT_EQ(DrawnTexts(doc, EntityKind::Text), texts);

    Document back;
    ReadDxf(back, DxfText(doc), "back.dxf");
    EXPECT_EQ(DrawnTexts(back, EntityKind::Dimension), dimensions);
    EXPECT_EQ(DrawnTexts(back, EntityKind::Text), texts);

    Document reopened;
    ReadNativeDrawing(reopened, NativeDrawingBytes(doc), "site.vdf");
    EXPECT_EQ(DrawnTexts(reopened, EntityKind::Dimension), dimensions);
    EXPECT_EQ(DrawnTexts(reopened, EntityKind::Text), texts);
}

// A multi-line text stands by its attachment point (1 to 9: top, middle and
// bottom rows of left, centre and right): each of its lines lies where ezdxf lays
// it out, read and written back. The line widths differ with the font, so
// across a line it is where the insertion point falls along the line's box
// (0 its left end, 1 its right end); down, the line's baseline.
TEST(DxfImport, MultiLineTextsStandByTheirAttachmentPoints) {
    struct Placed {
        double across, baseline;
    };
    auto laidOut = [](const std::string& dxf) {
        std::map<std::string, Placed> lines;
        const auto [output, ok] = RunScript("anchors '" + dxf + "'");
        EXPECT_TRUE(ok) << output;
        std::istringstream in(output);
        for (std::string fact, text; in >> fact >> text;) {
            Placed& p = lines[text];
            in >> p.across >> p.baseline;
        }
        return lines;
    };
    const std::string source = TempPath("mtext-attachments.dxf");
    const auto [made, ok] = RunScript("make mtext-attachments '" + source + "'");
    ASSERT_TRUE(ok) << made;
    Document doc;
    ReadDxf(doc, Slurp(source), source);
    std::map<std::string, Placed> drawn;
    for (const auto& e : doc.Model().entities) {
        const auto* paragraph = As<TextEntity>(e.get());
        if (!paragraph) continue;
        for (const TextEntity& line : paragraph->Lines()) {
            const auto box = line.OutlinePoints();
            const double left = std::min(box[0].x, box[2].x), right = std::max(box[0].x, box[2].x);
            drawn[line.text] = {(paragraph->insertion.x - left) / (right - left),
                                std::min(box[0].y, box[2].y)};
        }
    }
    ASSERT_EQ(drawn.size(), 18u);
    const std::string exported = TempPath("mtext-attachments-out.dxf");
    {
        std::ofstream out(exported, std::ios::binary);
        out << DxfText(doc);
    }
    for (const std::string& file : {source, exported}) {
        SCOPED_TRACE(file);
        const std::map<std::string, Placed> expected = laidOut(file);
        ASSERT_EQ(expected.size(), drawn.size());
        for (const auto& [text, p] : expected) {
            EXPECT_NEAR(drawn[text].across, p.across, 0.01) << text;
            EXPECT_NEAR(drawn[text].baseline, p.baseline, 0.001) << text;
        }
        fs::remove(file);
    }
}
