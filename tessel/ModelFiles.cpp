/*
 * Maps the numbers of points, features and triangles to records of the open files and moves one
 * record at a time between those files and the state's buffers. Opening a model sets the counters
 * this needs: MeasureModel sets npts and nfeat, CountMesh the frame and triangle counts. A second
 * read replaces what the first left in the same buffer, while the Peek calls fill a caller's
 * buffer instead. Failures come back as false and end a chain of steps early. Report lines go to
 * the report file, or to the debug log when that append fails.
 */
#include "ModelFiles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ModelState.h"
#include "TextFormat.h"
#include "WorkPieces.h"

namespace TESSELLib {
namespace {

constexpr size_t kMaxReportLine = 271;

// Where point `pent` lives: the file and the 0-based record index.
template <class State> auto* PointPlace(State& m, int32_t pent, size_t& index) {
    if (pent >= 1 && pent <= m.npts) {
        index = static_cast<size_t>(pent - 1);
        return &m.bxy;
    }
    if (pent > m.npts && pent <= kFirstFramePent && pent >= 1) {
        index = static_cast<size_t>(kFirstFramePent - pent);
        return &m.fra;
    }
    return static_cast<decltype(&m.bxy)>(nullptr);
}

// Overwrites the current feature to get the name, but leaves the current point alone, so a caller
// may pass m.point as p. The seven flags print from bit 0 upwards in the header's order: flags
// 0x18 print as 0 0 0 1 1 0 0, that is str and bseg.
void DumpPointLine(ModelState& m, Text& line, long pent, const PointRecord& p) {
    ReadFeature(m, p.find);
    line.clear();
    line << pent << ' ' << p.pt << " <" << m.feature.Name() << "> " << p.find << ' ' << p.scent << ' '
         << p.link << ' ' << p.agent;
    for (int bit = 0; bit < 7; ++bit) line << ' ' << ((p.flags >> bit) & 1u);
    line << ' ' << Fixed{p.x, 8} << ' ' << Fixed{p.y, 8} << ' ' << Fixed{p.z, 3} << '\n';
}

constexpr const char* kDumpHeader =
    "pent pt code find scent link agent fag excl nonc str bseg lex rex x y z\n";

// Takes a point into the extents; a tie keeps the value met first.
void Widen(Extents& e, double x, double y, double z) {
    e.xmin = std::min(e.xmin, x);
    e.xmax = std::max(e.xmax, x);
    e.ymin = std::min(e.ymin, y);
    e.ymax = std::max(e.ymax, y);
    e.planFinite = e.planFinite && std::isfinite(x) && std::isfinite(y);
    if (z != kNoLevel) {
        e.zmin = std::min(e.zmin, z);
        e.zmax = std::max(e.zmax, z);
    }
}

// Measured piece by piece on threads and the pieces joined in order, which keeps
// the value met first on a tie (a -0 against a 0) as one pass in order would.
Extents MeasureExtents(const RecordFile<PointRecord>& points) {
    // Each piece widens its own slot, so the threads share no extents. A piece without points
    // keeps its starting values, which change nothing when joined.
    Extents pieces[kWorkPieces];
    ForEachPiece(points.Count(), [&](size_t piece, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const PointRecord& p = points.At(i);
            Widen(pieces[piece], p.x, p.y, p.z);
        }
    });
    Extents e;
    for (const Extents& piece : pieces) {
        e.xmin = std::min(e.xmin, piece.xmin);
        e.xmax = std::max(e.xmax, piece.xmax);
        e.ymin = std::min(e.ymin, piece.ymin);
        e.ymax = std::max(e.ymax, piece.ymax);
        e.zmin = std::min(e.zmin, piece.zmin);
        e.zmax = std::max(e.zmax, piece.zmax);
        e.planFinite = e.planFinite && piece.planFinite;
    }
    return e;
}

// The extents of the points, measured again only when they are not the records
// last measured unchanged: a model queried call after call is measured once, and
// points handed over open from the indexing are not measured again.
Extents PointExtents(ModelState& m) {
    uint64_t content = m.bxy.CurrentContent();
    if (content != m.measuredContent) {
        m.measuredExtents = MeasureExtents(m.bxy);
        m.measuredContent = content;
    }
    return m.measuredExtents;
}

} // namespace

bool ReadPoint(ModelState& m, int32_t pent) {
    size_t index = 0;
    RecordFile<PointRecord>* file = PointPlace(m, pent, index);
    return file && file->Read(index, m.point);
}

bool PeekPoint(const ModelState& m, int32_t pent, PointRecord& out) {
    size_t index = 0;
    const RecordFile<PointRecord>* file = PointPlace(m, pent, index);
    return file && file->Read(index, out);
}

bool PeekTriangle(const ModelState& m, int32_t mut, TriangleRecord& out) {
    return mut > 0 && m.tri.Read(static_cast<size_t>(mut - 1), out);
}

bool WritePoint(ModelState& m, int32_t pent) {
    size_t index = 0;
    RecordFile<PointRecord>* file = PointPlace(m, pent, index);
    return file && file->Write(index, m.point);
}

// Feature numbers start at 1, so n is record n - 1. Number 0 succeeds without touching the file,
// which lets a point with find 0 be dumped like the others.
bool ReadFeature(ModelState& m, int32_t n) {
    if (n == 0) {
        m.feature = FeatureRecord{};
        m.feature.SetName("!!!!");
        return true;
    }
    return n > 0 && m.ftr.Read(static_cast<size_t>(n - 1), m.feature);
}

// Number 0 is refused here although ReadFeature accepts it, so the made-up "!!!!" record cannot
// reach the file.
bool WriteFeature(ModelState& m, int32_t n) {
    return n > 0 && m.ftr.Write(static_cast<size_t>(n - 1), m.feature);
}

bool ReadTriangle(ModelState& m, int32_t mut) {
    return mut > 0 && m.tri.Read(static_cast<size_t>(mut - 1), m.triangle);
}

// The test on mut comes before the cast: mut 0 would otherwise turn into a huge unsigned index.
bool WriteTriangle(ModelState& m, int32_t mut) {
    return mut > 0 && m.tri.Write(static_cast<size_t>(mut - 1), m.triangle);
}

// A 300-character line ending in a line end is written as its first 270 characters and the line
// end. After a failed append the result is false even though the text was passed to the debug log.
bool ReportLine(ModelState& m, const std::string& text) {
    if (m.reportsSuppressed) return true;
    std::string line = text.substr(0, kMaxReportLine);
    // A line cut to the limit keeps its line end, so the next line starts afresh.
    if (text.size() > kMaxReportLine && text.back() == '\n') line.back() = '\n';
    if (m.rpt.Append(line)) return true;
    DebugLog(m, line);
    return false;
}

namespace {

// Opens the set's file as spelled and looks for it in another letter case only
// when that is missing: a model is opened on every call of the control, and
// asking first whether each file exists cost a system call a file.
template <class File> bool OpenExistingFile(File& file, const ModelFileSet& set, const char* extension) {
    return file.OpenExisting(set.Spelled(extension)) || file.OpenExisting(set.Name(extension));
}

bool OpenReport(ModelState& m, const ModelFileSet& set, bool empty) {
    return (!empty && m.rpt.OpenPresent(set.Spelled("RPT"))) || m.rpt.Open(set.Name("RPT"), empty);
}

} // namespace

// The order matters: the summary comes last because it counts the points and features and writes
// to the report. The counters ntri and nframe are not set here; OpenModel does that afterwards
// through CountMesh.
bool OpenModelFiles(ModelState& m, const ModelFileSet& set, bool newMesh) {
    CloseAllButPoints(m); // the points' OpenExisting closes them, unless they were handed over open
    auto openMeshFile = [&](auto& file, const char* extension) {
        return newMesh ? file.Create(set.Name(extension)) : OpenExistingFile(file, set, extension);
    };
    return OpenExistingFile(m.bxy, set, "BXY") && OpenExistingFile(m.ftr, set, "FTR") &&
           openMeshFile(m.tri, "TRI") && openMeshFile(m.fra, "FRA") && OpenReport(m, set, newMesh) &&
           WriteModelSummary(m);
}

namespace {

// The mesh's counters for a model just opened.
void CountMesh(ModelState& m) {
    m.nframe = static_cast<int32_t>(m.fra.Count());
    // With 3 frame records the lowest number is 999,998; with none it is 1,000,001, above every
    // frame number, so a loop down to it does not run.
    m.firstFrame = kFirstFramePent + 1 - m.nframe;
    m.ntri = static_cast<int32_t>(m.tri.Count());
    m.currentTriangle = 0;
    m.freedTriangles.clear();
}

} // namespace

bool OpenModel(ModelState& m, const ModelFileSet& set) {
    if (!OpenModelFiles(m, set, false)) return false;
    CountMesh(m);
    return true;
}

// When pointRoom is called, ntri and nframe are already those of this model, but npts and the
// extents are not yet, so it must not rely on them. MeasureModel runs last because it needs the
// loaded points and features.
bool OpenModelApart(ModelState& m, const ModelFileSet& set, size_t (*pointRoom)(const ModelState&)) {
    CloseModelFiles(m);
    auto load = [&set](auto& file, const char* extension, size_t room) {
        return file.LoadApart(set.Spelled(extension), room) || file.LoadApart(set.Name(extension), room);
    };
    // The mesh first: the room for points is worked out from it.
    if (!load(m.tri, "TRI", 0) || !load(m.fra, "FRA", 0) || !load(m.ftr, "FTR", 0)) return false;
    CountMesh(m);
    return load(m.bxy, "BXY", pointRoom ? pointRoom(m) : 0) && MeasureModel(m);
}

HeldModel TakeModelApart(ModelState& m) {
    // The values must follow the order of HeldModel's members. Points and frame have the same
    // type, so swapping them would still compile.
    HeldModel held{m.bxy.TakeApart(), m.fra.TakeApart(), m.ftr.TakeApart(), m.tri.TakeApart()};
    return held;
}

// Only the mesh is counted again; npts, nfeat and the extents stay as the state has them until
// MeasureModel runs.
void HoldModelApart(ModelState& m, HeldModel&& held) {
    m.bxy.HoldApart(std::move(held.points));
    m.fra.HoldApart(std::move(held.frame));
    m.ftr.HoldApart(std::move(held.features));
    m.tri.HoldApart(std::move(held.triangles));
    CountMesh(m);
}

void KeepModelRecords(ModelState& m, bool on) {
    m.bxy.KeepRecords(on);
    m.ftr.KeepRecords(on);
    m.tri.KeepRecords(on);
    m.fra.KeepRecords(on);
}

bool CloseModelFiles(ModelState& m) {
    bool ok = m.bxy.Close();
    // The call stands before ok so that the other files are closed even when closing the points
    // failed.
    return CloseAllButPoints(m) && ok;
}

bool CloseAllButPoints(ModelState& m) {
    // Each Close stands left of the && for the same reason: one failure must not keep the later
    // files open, yet it still makes the result false.
    bool ok = m.ftr.Close();
    ok = m.tri.Close() && ok;
    ok = m.fra.Close() && ok;
    ok = m.rpt.Close() && ok;
    return ok;
}

// A partial last record returns false before npts and the extents are changed, while nfeat and
// currentFeature have been set by then.
bool MeasureModel(ModelState& m) {
    m.nfeat = static_cast<int32_t>(m.ftr.Count());
    m.currentFeature = 0;
    if (m.bxy.PartialTail()) return false;
    m.npts = static_cast<int32_t>(m.bxy.Count());
    m.extents = PointExtents(m);
    return true;
}

// Stops at the first line that cannot be reported. With no points the extents keep their starting
// values, so the ranges come out as -2e32.
bool WriteModelSummary(ModelState& m) {
    if (!MeasureModel(m)) return false;
    const Extents& e = m.extents;
    return ReportLine(m, "Model Summary\n") && ReportLine(m, "--------------\n") &&
           ReportLine(m, Text() << "Num Points  : " << Pad{m.npts, -3} << '\n') &&
           ReportLine(m, Text() << "XY Extents  : " << Fixed{e.xmin, 3} << ',' << Fixed{e.ymin, 3} << " to "
                                << Fixed{e.xmax, 3} << ',' << Fixed{e.ymax, 3} << '\n') &&
           ReportLine(m,
                      Text() << "Z Extents   : " << Fixed{e.zmin, 3} << " to " << Fixed{e.zmax, 3} << '\n') &&
           ReportLine(m, Text() << "XY Range    : " << Fixed{e.xmax - e.xmin, 3} << "m x "
                                << Fixed{e.ymax - e.ymin, 3} << "m\n") &&
           ReportLine(m, Text() << "Z Range     : " << Fixed{e.zmax - e.zmin, 3} << "m\n\n");
}

bool DumpPoints(ModelState& m) {
    if (!m.debugMode) return true;
    Text line;
    if (!ReportLine(m, kDumpHeader)) return false;
    long pent = 1;
    // No count bounds this loop. The number after npts maps to a frame record: with 100 points,
    // 101 asks for frame index 999,899, and the failed read ends the loop.
    for (; ReadPoint(m, static_cast<int32_t>(pent)); ++pent) {
        DumpPointLine(m, line, pent, m.point);
        if (!ReportLine(m, line)) return false;
    }
    if (m.nframe > 0) {
        if (!ReportLine(m, kDumpHeader)) return false;
        // Counting down from kFirstFramePent visits the frame records in file order.
        for (pent = kFirstFramePent; pent >= m.firstFrame && ReadPoint(m, static_cast<int32_t>(pent));
             --pent) {
            DumpPointLine(m, line, pent, m.point);
            if (!ReportLine(m, line)) return false;
        }
    }
    return ReportLine(m, "Finished (with err0)\n");
}

// Needs ntri from CountMesh and leaves the last triangle read in m.triangle. The origin and the
// six flag bits print without spaces between them: flags 5 print as 1100000, origin 1 followed by
// kBrk1.
bool DumpTriangles(ModelState& m) {
    if (!m.debugMode) return true;
    Text line;
    for (int32_t mut = 1; mut <= m.ntri && ReadTriangle(m, mut); ++mut) {
        const TriangleRecord& t = m.triangle;
        line.clear();
        line << mut << ' ' << t.pent1 << ' ' << t.pent2 << ' ' << t.pent3 << ' ' << t.opp1 << ' ' << t.opp2
             << ' ' << t.opp3 << ' ' << t.Origin();
        for (int bit = 2; bit < 8; ++bit) line << ((t.flags >> bit) & 1u);
        line << '\n';
        if (!ReportLine(m, line)) return false;
    }
    return true;
}

std::string DebugLogPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // An empty XDG_CONFIG_HOME counts as unset. Without HOME either, the folder lies under the
    // current directory.
    if (config && *config) {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home ? home : ".") + "/.config";
    }
    return folder + "/varnel/vndebug.log";
}

// Opens, appends and closes on each call, so no handle stays open between messages. The file is
// opened in binary mode and each line feed gets a carriage return written before it. If the folder
// cannot be made or the file opened, the text is dropped silently.
void DebugLog(ModelState& m, const std::string& text) {
    if (!m.debugMode) return;
    std::string path = DebugLogPath();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (std::FILE* f = std::fopen(path.c_str(), "ab")) {
        for (char c : text) {
            if (c == '\n') std::fputc('\r', f);
            std::fputc(c, f);
        }
        std::fclose(f);
    }
}

// Works whether or not debug mode is on; a missing log is no error, as the result is ignored.
void DeleteDebugLog() {
    std::remove(DebugLogPath().c_str());
}

} // namespace TESSELLib
