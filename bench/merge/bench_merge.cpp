// Merges a project into an equal one with the program's own "importvn5",
// headless, at a quarter, half and the whole of the target size (200,000 raw
// rows with as many feature points and depends rows, 1,000,000 drawing
// entities; target under 5 s), and prints what each merge produced and its
// time per thousand rows and entities, which stays flat when the merge is
// linear. Every group of the merged project meets a group of the same
// feature, so the group fold works on every row. Reference, in the same run:
// unzip unpacking the same archive (the least a merge must do), and the ratio
// of the merge to it, which holds on a loaded machine where seconds do not.
//
// Then a DXF drawing merged into the project drawing with "importdwg" at a
// quarter of the entities and at all of them: the processor time an entity
// takes at the larger size may be at most 1.8 times that at the smaller. A
// merge that moved its whole entity list for every run of entities copied
// grew as the 1.5th power of the entities (twice the time an entity at four
// times the size); the linear merge measured 1.62 on a busy machine, its
// larger drawing touching more fresh memory.
//
// bench_merge [rows] [entities]
#include "bench/common/BenchLimits.h"
#include "bench/common/HeadlessProgramBench.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/HugePageHeap.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "platform/grid/Grid.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/WorkFolders.h"
#include "shell/frmAlpha.h"
#include "shell/ui/VN51Program.h"
#include "survey/frmGrids.h"
#include "testsupport/TempAppFolder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kGroups = 200;
constexpr int kPointsPerString = 50;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The seconds unzip takes to unpack the archive into a scratch folder; 0 when
// unzip is not installed.
double UnzipSeconds(const std::string& archive, const std::string& folder) {
    if (std::system("command -v unzip >/dev/null 2>&1") != 0) return 0;
    const auto start = Clock::now();
    const int status = std::system(("unzip -o -qq '" + archive + "' -d '" + folder + "'").c_str());
    const double seconds = Seconds(start);
    std::filesystem::remove_all(folder);
    return status == 0 ? seconds : 0;
}

std::string AddText(cadengine::Document& doc, int i) {
    auto text = doc.NewEntity<cadengine::TextEntity>();
    text->insertion = {500000.0 + i % 1000, 200000.0 + i / 1000, 0};
    text->text = std::to_string(i);
    text->layer = "$IDS";
    return doc.Add(std::move(text))->HandleString();
}

std::string AddPolyline(cadengine::Document& doc, int i) {
    auto line = doc.NewEntity<cadengine::PolylineEntity>();
    line->vertices = {{{500000.0 + i, 200000.0, 40}}, {{500001.0 + i, 200001.0, 40}}};
    line->layer = "KERB";
    return doc.Add(std::move(line))->HandleString();
}

void AddLine(cadengine::Document& doc, int i) {
    auto line = doc.NewEntity<cadengine::LineEntity>();
    line->start = {500000.0 + i % 1000, 200000.0 + i / 1000, 40},
    line->end = {line->start.x + 1, line->start.y, 40};
    line->layer = "FENCE";
    doc.Add(std::move(line));
}

void FeatureRow(vn::grid::Grid& feat, int row, const std::string& text, int level, bool node,
                const std::string& model, const std::string& handle, const std::string& raw) {
    feat.SetTextMatrix(row, 0, text);
    feat.Outline().SetLevel(row, level);
    feat.Outline().SetIsSubTotal(row, node);
    feat.SetTextMatrix(row, feat.Columns().Index("Handle"), handle);
    feat.SetTextMatrix(row, feat.Columns().Index("Raw"), raw);
    feat.SetTextMatrix(row, feat.Columns().Index("Model"), model);
}

// rows shots, each a point of a string of its group with its text in the
// drawing and a depends row from the string; lines fill the drawing up.
void FillProject(frmGrids& grids, cadengine::Document& doc, int rows, int entities) {
    vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
    raw.SetCols(16);
    raw.SetRows(rows + 1);
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col < 16; ++col) raw.SetTextMatrix(row, col, std::to_string(row * 16 + col));
    vn::grid::Grid& feat = grids.gridFeat.VSFlexgrid();
    vn::grid::Grid& depends = grids.gridDepends.VSFlexgrid();
    depends.SetCols(3);
    depends.SetRows(rows);
    const int stringsPerGroup = std::max(1, rows / kGroups / kPointsPerString);
    feat.SetRows(1 + rows + kGroups * (2 + stringsPerGroup));
    int row = 1, shot = 1, made = 0;
    std::string polyline;
    for (int g = 0; g < kGroups; ++g) {
        FeatureRow(feat, row++, "F" + std::to_string(g), 1, true, "", "", "");
        FeatureRow(feat, row++, "Points", 2, true, "P", "", "");
        for (int s = 0; s < stringsPerGroup; ++s) {
            polyline = AddPolyline(doc, made++);
            FeatureRow(feat, row++, "F" + std::to_string(g) + "-" + std::to_string(s), 2, true, "S", polyline,
                       "");
            const int last =
                g == kGroups - 1 && s == stringsPerGroup - 1 ? rows : shot + kPointsPerString - 1;
            for (; shot <= std::min(last, rows); ++shot) {
                const std::string text = AddText(doc, made++);
                FeatureRow(feat, row++, std::to_string(shot), 3, false, "", text, std::to_string(shot));
                depends.SetTextMatrix(shot - 1, 0, polyline);
                depends.SetTextMatrix(shot - 1, 1, text);
                depends.SetTextMatrix(shot - 1, 2, ",TXT,KERB,LINE1,");
            }
        }
    }
    feat.SetRows(row);
    for (; made < entities; ++made) AddLine(doc, made);
}

// Processor time of the process so far (user and system), in seconds.
double ProcessorSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(r.ru_utime) + seconds(r.ru_stime);
}

// A survey drawing of the given number of entities (points, lines, polylines,
// texts), written as DXF.
void WriteDxf(const std::string& path, int entities) {
    cadengine::Document doc;
    doc.Journal().SetRecording(false);
    for (int i = 0; i < entities; ++i) {
        const double x = 500000.0 + (i % 1000) * 10.0, y = 6000000.0 + (i / 1000) * 10.0;
        switch (i % 4) {
        case 0: {
            auto p = doc.NewEntity<cadengine::PointEntity>();
            p->position = {x, y, 40};
            doc.Add(std::move(p));
            break;
        }
        case 1: {
            auto l = doc.NewEntity<cadengine::LineEntity>();
            l->start = {x, y, 40}, l->end = {x + 7.5, y + 2.5, 41};
            doc.Add(std::move(l));
            break;
        }
        case 2: {
            auto p = doc.NewEntity<cadengine::PolylineEntity>();
            for (int k = 0; k < 4; ++k) p->vertices.push_back({{x + k * 2.0, y + (k % 2) * 1.5, 40}});
            doc.Add(std::move(p));
            break;
        }
        default: {
            auto t = doc.NewEntity<cadengine::TextEntity>();
            t->text = "PT" + std::to_string(i), t->insertion = {x, y, 40}, t->height = 0.5;
            doc.Add(std::move(t));
        }
        }
    }
    cadengine::SaveDrawing(doc, path);
}

// The DXF merge at a quarter and all of the entities; its growth limited.
void MergeDxfAtTwoSizes(VN51Program& program, const std::string& folder, int entities,
                        vn::bench::Limits& limits) {
    constexpr double kGrowthLimit = 1.8;
    double perEntity[2] = {0, 0};
    int size = 0;
    for (int n : {entities / 4, entities}) {
        const std::string dxf = folder + "/Drawing" + std::to_string(n) + ".dxf";
        WriteDxf(dxf, n);
        vn::ui::AnswerQueue::Instance().Set({"No"});
        program.Alpha().RunCommand("new");
        cadengine::Document& doc = program.CAD().Drawing();
        const std::size_t before = doc.Model().entities.Count();
        const double cpu = ProcessorSeconds();
        const auto start = Clock::now();
        program.Alpha().RunCommand("importdwg " + dxf);
        const double seconds = Seconds(start), processor = ProcessorSeconds() - cpu;
        const std::size_t merged = doc.Model().entities.Count() - before;
        std::filesystem::remove(dxf);
        perEntity[size++] = processor / n;
        std::printf("importdwg of %d entities: %zu merged, %.2f s, processor time %.2f s, %.3f us an entity "
                    "(load %.1f)\n",
                    n, merged, seconds, processor, processor / n * 1e6, vn::bench::LoadAverage());
        limits.Require("importdwg merged every entity of " + std::to_string(n),
                       program.Alpha().CommandsFailed == 0 && merged == static_cast<std::size_t>(n));
    }
    std::printf("importdwg: processor time an entity at %d against %d entities %.2f (limit %.1f)\n", entities,
                entities / 4, perEntity[1] / perEntity[0], kGrowthLimit);
    limits.AtMost("importdwg growth (time an entity at four times the size)", perEntity[1] / perEntity[0],
                  kGrowthLimit);
}

} // namespace

int main(int argc, char** argv) {
    vn::RestartWithHugePageHeap(argv); // as the program does
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int entities = argc > 2 ? std::atoi(argv[2]) : 1000000;
    vn::bench::HeadlessProgramBench bench(argc, argv);
    if (!bench.Load()) return 1;
    VN51Program& program = bench.Program();
    vn::test::TempAppFolder& folder = bench.Folder();
    frmGrids& grids = program.Grids();
    cadengine::Document& doc = program.CAD().Drawing();
    bool whole = true;
    vn::bench::Limits limits;
    for (int part : {4, 2, 1}) {
        const int n = rows / part, e = entities / part;
        vn::ui::AnswerQueue::Instance().Set({"No"});
        program.Alpha().RunCommand("new");
        FillProject(grids, doc, n, e);
        const int rawBefore = grids.gridRAW.Rows(), dependsBefore = grids.gridDepends.Rows();
        const std::size_t entitiesBefore = doc.Model().entities.Count();
        const std::string archive = folder.root() + "/Equal" + std::to_string(part) + ".VN5";
        program.Alpha().RunCommand("saveas " + archive);
        const auto start = Clock::now();
        program.Alpha().RunCommand("importvn5 " + archive);
        const double seconds = Seconds(start);
        const double unzip = UnzipSeconds(archive, folder.root() + "/unzipped");
        const bool ok = program.Alpha().CommandsFailed == 0 && grids.gridRAW.Rows() == 2 * rawBefore - 1 &&
                        doc.Model().entities.Count() == 2 * entitiesBefore &&
                        grids.gridDepends.Rows() == 2 * dependsBefore;
        whole = whole && ok;
        std::printf(
            "merged %d raw rows, %d depends rows, %zu entities into an equal project: now %d raw rows, "
            "%d feature rows, %zu entities; %.2f s, %.3f ms per thousand rows and entities; unzip of the "
            "archive %.2f s, merge/unzip %.1f%s%s\n",
            rawBefore - 1, dependsBefore, entitiesBefore, grids.gridRAW.Rows() - 1, grids.gridFeat.Rows() - 1,
            doc.Model().entities.Count(), seconds, seconds * 1000.0 / ((n + e) / 1000.0), unzip,
            unzip > 0 ? seconds / unzip : 0.0, part == 1 ? " (target under 5 s)" : "",
            ok ? "" : ", NOT WHOLE");
        if (part == 1) limits.AtMost("whole-size merge seconds", seconds, 5.0);
    }
    limits.Require("every merge whole", whole);
    MergeDxfAtTwoSizes(program, folder.root(), entities, limits);
    vn::shell::RemoveWorkFolder(vn::App().strWorkFolder);
    return limits.ExitStatus();
}
