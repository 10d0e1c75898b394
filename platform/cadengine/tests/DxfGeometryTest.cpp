// Drawings from other programs, case by case: each is built by an independent
// writer (ezdxf, tests/dxf_geometry.py), read here, and what the engine draws
// of it is checked against that writer's own reading (to 1 mm, texts as plain
// text); the drawing written out again must read back clean and the same.
#include "BlockPlacement.h"
#include "Cp1252Text.h"
#include "Document.h"
#include "DxfReader.h"
#include "DxfWriter.h"
#include "Hatching.h"
#include "TempFiles.h"

#include <gtest/gtest.h>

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
};

} // namespace

TEST(DxfGeometry, EachCaseIsDrawnAsItsWriterReadsItAndWrittenBackTheSame) {
    const Case cases[] = {
        {"hatch-edges",
         "edge paths of lines, arcs both ways, elliptic arcs and a spline, with round islands"},
        {"hatch-polylines", "polyline paths with bulges: a patterned field with two islands"},
        {"texts", "%% codes in texts; multi-line texts with formatting codes"},
        {"curves", "ellipses, an elliptic arc, open and rational splines"},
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
