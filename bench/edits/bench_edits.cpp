// The edits of one shot on big surveys, each with its undo and its redo: the
// walks' edits (erase, unerase, move, adjust level, a target height, a code
// change, a rename, nodtm and dtm) and the string edits (join, break,
// reverse), run as a user runs them (a window selection and the right-click
// menu, a grid click, the Survey Properties pane, picks) in the program
// started headless.
//
// The surveys are generated GSI-16 jobs of 12,500 and 100,000 shots (and
// 900,000 with the argument "large"), imported and triangulated: set-ups
// 100 m apart on a square, each with its two station shots, two kerb strings
// of 20 shots and 10 trees, so that every string is of the same size whatever
// the survey's (past 100,000 shots only every n-th set-up's kerbs are strings,
// kMostStrungSetups). Each edit is timed three times (the edit, its undo, its redo;
// then undone again untimed) in processor time of the program's thread, the
// median kept, and in wall-clock time beside it (which counts the work the
// program's other threads do for the edit, the surface model's mesh threads
// among them, and the time it waits for them), with the processor time the
// other threads took beside it; the memory the grids' undo keeps for it is
// counted on the first. The verdict reads the processor time.
//
// Verdict, in the same run (Compare below): each edit, its undo and its redo
// on the larger survey at most linear against the smaller (against a pass over
// the rows timed in the same run), and the memory the undo keeps for an edit
// bounded (KeptLimit). On the 900,000-shot survey each
// figure is also set against the goal of a second. "only=NAME,NAME" runs the
// edits named.
//
// Then the steps that reach many rows, run once each as a user runs them
// (SurveySteps): a station file moving control station S1 by 0.5 m and
// "comps" (every shot moves, and the surface model follows them), the same
// putting it back, a tree's code changed into its set-up's kerb string and
// back ("gridedit 4"), and a "reprocess". Each is judged as the edits are,
// its growth against a pass over the rows, and by the undo memory it keeps;
// on the 900,000-shot survey the control move is set against the goal of
// 30 s and the code changes against 2 s (printed). "only=" names them too.
#include "bench/common/BenchLimits.h"
#include "bench/common/HeadlessProgramBench.h"
#include "core/HugePageHeap.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "shell/CompositionRoot.h"
#include "survey/FieldOrder.h"
#include "survey/SelectionSync.h"
#include "survey/frmGrids.h"
#include "survey/frmSurveyProp.h"
#include "survey/ui/SurveyWindows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSmall = 12500;
constexpr int kLarge = 100000;
constexpr int kHuge = 900000;
constexpr int kRounds = 3;
constexpr double kMostKeptBytes = 1 << 20;
constexpr double kMostKeptBytesAPoint = 4096;
constexpr double kGoalMs = 1000;
constexpr double kControlGoalMs = 30000;
constexpr double kCodeGoalMs = 2000;
constexpr double kMostGrowthAgainstPass = 2.0;

constexpr int kStringPoints = 20;
constexpr int kTrees = 10;
constexpr int kShotsPerSetup = 2 + 2 * kStringPoints + kTrees;
constexpr double kSpacing = 100.0;
// The surface model takes at most 4,000 features (its breakline phase fails
// past that), so at most this many set-ups carry the two strings: all of them
// up to 100,000 shots, every n-th beyond (the others' string shots are spot
// levels), so that the larger surveys still triangulate with their breaklines.
constexpr int kMostStrungSetups = 1923;

double ClockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double ThreadCpuMs() {
    return ClockMs(CLOCK_THREAD_CPUTIME_ID);
}
double WallMs() {
    return ClockMs(CLOCK_MONOTONIC);
}
double ProcessCpuMs() {
    return ClockMs(CLOCK_PROCESS_CPUTIME_ID);
}

// A step timed both ways: the program thread's processor time and the wall
// clock; and the processor time the program's other threads took meanwhile.
struct Timed {
    double cpu = 0, wall = 0, others = 0;
};
class Stopwatch {
public:
    Stopwatch() : cpu_(ThreadCpuMs()), wall_(WallMs()), all_(ProcessCpuMs()) {}
    Timed Elapsed() const {
        const double cpu = ThreadCpuMs() - cpu_;
        return {cpu, WallMs() - wall_, ProcessCpuMs() - all_ - cpu};
    }

private:
    double cpu_, wall_, all_;
};

// ---- the generated job ----

struct Place {
    double x = 0, y = 0, z = 0;
};

std::string Word(int label, char unit, long long value) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d...%c%c%016lld", label, unit, value < 0 ? '-' : '+',
                  value < 0 ? -value : value);
    return text;
}

std::string Fixed3(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string TextWord(int label, const std::string& value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d....+", label);
    return text + std::string(16 - std::min<std::size_t>(value.size(), 16), '0') + value;
}

// An angle in degrees as a GSI value of unit 4 (ddd.mmssS, five decimals).
long long Dms(double degrees) {
    degrees = std::fmod(degrees + 360.0, 360.0);
    long long tenths = std::llround(degrees * 36000.0);
    const long long d = tenths / 36000, m = tenths / 600 % 60, s = tenths % 600;
    return d * 100000 + m * 1000 + s;
}

double Level(double x, double y) {
    return 40.0 + 3.0 * std::sin(x / 37.0) + 2.0 * std::cos(y / 23.0);
}

class Job {
public:
    explicit Job(int shots) : setups_(std::max(1, shots / kShotsPerSetup)) {
        columns_ = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(setups_))));
        stride_ = (setups_ + kMostStrungSetups - 1) / kMostStrungSetups;
    }
    // The set-up whose shots the edits work on; it always carries strings.
    int Edited() const { return setups_ / 2 + 1; }
    bool Strung(int k) const { return (k - Edited()) % stride_ == 0; }
    int Setups() const { return setups_; }
    int StrungSetups() const {
        int strung = 0;
        for (int k = 1; k <= setups_; ++k) strung += Strung(k);
        return strung;
    }
    int Shots() const { return setups_ * kShotsPerSetup; }
    Place Station(int k) const {
        const double x = 10000.0 + kSpacing * ((k - 1) % columns_),
                     y = 10000.0 + kSpacing * ((k - 1) / columns_);
        return {x, y, Level(x, y)};
    }
    // The shots of set-up k: string A (KB<k>) 20 m south of the station, string
    // B (FN<k>) 20 m north, both running east, and the trees between.
    Place StringPoint(int k, bool north, int i) const {
        const Place s = Station(k);
        const double x = s.x - 38.0 + 4.0 * i, y = s.y + (north ? 20.0 : -20.0);
        return {x, y, Level(x, y)};
    }
    Place Tree(int k, int t) const {
        const Place s = Station(k);
        const double x = s.x - 27.0 + 6.0 * t, y = s.y + (t % 2 ? 5.0 : -5.0);
        return {x, y, Level(x, y)};
    }
    std::string TreeName(int k, int t) const { return std::to_string(PointNumber(k, 2 * kStringPoints + t)); }

    // The control: a station file of the first `stations` set-ups' stations,
    // moved east by `east` metres.
    void WriteControl(const std::string& path, int stations, double east) const {
        std::string text;
        for (int k = 1; k <= stations; ++k) {
            const Place s = Station(k);
            text += "S" + std::to_string(k) + "," + Fixed3(s.x + east) + "," + Fixed3(s.y) + "," +
                    Fixed3(s.z) + "\r\n";
        }
        std::ofstream(path, std::ios::binary) << text;
    }
    // The job: set-ups without coordinates (they stand on the control).
    void Write(const std::string& path) const {
        std::ofstream file(path, std::ios::binary);
        std::string out;
        for (int k = 1; k <= setups_; ++k) {
            const Place s = Station(k);
            out += TextWord(11, "S" + std::to_string(k)) + " " + Word(88, '0', 1500) + "\r\n";
            for (int other : {k - 1, k + 1})
                if (other >= 1 && other <= setups_)
                    Shot(out, s, "S" + std::to_string(other), "STN", Station(other));
            for (int i = 0; i < kStringPoints; ++i)
                Shot(out, s, std::to_string(PointNumber(k, i)), Strung(k) ? "KB" + std::to_string(k) : "GS",
                     StringPoint(k, false, i));
            for (int i = 0; i < kStringPoints; ++i)
                Shot(out, s, std::to_string(PointNumber(k, kStringPoints + i)),
                     Strung(k) ? "FN" + std::to_string(k) : "GS", StringPoint(k, true, i));
            for (int t = 0; t < kTrees; ++t) Shot(out, s, TreeName(k, t), "TREE", Tree(k, t));
            if (out.size() > (1 << 20)) file << out, out.clear();
        }
        file << out;
    }

private:
    static long long Mm(double metres) { return std::llround(metres * 1000.0); }
    static int PointNumber(int k, int i) { return 100000 + k * 100 + i; }
    // A shot from station s to p: bearing, zenith angle and slope distance,
    // with the instrument 1.5 m and the target 1.3 m above their points.
    static void Shot(std::string& out, const Place& s, const std::string& point, const std::string& code,
                     const Place& p) {
        const double dx = p.x - s.x, dy = p.y - s.y, dz = (p.z + 1.3) - (s.z + 1.5);
        const double plan = std::hypot(dx, dy);
        const double bearing = std::atan2(dx, dy) * 180.0 / M_PI;
        const double zenith = std::atan2(plan, dz) * 180.0 / M_PI;
        out += "*" + TextWord(11, point) + " " + TextWord(71, code) + " " + Word(87, '0', 1300) + " " +
               Word(21, '4', Dms(bearing)) + " " + Word(22, '4', Dms(zenith)) + " " +
               Word(31, '0', Mm(std::hypot(plan, dz))) + "\r\n";
    }
    int setups_;
    int columns_ = 1;
    int stride_ = 1;
};

// ---- the program ----

struct Figures {
    double edit = 0, undo = 0, redo = 0;                   // processor time, ms
    double editWall = 0, undoWall = 0, redoWall = 0;       // wall-clock time, ms
    double editOthers = 0, undoOthers = 0, redoOthers = 0; // the other threads' processor time, ms
    double keptBytes = 0;                                  // the grids' undo memory the edit added
};

class Session {
public:
    explicit Session(vn::bench::HeadlessProgramBench& bench) : bench_(bench) {}

    bool Load(const Job& job) {
        const std::string gsi = bench_.Folder().root() + "/Big.gsi",
                          control = bench_.Folder().root() + "/Control.stn";
        job.Write(gsi);
        job.WriteControl(control, job.Setups(), 0);
        // A new project, the one before not saved; its control, as a surveyor
        // starts from the stations known (a row each).
        if (!Run("new", {"No"}) || Grids().gridRAW.Rows() > 2) return false;
        if (!Run("importstn " + control)) return false;
        // The import options, the unknown field codes added, every warning accepted.
        if (!Run("import " + gsi, {"Yes", "Yes", "No", "No", "No"})) return false;
        if (!Run("triopts frame=10000") || !Run("tri")) return false;
        // The control with its heading row, the job (its first and last
        // set-up sight one station each), a heading row and a spare one.
        const int expected = 1 + job.Setups() + job.Setups() * (1 + kShotsPerSetup) - 2 + 2;
        if (Grids().gridRAW.Rows() <= expected) return true;
        std::printf("the raw grid holds %d rows, the job %d\n", Grids().gridRAW.Rows(), expected);
        return false;
    }
    frmGrids& Grids() { return bench_.Program().Grids(); }
    std::string Folder() { return bench_.Folder().root(); }

    // Runs a line with its answers and picks; false when it failed.
    bool Run(const std::string& line, std::vector<std::string> answers = {},
             std::vector<vn::ui::Pick> picks = {}) {
        vn::ui::AnswerQueue::Instance().Set(std::move(answers));
        vn::ui::PickQueue::Instance().Set(std::move(picks));
        frmAlpha& alpha = bench_.Program().Alpha();
        const int failed = alpha.CommandsFailed;
        alpha.RunCommand(line);
        vn::ui::AnswerQueue::Instance().Clear();
        vn::ui::PickQueue::Instance().Clear();
        return alpha.CommandsFailed == failed;
    }

    // The feature grid's row of a point clicked, as the grid's click does.
    void ClickPointRow(const std::string& point) {
        OrlithGrid& feat = Grids().gridFeat;
        for (int row = 1; row < feat.Rows(); ++row) {
            if (feat.RowOutlineLevel(row) != 3 || feat.TextMatrix(row, 0) != point) continue;
            Grids().currentTab = 1;
            SelectionSync::ClearSelection(feat);
            feat.Select_(row, 0, row, feat.Cols() - 1);
            feat.SetIsSelected(row, true);
            Grids().Flags().ZoomOverFeature(feat.TextMatrix(row, FieldOrder.FeatHandle));
            return;
        }
    }
    // The raw grid's row of a shot clicked.
    void ClickRawRow(const std::string& point) {
        OrlithGrid& raw = Grids().gridRAW;
        const int id = Grids().rcol("5", false);
        for (int row = 1; row < raw.Rows(); ++row) {
            if (!Grids().isRAWaXYZrow(row) || raw.TextMatrix(row, id) != point) continue;
            Grids().currentTab = 0;
            SelectionSync::ClearSelection(raw);
            raw.SetRow(row);
            raw.SetIsSelected(row, true);
            return;
        }
    }
    // The Point ID typed in the Survey Properties pane and left.
    void TypePointId(const std::string& point, const std::string& id) {
        OrlithGrid& feat = Grids().gridFeat;
        for (int row = 1; row < feat.Rows(); ++row)
            if (feat.RowOutlineLevel(row) == 3 && feat.TextMatrix(row, 0) == point) feat.SetRow(row);
        SurveyWindows& panes = bench_.Program().Root().SurveyPanes();
        panes.ShowSurveyProperties();
        frmSurveyProp& pane = panes.Properties();
        pane.txtID.text = id;
        pane.txtID.tag = "*";
        pane.txtID_LostFocus();
    }

    // A pass over the survey's rows: each raw row's coordinates and each
    // feature row's raw row read (the least a walk over the survey costs), in
    // processor time: the passes of at least 50 ms, five times, the median of
    // the time a pass took.
    double ReferenceMs() {
        const vn::grid::Grid& raw = Grids().gridRAW.VSFlexgrid();
        const vn::grid::Grid& feat = Grids().gridFeat.VSFlexgrid();
        const int xyz = Grids().rcol("373839", false);
        std::vector<double> times;
        std::size_t read = 0;
        for (int round = 0; round < 5; ++round) {
            const double start = ThreadCpuMs();
            int passes = 0;
            for (; passes == 0 || ThreadCpuMs() - start < 50; ++passes) {
                for (int row = 1; row < raw.Rows(); ++row) read += raw.TextView(row, xyz).size();
                for (int row = 1; row < feat.Rows(); ++row)
                    read += feat.TextView(row, FieldOrder.FeatRaw).size();
            }
            times.push_back((ThreadCpuMs() - start) / passes);
        }
        if (read == 0) std::printf("(the pass read nothing)\n");
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }
    // A fingerprint of each raw row's coordinates, and how many rows' differ
    // from one taken before: the shots a step moved.
    std::vector<std::size_t> Places() {
        const vn::grid::Grid& raw = Grids().gridRAW.VSFlexgrid();
        const int xyz = Grids().rcol("373839", false);
        std::vector<std::size_t> places;
        places.reserve(static_cast<std::size_t>(raw.Rows()));
        for (int row = 0; row < raw.Rows(); ++row)
            places.push_back(xyz > 0 ? std::hash<std::string_view>()(raw.TextView(row, xyz)) : 0);
        return places;
    }
    int PlacesChanged(const std::vector<std::size_t>& before) {
        const std::vector<std::size_t> after = Places();
        int changed = 0;
        for (std::size_t row = 0; row < after.size(); ++row)
            changed += row >= before.size() || before[row] != after[row];
        return changed;
    }
    std::vector<OrlithGrid*> SurveyGrids() {
        return {&Grids().gridRAW, &Grids().gridFeat, &Grids().gridDepends, &Grids().gridFeatDepends};
    }
    std::size_t UndoBytes() {
        std::size_t bytes = 0;
        for (OrlithGrid* grid : SurveyGrids()) bytes += grid->History().HeldBytes();
        return bytes;
    }
    // The grids' undo emptied (the undo list still names what it held: only
    // the edits after this are undone).
    void ForgetGridUndo() {
        for (OrlithGrid* grid : SurveyGrids()) grid->History().ResetUndo();
    }

private:
    vn::bench::HeadlessProgramBench& bench_;
};

std::string Text(double value) {
    return Fixed3(value);
}

std::string Window(const Place& p) {
    return Text(p.x - 0.1) + "," + Text(p.y - 0.1) + ",-1000," + Text(p.x + 0.1) + "," + Text(p.y + 0.1) +
           ",1000";
}

struct Edit {
    const char* name;
    std::function<bool(Session&)> before; // untimed: the state the edit needs (undone after)
    std::function<bool(Session&)> edit;
};

std::vector<Edit> Edits(const Job& job) {
    const int k = job.Edited();
    const Place tree = job.Tree(k, 3);
    const std::string name = job.TreeName(k, 3);
    const std::string xy = Text(tree.x) + "," + Text(tree.y);
    const Place southEnd = job.StringPoint(k, false, kStringPoints - 1);
    const Place northEnd = job.StringPoint(k, true, kStringPoints - 1);
    const Place middle = job.StringPoint(k, false, kStringPoints / 2);
    const Place along = job.StringPoint(k, true, 5);
    auto select = [tree](Session& s) { return s.Run("select JUSTWINDOW " + Window(tree)); };
    auto erase = [select](Session& s) { return select(s) && s.Run("rclick Erase"); };
    auto nodtm = [tree](Session& s) { return s.Run("nodtm", {}, {{tree.x, tree.y, 0}}); };
    return {
        {"erase", {}, erase},
        {"unerase", erase,
         [name](Session& s) {
             s.ClickPointRow(name);
             return s.Run("rclick Unerase");
         }},
        {"move",
         {},
         [select, tree](Session& s) {
             return select(s) && s.Run("rclick Move", {}, {{tree.x + 1.5, tree.y + 1.5, 0}});
         }},
        {"adjust level",
         {},
         [select](Session& s) { return select(s) && s.Run("rclick Adjust Level", {"+1"}); }},
        {"target height",
         {},
         [name](Session& s) {
             s.ClickRawRow(name);
             return s.Run("gridedit 6", {"1.5"});
         }},
        {"code change",
         {},
         [name](Session& s) {
             s.ClickRawRow(name);
             return s.Run("gridedit 4", {"GS"});
         }},
        {"rename",
         {},
         [name](Session& s) {
             s.TypePointId(name, "T" + name);
             return true;
         }},
        {"nodtm", {}, nodtm},
        {"dtm", nodtm,
         [tree](Session& s) {
             return s.Run("dtm", {}, {{tree.x, tree.y, 0}});
         }},
        {"join",
         {},
         [southEnd, northEnd](Session& s) {
             return s.Run("join", {"Yes"}, {{southEnd.x, southEnd.y, 0}, {northEnd.x, northEnd.y, 0}});
         }},
        {"break",
         {},
         [middle](Session& s) {
             return s.Run("break", {}, {{middle.x, middle.y, 0}});
         }},
        {"reverse",
         {},
         [along](Session& s) {
             return s.Run("reverse", {}, {{along.x, along.y + 0.2, 0}});
         }},
    };
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The medians of a step's timings, each clock on its own.
Timed Medians(const std::vector<Timed>& steps) {
    std::vector<double> cpu, wall, others;
    for (const Timed& t : steps) cpu.push_back(t.cpu), wall.push_back(t.wall), others.push_back(t.others);
    return {Median(cpu), Median(wall), Median(others)};
}

// One edit timed kRounds times with its undo and redo; the figures' medians,
// and the grids' undo memory the first edit added (each later one writes over
// the rows the undo before it left for redo).
bool Measure(Session& s, const Edit& e, Figures& f) {
    s.ForgetGridUndo();
    if (e.before && !e.before(s)) return false;
    std::vector<Timed> edit, undo, redo;
    double kept = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::size_t held = s.UndoBytes();
        const Stopwatch editing;
        if (!e.edit(s)) return false;
        edit.push_back(editing.Elapsed());
        if (round == 0) kept = static_cast<double>(s.UndoBytes()) - static_cast<double>(held);
        const Stopwatch undoing;
        if (!s.Run("undo")) return false;
        undo.push_back(undoing.Elapsed());
        const Stopwatch redoing;
        if (!s.Run("redo")) return false;
        redo.push_back(redoing.Elapsed());
        if (!s.Run("undo")) return false;
    }
    if (e.before && !s.Run("undo")) return false;
    const Timed edited = Medians(edit), undone = Medians(undo), redone = Medians(redo);
    f = {edited.cpu,  undone.cpu,    redone.cpu,    edited.wall,   undone.wall,
         redone.wall, edited.others, undone.others, redone.others, kept};
    return true;
}

// ---- steps over the whole survey ----

// A step as a user takes it that reaches many rows, each run once, in order
// (each "back" undoes the one before):
// - a station file and the computations run again ("importstn", "comps"):
//   every set-up of the job is control held at its own coordinates, so one
//   station moved moves its own set-up's shots ("station move"), and the
//   control moved whole (every station 0.5 m east, as control issued again
//   in a shifted datum) moves every shot, the surface model following them
//   ("control move", "control back");
// - the code of a tree changed into its set-up's kerb string and back (the
//   features of both codes built again: every tree, every strung kerb);
// - a reprocess.
struct Step {
    const char* name;
    std::function<bool(Session&)> run;
};

// What a step cost: the program thread's processor time, the wall clock and
// the other threads' processor time; the grids' undo memory it added and
// what the process grew by; the raw rows whose coordinates it changed.
struct StepFigures {
    double cpu = 0, wall = 0, others = 0;
    double keptBytes = 0, grownBytes = 0;
    std::vector<double> keptByGrid; // raw, feature, depends, feature depends
    int moved = 0;
};

std::vector<Step> SurveySteps(const Job& job, const std::string& folder) {
    auto stationFile = [folder, &job](const char* name, int stations, double east) {
        const std::string path = folder + "/" + name + ".stn";
        job.WriteControl(path, stations, east);
        return path;
    };
    auto control = [](const std::string& path) {
        return [path](Session& s) {
            return s.Run("importstn " + path) && s.Run("comps", {"Yes", "Yes", "No", "No", "No"});
        };
    };
    const std::string tree = job.TreeName(job.Edited(), 3);
    auto code = [tree](const std::string& to) {
        return [tree, to](Session& s) {
            s.ClickRawRow(tree);
            return s.Run("gridedit 4", {to});
        };
    };
    return {
        {"station move", control(stationFile("Station", 1, 0.5))},
        {"control move", control(stationFile("Moved", job.Setups(), 0.5))},
        {"control back", control(stationFile("Back", job.Setups(), 0.0))},
        {"code to string", code("KB" + std::to_string(job.Edited()))},
        {"code back", code("TREE")},
        {"reprocess", [](Session& s) { return s.Run("reprocess"); }},
    };
}

bool MeasureStep(Session& s, const Step& step, StepFigures& f) {
    s.ForgetGridUndo();
    const std::vector<std::size_t> places = s.Places();
    const std::size_t held = s.UndoBytes();
    std::vector<double> heldByGrid;
    for (OrlithGrid* grid : s.SurveyGrids())
        heldByGrid.push_back(static_cast<double>(grid->History().HeldBytes()));
    const double rss = vn::bench::ProcessStatusKb("VmRSS:");
    const Stopwatch watch;
    if (!step.run(s)) return false;
    const Timed t = watch.Elapsed();
    f.cpu = t.cpu, f.wall = t.wall, f.others = t.others;
    f.keptBytes = static_cast<double>(s.UndoBytes()) - static_cast<double>(held);
    for (OrlithGrid* grid : s.SurveyGrids())
        f.keptByGrid.push_back(static_cast<double>(grid->History().HeldBytes()) -
                               heldByGrid[f.keptByGrid.size()]);
    f.grownBytes = (vn::bench::ProcessStatusKb("VmRSS:") - rss) * 1024;
    f.moved = s.PlacesChanged(places);
    return true;
}

// What one size measured: each edit's figures, the linear reference and the
// points of the feature a code change builds again; each step's figures.
struct Size {
    int shots = 0;
    double referenceMs = 0;
    int rebuiltPoints = 0;
    int codeStepPoints = 0;
    std::map<std::string, Figures> edits;
    std::map<std::string, StepFigures> steps;
};

// The edits named by "only=NAME,NAME" among the arguments (all without it).
std::string gOnly;

bool Chosen(const std::string& name) {
    return gOnly.empty() || ("," + gOnly + ",").find("," + name + ",") != std::string::npos;
}

bool MeasureSize(Session& s, int shots, Size& size) {
    const Job job(shots);
    const double start = ThreadCpuMs();
    if (!s.Load(job)) {
        std::printf("FAILED: the survey of %d shots did not import and triangulate\n", job.Shots());
        return false;
    }
    const double rss = vn::bench::ProcessStatusKb("VmRSS:");
    size.shots = job.Shots();
    size.referenceMs = s.ReferenceMs();
    size.rebuiltPoints = job.Setups() * kTrees;
    size.codeStepPoints = job.Setups() * kTrees + job.StrungSetups() * kStringPoints;
    std::printf(
        "survey of %d shots (%d set-ups): %d raw rows, %d feature rows, %d depends rows, made in %.1f "
        "s; a pass over its rows %.2f ms\n",
        job.Shots(), job.Setups(), s.Grids().gridRAW.Rows(), s.Grids().gridFeat.Rows(),
        s.Grids().gridDepends.Rows(), (ThreadCpuMs() - start) / 1000, size.referenceMs);
    for (const Edit& e : Edits(job)) {
        if (!Chosen(e.name)) continue;
        Figures f;
        if (!Measure(s, e, f)) {
            std::printf("FAILED: %s on %d shots\n", e.name, job.Shots());
            return false;
        }
        std::printf("  %-13s %9.1f ms, undo %9.1f ms, redo %9.1f ms (wall %9.1f, %9.1f, %9.1f ms; other "
                    "threads %7.1f, %7.1f, %7.1f ms); the grids' undo keeps %8.1f KB (load %.1f)\n",
                    e.name, f.edit, f.undo, f.redo, f.editWall, f.undoWall, f.redoWall, f.editOthers,
                    f.undoOthers, f.redoOthers, f.keptBytes / 1024, vn::bench::LoadAverage());
        size.edits[e.name] = f;
    }
    std::printf("  the process grew by %.1f MB over the edits\n",
                (vn::bench::ProcessStatusKb("VmRSS:") - rss) / 1024);
    for (const Step& step : SurveySteps(job, s.Folder())) {
        if (!Chosen(step.name)) continue;
        StepFigures f;
        if (!MeasureStep(s, step, f)) {
            std::printf("FAILED: %s on %d shots\n", step.name, job.Shots());
            return false;
        }
        std::printf("  %-14s %9.1f ms (%7.1f passes over the rows; wall %9.1f ms, other threads %9.1f ms); "
                    "%d shots moved; the grids' undo keeps %9.1f KB (raw %.0f, tree %.0f, depends %.0f and "
                    "%.0f), the process grew by %7.1f MB (load %.1f)\n",
                    step.name, f.cpu, f.cpu / size.referenceMs, f.wall, f.others, f.moved, f.keptBytes / 1024,
                    f.keptByGrid[0] / 1024, f.keptByGrid[1] / 1024, f.keptByGrid[2] / 1024,
                    f.keptByGrid[3] / 1024, f.grownBytes / (1 << 20), vn::bench::LoadAverage());
        size.steps[step.name] = f;
    }
    return true;
}

// The memory an edit's undo may keep: an edit of one shot at most
// kMostKeptBytes; a code change builds the features of both codes again (as
// its Part has it), and keeps at most kMostKeptBytesAPoint for each of their points.
double KeptLimit(const std::string& edit, const Size& size) {
    return edit == "code change" ? kMostKeptBytesAPoint * size.rebuiltPoints : kMostKeptBytes;
}

// The memory a step's undo may keep: a code change's as the edit's, for the
// points of both its features (every tree and every strung kerb); a control
// move (the computations empty the undo list) and a reprocess at most
// kMostKeptBytesAPoint for each shot of the survey.
double StepKeptLimit(const std::string& step, const Size& size) {
    return step.starts_with("code") ? kMostKeptBytesAPoint * size.codeStepPoints
                                    : kMostKeptBytesAPoint * size.shots;
}

// Each edit, its undo and its redo on the larger survey against the smaller:
// at most linear. A pass over the rows measured in the same run shows what
// linear is on this machine: rows the processor's cache held at the smaller
// size and does not at the larger cost more each, and the pass grows faster
// than the rows (12 to 28 times for 8 times the rows). An edit may grow at
// most kMostGrowthAgainstPass times as much as the pass (a quadratic one
// grows the shots' ratio times more). The goal is near 1, and the shots'
// ratio for the erase (80 times before), which is printed met or missed: on a
// triangulated survey the erase takes its shot out of the surface model,
// which is triangulated again whole.
void Compare(const Size& small, const Size& large, vn::bench::Limits& limits) {
    const double shots = double(large.shots) / small.shots;
    const double pass = large.referenceMs / small.referenceMs;
    const double linear = kMostGrowthAgainstPass * pass;
    std::printf(
        "%d shots against %d: %.1f times the shots, a pass over the rows %.1f times: limit %.1f times, "
        "goal near 1\n",
        large.shots, small.shots, shots, pass, linear);
    // A figure under a millisecond is measured as one: a ratio of two tiny times says nothing.
    auto ratio = [](double a, double b) { return std::max(a, 1.0) / std::max(b, 1.0); };
    const std::string against =
        " on " + std::to_string(large.shots) + " shots against " + std::to_string(small.shots);
    for (const auto& [name, big] : large.edits) {
        const Figures& f = small.edits.at(name);
        const double edit = ratio(big.edit, f.edit), undo = ratio(big.undo, f.undo),
                     redo = ratio(big.redo, f.redo);
        std::printf(
            "  %-13s edit %5.2f x, undo %5.2f x, redo %5.2f x; the undo keeps %.1f KB (limit %.0f KB)\n",
            name.c_str(), edit, undo, redo, big.keptBytes / 1024, KeptLimit(name, large) / 1024);
        if (name == "erase")
            std::printf("  the erase within the shots' ratio (%.1f): %s\n", shots,
                        edit <= shots && undo <= shots && redo <= shots ? "met" : "MISSED");
        limits.AtMost(name + against, edit, linear);
        limits.AtMost(name + "'s undo" + against, undo, linear);
        limits.AtMost(name + "'s redo" + against, redo, linear);
        limits.AtMost(name + ": the grids' undo memory it keeps, bytes", big.keptBytes,
                      KeptLimit(name, large));
    }
}

// Each step on the larger survey against the smaller, as the edits are
// judged: at most kMostGrowthAgainstPass times the growth of a pass over the
// rows (a step that works once for each row it touches grows with the rows;
// one that works for each row once for every row, with their square).
void CompareSteps(const Size& small, const Size& large, vn::bench::Limits& limits) {
    const double pass = large.referenceMs / small.referenceMs;
    const std::string against =
        " on " + std::to_string(large.shots) + " shots against " + std::to_string(small.shots);
    for (const auto& [name, big] : large.steps) {
        const auto found = small.steps.find(name);
        if (found == small.steps.end()) continue;
        const double growth = std::max(big.cpu, 1.0) / std::max(found->second.cpu, 1.0);
        std::printf("  %-14s %5.2f x (a pass over the rows %.2f x); the undo keeps %.1f KB (limit %.0f KB)\n",
                    name.c_str(), growth, pass, big.keptBytes / 1024, StepKeptLimit(name, large) / 1024);
        limits.AtMost(name + against, growth, kMostGrowthAgainstPass * pass);
        limits.AtMost(name + ": the grids' undo memory it keeps, bytes", big.keptBytes,
                      StepKeptLimit(name, large));
    }
}

// The largest survey: each figure against the goal of a second (printed),
// judged as the larger against the smaller.
void Goal(const Size& largest) {
    for (const auto& [name, f] : largest.edits) {
        const bool met = f.edit < kGoalMs && f.undo < kGoalMs && f.redo < kGoalMs;
        std::printf("  %-13s on %d shots: goal under %.0f ms each: %s\n", name.c_str(), largest.shots,
                    kGoalMs, met ? "met" : "MISSED");
    }
}

// The steps' goals on the largest survey, printed: the control move's
// computations, drawing and model done within kControlGoalMs, a code change
// into or out of a string within kCodeGoalMs (the wall clock: what the user waits).
void StepGoals(const Size& largest) {
    for (const auto& [name, f] : largest.steps) {
        const double goal = name.starts_with("control") || name.starts_with("station") ? kControlGoalMs
                            : name.starts_with("code")                                 ? kCodeGoalMs
                                                                                       : 0;
        if (goal > 0)
            std::printf("  %-14s on %d shots: %.1f s, goal under %.0f s: %s\n", name.c_str(), largest.shots,
                        f.wall / 1000, goal / 1000, f.wall < goal ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char** argv) {
    vn::RestartWithHugePageHeap(argv); // as the program does
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bool huge = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "large") == 0) huge = true;
        if (std::strncmp(argv[i], "only=", 5) == 0) gOnly = argv[i] + 5;
    }
    int one = 1;
    vn::bench::HeadlessProgramBench bench(one, argv);
    if (!bench.Load()) return 1;
    vn::bench::PrintMachine();
    Session session(bench);
    vn::bench::Limits limits;
    Size small, large;
    if (!MeasureSize(session, kSmall, small) || !MeasureSize(session, kLarge, large)) {
        limits.Require("every edit ran", false);
        return limits.ExitStatus();
    }
    Compare(small, large, limits);
    CompareSteps(small, large, limits);
    if (huge) {
        Size largest;
        if (!MeasureSize(session, kHuge, largest)) {
            limits.Require("every edit ran on the largest survey", false);
        } else {
            Compare(small, largest, limits);
            CompareSteps(small, largest, limits);
            Goal(largest);
            StepGoals(largest);
        }
    }
    return limits.ExitStatus();
}
