#include "Walker.h"

#include "UsersSelection.h"

#include "cad/CADcontrol.h"
#include "core/AppGlobals.h"
#include "core/CommandTable.h"
#include "platform/cadengine/Document.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "platform/ui/MessageBoxRoutine.h"
#include "shell/CompositionRoot.h"
#include "shell/tests/ShellFixture.h"
#include "shell/tests/SurveyPaneEdits.h"
#include "shell/ui/VN51Program.h"
#include "shell/undo/CommandUndo.h"
#include "survey/FieldOrder.h"
#include "survey/frmGrids.h"
#include "survey/ui/SurveyWindows.h"
#include "testsupport/DaySetup.h"
#include "testsupport/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace vn::walks {

namespace {

namespace fs = std::filesystem;

// The commands by which the user makes a selection the exports may follow
// (a grid click is one too: "gridclick", "rawclick").
bool SelectsForTheUser(const std::string& keyword) {
    static const std::set<std::string> selecting = {
        "select", "find", "sels", "selx", "xsel", "cadselect", "toolcadselect", "gridclick", "rawclick"};
    return selecting.count(keyword) > 0;
}

// The feature grid's row of a point clicked: the feature grid shown, the row
// made current and alone selected, its entity selected in the drawing, as the
// grid's click does.
void ClickPointRow(vn::test::StartedProgram& p, const std::string& point) {
    frmGrids& grids = p.program->Grids();
    OrlithGrid& feat = grids.gridFeat;
    for (int row = 1; row < feat.Rows(); ++row) {
        if (feat.RowOutlineLevel(row) != 3 || feat.TextMatrix(row, 0) != point) continue;
        grids.currentTab = 1; // the feature grid is the one shown
        SelectionSync::ClearSelection(feat);
        SelectionSync::ClearSelection(grids.gridRAW);
        feat.Select_(row, 0, row, feat.Cols() - 1);
        feat.SetIsSelected(row, true);
        grids.MatchFeatGridSelectionInRawGrid(); // the raw grid follows, as the drawing's selection makes it
        grids.Flags().ZoomOverFeature(feat.TextMatrix(row, FieldOrder.FeatHandle));
        return;
    }
}

// The raw grid's row of a live shot clicked: the raw grid shown, the row made
// current and alone selected, as a click on it does (a double click then edits
// that row: "gridedit").
void ClickRawRow(vn::test::StartedProgram& p, const std::string& point) {
    frmGrids& grids = p.program->Grids();
    OrlithGrid& raw = grids.gridRAW;
    const int id = grids.rcol("5", false);
    for (int row = 1; row < raw.Rows(); ++row) {
        if (!grids.isRAWaXYZrow(row) || raw.TextMatrix(row, id) != point) continue;
        grids.currentTab = 0; // the raw grid is the one shown
        SelectionSync::ClearSelection(raw);
        raw.SetRow(row);
        raw.SetIsSelected(row, true);
        return;
    }
}

std::string Shown(const Step& step) {
    if (step.line.rfind("gridclick ", 0) == 0)
        return "' (no script line) the feature grid's row of " + step.line.substr(10) + " clicked";
    if (step.line.rfind("rawclick ", 0) == 0)
        return "' (no script line) the raw grid's row of " + step.line.substr(9) + " clicked";
    if (step.line.rfind("movestation ", 0) == 0)
        return "' (no script line) the station file written again as moved.stn, " + step.line.substr(12);
    if (NoScriptLine(step)) {
        const std::string rest = step.line.substr(std::string("properties ").size());
        return "' (no script line) Survey Properties: the Point ID of " + rest.substr(0, rest.find(' ')) +
               " typed as " + rest.substr(rest.find(' ') + 1) + " and left";
    }
    return step.line;
}

// The kind's folder under the walks' folder, where its files are and its project is made.
std::string KindFolder(const std::string& root, const std::string& kind) {
    return root + "/kinds/" + kind;
}

// The view modes shown in 3D: "go3d" goes into 3D from the plan, capturing
// the surface display into the drawing; "goshade" and "gowire" show that
// capture shaded or as wire ("go3dview" turns the plan, which draws the
// surface itself).
bool ShowsIn3D(const std::string& keyword) {
    return keyword == "go3d" || keyword == "goshade" || keyword == "gowire";
}

// Whether the command coordinates the survey's shots (or moves them all).
bool Coordinates(const std::string& keyword) {
    static const std::set<std::string> coordinating = {"import",    "comps",     "trav",   "reprocess",
                                                       "transform", "importvn5", "datamru"};
    return coordinating.count(keyword) > 0;
}

// The last line the program said.
std::string Feedback(vn::test::StartedProgram& p) {
    std::string said = p.alpha().Status().FeedBack();
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    said = said.substr(said.find_last_of('\n') == std::string::npos ? 0 : said.find_last_of('\n') + 1);
    return said.substr(0, 240);
}

// The visible entries' ids of the undo list.
std::set<std::int32_t> UndoEntries(vn::test::StartedProgram& p) {
    std::set<std::int32_t> ids;
    for (const auto& entry : p.alpha().Undo().Entries())
        if (entry.visible) ids.insert(entry.id);
    return ids;
}

// Whether the line's row of the command table says its command may empty the undo list.
bool MayEmptyTheUndoList(const Step& step) {
    const vn::CommandRow* row = vn::FindCommandRow(step.Keyword());
    return !NoScriptLine(step) && row && vn::MayEmptyTheUndoList(*row);
}

// The model a command left (or in use) against a full triangulation of the
// survey: it lacks at most shots placed since it was made, makes no vertex the
// full one does not, and of the same points gives the same volume.
std::vector<std::string> AgainstAFullTriangulation(const ProjectState& left, const ProjectState& full,
                                                   double datum, const char* which) {
    std::vector<std::string> problems;
    const std::set<Place> recorded(left.surface.points.begin(), left.surface.points.end());
    for (const Place& vertex : full.surface.vertices)
        if (!left.surface.vertices.count(vertex) && recorded.count(vertex))
            problems.push_back("surface: a full triangulation has the shot at " + vertex.Text() +
                               ", a point of the model " + which + " that no triangle used");
    for (const Place& vertex : left.surface.vertices)
        if (!full.surface.vertices.count(vertex))
            problems.push_back("surface: the model " + std::string(which) + " has a vertex at " +
                               vertex.Text() + " that a full triangulation does not make");
    const ModelVolume a = VolumeOf(left.surface, datum), b = VolumeOf(full.surface, datum);
    if (left.surface.vertices == full.surface.vertices &&
        (std::abs(a.above - b.above) > 1 || std::abs(a.below - b.below) > 1)) {
        char text[240];
        std::snprintf(text, sizeof text,
                      "volume: the model %s gives %.1f m3 above and %.1f m3 below %.3f, a full triangulation "
                      "of its points %.1f and %.1f",
                      which, a.above, a.below, datum, b.above, b.below);
        problems.push_back(text);
    }
    return problems;
}

} // namespace

Walker::Walker(const Recipes* recipes, std::vector<ProjectKind> kinds)
    : recipes_(recipes), kinds_(std::move(kinds)) {
    vn::ui::SetHeadless(true);
    program_ = std::make_unique<vn::test::StartedProgram>();
    vn::ui::InstallMessageRoutine(); // messages are answered from the answers, as a script's are
    // What the feedback tells, line by line, as the user reads it.
    frmStatus& status = program_->alpha().Status();
    status.echo = [this, previous = status.echo](const std::string& line) {
        heard_ += line + "\n";
        if (previous) previous(line);
    };
    folder_ = program_->folder.root();
    vn::test::PrepareDayFolder(program_->folder);
    for (const fs::directory_entry& file : fs::directory_iterator(vn::test::TestDataPath("walks/files")))
        fs::copy_file(file.path(), folder_ + "/" + file.path().filename().string());
    startError_ = MakeKind("day");
}

Walker::~Walker() {
    vn::ui::PickQueue::Instance().Clear();
    vn::ui::AnswerQueue::Instance().Clear();
    fs::current_path(fs::temp_directory_path());
    program_.reset();
    vn::ui::SetHeadless(false);
}

const ProjectKind& Walker::KindNamed(const std::string& name) const {
    for (const ProjectKind& kind : kinds_)
        if (kind.name == name) return kind;
    throw std::invalid_argument("no project kind " + name);
}

// The kind's project made once, copied under start/ and read for what the
// check expects of it; a generated site's coordinates held against its truth.
std::string Walker::MakeKind(const std::string& name) {
    if (const auto made = starts_.find(name); made != starts_.end()) return made->second.error;
    Start& start = starts_[name];
    const ProjectKind& kind = KindNamed(name);
    start.error = kind.site ? MakeGenerated(kind) : vn::test::MakeDayProject(program_->folder);
    if (!start.error.empty()) return start.error;
    const std::string made = (kind.site ? KindFolder(folder_, name) : folder_) + "/" + kind.project;
    fs::create_directories(folder_ + "/start/" + name);
    fs::copy_file(made, folder_ + "/start/" + name + "/" + kind.project,
                  fs::copy_options::overwrite_existing);
    if (!OpenStart(name)) return start.error = "the project did not open";
    const ProjectState state = ReadProject(*program_);
    start.expected = ExpectationsOf(state);
    start.datum = kind.site ? kind.site->datum : recipes_ ? recipes_->dayDatum : 0;
    if (!kind.site) return {};
    // Every point where the site has it, or, where no observation places it,
    // left without coordinates and named while the project was made.
    start.truth = TruthOfSite(*kind.site, state);
    const std::vector<std::string> off = CheckTruth(state, *start.truth, making_, {}, true);
    if (off.empty()) return {};
    start.error = std::to_string(off.size()) + " points not where the site has them:";
    for (std::size_t i = 0; i < off.size() && i < 8; ++i) start.error += " " + off[i] + ";";
    return start.error;
}

std::string Walker::MakeGenerated(const ProjectKind& kind) {
    const std::string folder = KindFolder(folder_, kind.name);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : kind.files)
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    fs::current_path(folder);
    heard_.clear();
    for (const Step& step : kind.making)
        if (!Run(step)) return "\"" + step.line + "\" failed: " + Feedback(*program_);
    making_ = heard_;
    return {};
}

// Each walk starts in a folder of its own, as a script's run would: the kind's
// project, a copy of it as the design of a comparison, the day's site files
// and the kind's own. Relative names in the steps (an export's file) land there.
bool Walker::OpenStart(const std::string& kind) {
    if (!MakeKind(kind).empty()) return false;
    const ProjectKind& project = KindNamed(kind);
    const fs::path walk = fs::path(folder_) / "walk";
    fs::current_path(folder_);
    fs::remove_all(walk);
    fs::create_directories(walk);
    for (const fs::directory_entry& file : fs::directory_iterator(folder_))
        if (file.is_regular_file() && file.path().extension() != ".VN5")
            fs::copy_file(file.path(), walk / file.path().filename());
    for (const auto& [name, bytes] : project.files)
        fs::copy_file(KindFolder(folder_, kind) + "/" + name, walk / name,
                      fs::copy_options::overwrite_existing);
    const std::string start = folder_ + "/start/" + kind + "/" + project.project;
    if (!fs::exists(start)) return false;
    fs::copy_file(start, walk / project.project);
    fs::copy_file(start, walk / "Design.VN5");
    fs::current_path(walk);
    openKind_ = kind;
    // The changes of the walk before are not saved.
    return Run(Step{"open " + (walk / project.project).string(), {"No"}, {}});
}

// The open kind's station file written again as moved.stn, the station moved
// by the amounts given ("movestation S1 0.5,0.5,0.1"; "*" moves every station).
void Walker::WriteMovedStation(const std::string& line) {
    std::istringstream words(line.substr(std::string("movestation ").size()));
    std::string id, by;
    words >> id >> by;
    double de = 0, dn = 0, dz = 0;
    std::sscanf(by.c_str(), "%lf,%lf,%lf", &de, &dn, &dz);
    if (id == "*") id.clear(); // every station
    std::ifstream in(KindNamed(openKind_).stationFile);
    std::string moved;
    for (std::string row; std::getline(in, row);) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        double e = 0, n = 0, z = 0;
        char name[64] = {};
        if (std::sscanf(row.c_str(), "%63[^,],%lf,%lf,%lf", name, &e, &n, &z) == 4 &&
            (id.empty() || id == name)) {
            char text[160];
            std::snprintf(text, sizeof text, "%s,%.3f,%.3f,%.3f", name, e + de, n + dn, z + dz);
            row = text;
        }
        moved += row + "\r\n";
    }
    std::ofstream("moved.stn", std::ios::binary) << moved;
}

void Walker::FollowTruth(const Step& step, std::optional<Truth>& truth) const {
    if (!truth) return;
    if (step.line.rfind("movestation ", 0) == 0) {
        std::istringstream words(step.line.substr(std::string("movestation ").size()));
        std::string id, by;
        words >> id >> by;
        double de = 0, dn = 0, dz = 0;
        std::sscanf(by.c_str(), "%lf,%lf,%lf", &de, &dn, &dz);
        // One station moved apart from the rest, or the stations apart from the
        // known points: the survey computed on them is no longer the site.
        const ProjectKind& kind = KindNamed(openKind_);
        if (id != "*" || (kind.site && kind.site->knownPoints)) return truth.reset();
        truth->de += de, truth->dn += dn, truth->dz += dz;
    } else if (step.Keyword() == "transform" && step.picks.size() >= 2) {
        // The survey moved as the first pair of picks moves (the pairs a translation).
        truth->de += step.picks[1].x - step.picks[0].x;
        truth->dn += step.picks[1].y - step.picks[0].y;
    }
}

bool Walker::Run(const Step& step) {
    std::vector<vn::ui::Pick> picks;
    for (const Pick& pick : step.picks) picks.push_back({pick.x, pick.y, pick.z});
    vn::ui::AnswerQueue::Instance().Set(step.answers);
    vn::ui::PickQueue::Instance().Set(picks);
    const int failed = program_->alpha().CommandsFailed;
    if (step.line.rfind("gridclick ", 0) == 0) {
        ClickPointRow(*program_, step.line.substr(10));
    } else if (step.line.rfind("rawclick ", 0) == 0) {
        ClickRawRow(*program_, step.line.substr(9));
    } else if (step.line.rfind("movestation ", 0) == 0) {
        WriteMovedStation(step.line);
    } else if (NoScriptLine(step)) {
        const std::string rest = step.line.substr(std::string("properties ").size());
        vn::test::TypePointIdInSurveyProperties(*program_, rest.substr(0, rest.find(' ')),
                                                rest.substr(rest.find(' ') + 1));
    } else {
        program_->run(step.line);
    }
    vn::ui::PickQueue::Instance().Clear();
    vn::ui::AnswerQueue::Instance().Clear();
    return program_->alpha().CommandsFailed == failed;
}

// The model's volume to the datum as "vol" reports it against the volume of
// its own triangles.
void Walker::EndOfWalkChecks(const Walk& walk, const ProjectState& now, std::vector<std::string>& problems) {
    if (!now.surface.exists) return;
    const double datum = starts_.at(walk.kind).datum;
    char line[64];
    std::snprintf(line, sizeof line, "vol %.3f", datum);
    if (!Run(Step{line, {}, {}}))
        return problems.push_back("volume: \"" + std::string(line) + "\" failed: " + Feedback(*program_));
    const SurfaceModel model = ReadSurfaceModel(now.surface.file);
    for (const std::string& problem : CheckVolumes(VolumeOf(model, datum), model.report, datum))
        problems.push_back(problem);
}

WalkResult Walker::RunWalk(const Walk& walk) {
    const auto started = std::chrono::steady_clock::now();
    WalkResult result{walk.name, {}, -1, 0, {}, false, false};
    auto fail = [&](int step, std::vector<std::string> problems) {
        result.failedStep = step;
        result.problems = std::move(problems);
    };
    if (const std::string error = MakeKind(walk.kind); !error.empty() || !OpenStart(walk.kind)) {
        fail(0, {"the " + walk.kind + " project was not made or did not open: " + error});
        return result;
    }
    const Start& start = starts_.at(walk.kind);
    // The project opened is the kind's: nothing an earlier walk left shows in it.
    if (std::vector<std::string> left = CheckState(ReadProject(*program_), start.expected); !left.empty()) {
        left.insert(left.begin(), "the " + walk.kind + " project as opened, before the walk's first step:");
        fail(-1, left);
        return result;
    }
    const std::string* refusal = recipes_ ? recipes_->Refusal(walk.name) : nullptr;
    ProjectState before, after;
    std::set<std::string> unchecked;
    bool historyKept = true;
    std::int32_t earlierEntry = 0;
    ProjectState was = ReadProject(*program_);
    UsersSelection users(was.selected);
    // The project before and after each step that made an undo entry, by the entry.
    std::map<std::int32_t, std::pair<ProjectState, ProjectState>> entrySteps;
    std::optional<Truth> truth = start.truth;            // the site's, as the walk moves it
    std::optional<std::set<std::vector<Place>>> capture; // the model's triangles "go3d" captured
    for (std::size_t i = 0; i < walk.steps.size() && result.problems.empty(); ++i) {
        const WalkStep& step = walk.steps[i];
        const Step& typed = step.step;
        if (step.recipeCommand) before = was;
        const std::set<std::int32_t> entriesBefore = UndoEntries(*program_);
        const CommandUndo& list = program_->alpha().Undo();
        const std::int32_t undoing = list.NewestUndoableId();
        const std::int32_t redoing = list.RedoToolEnabled() ? list.Entries().front().id : 0;
        users.Before(list);
        heard_.clear();
        const bool ran = Run(typed);
        std::vector<std::string> problems;
        if (!ran) {
            result.refused.push_back(typed.line + " (" + Feedback(*program_) + ")");
            if (!refusal && !step.refusalExpected)
                problems.push_back("refused \"" + typed.line + "\": " + Feedback(*program_) +
                                   " (a walk the recipes do not name as refused)");
        }
        const std::string keyword = typed.Keyword();
        if (recipes_)
            if (const auto parts = recipes_->unchecked.find(keyword); parts != recipes_->unchecked.end())
                unchecked.insert(parts->second.begin(), parts->second.end());
        // A refused step ends the walk: what it was to do was not done.
        const bool last = i + 1 == walk.steps.size() || !ran;
        if (step.earlierEdit && ran) {
            const std::set<std::int32_t> entries = UndoEntries(*program_);
            earlierEntry = entries.empty() ? 0 : *entries.rbegin();
        }
        // A command that clears the undo history (its class, or a reprocess it
        // runs) cannot be undone: the undo then takes nothing back.
        if (step.recipeCommand) historyKept = program_->alpha().Undo().UndoToolEnabled();
        const ProjectState now = ReadProject(*program_);
        for (const std::string& problem :
             users.After(typed.line, ran, SelectsForTheUser(keyword), now.selected, program_->alpha().Undo()))
            problems.push_back(problem);
        std::vector<std::string> found = CheckProject(
            *program_, now, start.expected, CheckScope{users.Selection(), last, folder_, unchecked});
        problems.insert(problems.end(), found.begin(), found.end());
        if (ran) FollowTruth(typed, truth);
        // After a step that coordinates the survey, the site's truth.
        if (ran && truth && Coordinates(keyword))
            for (const std::string& problem : CheckTruth(now, *truth, heard_, WithoutCoordinates(was)))
                problems.push_back(problem);
        if (!ran) {
            for (const std::string& difference :
                 Differences(IdentitiesOf(now), IdentitiesOf(was), "now", "before"))
                problems.push_back("the refused \"" + typed.line + "\" changed the project: " + difference);
            if (now.selected != was.selected)
                problems.push_back("the refused \"" + typed.line + "\" changed the selection");
        }
        // The 3D view shows the surface the plan showed when "go3d" went into
        // 3D, in every mode after, until the view is back in plan or the model
        // changes (a surface changed in 3D shows once the view goes into 3D again).
        if (ran && keyword == "go3d" && !was.in3D && now.in3D)
            capture = now.trianglesShown ? std::optional(now.surface.shownFaces) : std::nullopt;
        if (!now.in3D) capture.reset();
        if (ran && ShowsIn3D(keyword) && capture && *capture == now.surface.shownFaces &&
            !unchecked.count("triangles"))
            for (const std::string& problem : CheckSurfaceIn3D(now)) problems.push_back(problem);
        if (step.recipeCommand && ran) {
            after = now;
            const std::set<std::int32_t> entries = UndoEntries(*program_);
            // The undo list keeps what was undoable before, unless the command's
            // row says it may empty the list; one that empties it says so.
            if (earlierEntry && !entries.count(earlierEntry)) {
                if (!MayEmptyTheUndoList(typed))
                    problems.push_back("undo: the entry of the edit before \"" + typed.line +
                                       "\" is gone from the undo list, though its row does not empty it");
                else if (heard_.find(vn::EmptiedTheUndoListLine(*vn::FindCommandRow(keyword))) ==
                         std::string::npos)
                    problems.push_back("undo: \"" + typed.line +
                                       "\" emptied the undo list without saying so");
            }
            // An undo after a command that left no entry would take back the
            // edit before it: the walk through the undo ends here.
            if (walk.throughUndo && std::none_of(entries.begin(), entries.end(),
                                                 [&](std::int32_t id) { return !entriesBefore.count(id); })) {
                if (!problems.empty()) fail(static_cast<int>(i), problems);
                result.noEntry = true;
                break;
            }
        }
        if (ran) {
            bool made = false;
            for (std::int32_t id : UndoEntries(*program_))
                if (!entriesBefore.count(id)) entrySteps[id] = {was, now}, made = true;
            // An undo meant to take this step back would take back an older one.
            if (step.entryExpected && !made) {
                if (!problems.empty()) fail(static_cast<int>(i), problems);
                result.noEntry = true;
                break;
            }
        }
        if (walk.throughUndo && keyword == "redo") result.undone = true;
        // A command that left the survey's drawing out of reach by its purpose
        // (an explode) is compared with the steps after it but for the drawing.
        const bool drawn = !unchecked.count("drawing") && !unchecked.count("symbols");
        // The current layer is the user's choice: an undo gives back the one
        // before the command, a redo the one it left; elsewhere it may differ.
        const bool layer = step.compare == Compare::BeforeRecipe || step.compare == Compare::BeforeUndone ||
                           keyword == "redo";
        auto compare = [&](const ProjectState& wanted, const char* which, bool surface, bool marks = true,
                           bool entities = true) {
            Identities got = IdentitiesOf(now), want = IdentitiesOf(wanted);
            if (!layer) got.currentLayer = want.currentLayer = {};
            if (!marks) {
                // The tree built again holds the live shots: an erased one's row goes.
                got.marks = want.marks = {};
                for (auto* points : {&got.points, &want.points})
                    std::erase_if(*points, [](const std::string& p) { return p.rfind("erased ", 0) == 0; });
            }
            if (!entities) got.entities = want.entities = {};
            // A view in 3D draws the surface captured into the drawing: no change of it.
            if (now.in3D || wanted.in3D) {
                LeaveOutSurfaceCapture(got);
                LeaveOutSurfaceCapture(want);
            }
            if (!surface) {
                // A triangulation marks what it found (duplicate points, crossing
                // breaklines) on its own layers: no change of the survey's drawing.
                got.vertices = want.vertices = {};
                for (auto* entities : {&got.entities, &want.entities})
                    std::erase_if(*entities,
                                  [](const std::string& e) { return e.find(" $DTM") != std::string::npos; });
            }
            for (const std::string& difference : Differences(got, want, "now", which))
                problems.push_back("compared with the project " + std::string(which) + ": " + difference);
        };
        switch (ran ? step.compare : Compare::None) {
        case Compare::None:
            break;
        case Compare::BeforeRecipe:
            if (historyKept) compare(before, "before the command", true);
            break;
        case Compare::AfterRecipe:
            compare(after, "the command left", true, true, drawn);
            break;
        case Compare::AfterRecipeRebuilt:
            compare(after, "the command left", true, false, drawn);
            break;
        case Compare::SurfaceAfterRecipe:
            compare(after, "the command left", false);
            for (const std::string& problem :
                 AgainstAFullTriangulation(after, now, start.datum, "the command left"))
                problems.push_back(problem);
            break;
        case Compare::BeforeUndone:
            if (const auto step = entrySteps.find(undoing); step != entrySteps.end())
                compare(step->second.first, "before the step undone", true);
            else
                problems.push_back("undo: no step of the walk made the entry it took back");
            break;
        case Compare::AfterRedone:
            if (const auto step = entrySteps.find(redoing); step != entrySteps.end())
                compare(step->second.second, "the step redone left", true, true, drawn);
            else
                problems.push_back("redo: no step of the walk made the entry it gave back");
            break;
        case Compare::SurfaceBeforeStep:
            // The model in use before the triangulation is the one made afresh from the survey.
            compare(was, "before the triangulation", false);
            for (const std::string& problem : AgainstAFullTriangulation(was, now, start.datum, "in use"))
                problems.push_back(problem);
            break;
        }
        if (last && problems.empty() && ran && !unchecked.count("triangles"))
            EndOfWalkChecks(walk, now, problems);
        if (!problems.empty()) fail(static_cast<int>(i), problems);
        if (!ran) break;
        was = now;
    }
    // A line naming walks by a pattern may name some that refuse nothing.
    if (refusal && !recipes_->RefusalByPattern(walk.name) && result.refused.empty() &&
        result.problems.empty())
        result.problems.push_back("no step was refused, though the recipes name the walk as refused (" +
                                  *refusal + "): take its refused line out");
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

std::string Walker::Reproduction(const Walk& walk, int lastStep, std::uint32_t seed) const {
    std::string script, answers, picks;
    for (int i = 0; i <= lastStep && i < static_cast<int>(walk.steps.size()); ++i) {
        const Step& step = walk.steps[static_cast<std::size_t>(i)].step;
        script += "    " + Shown(step) + "\n";
        for (const std::string& answer : step.answers) answers += "    " + answer + "\n";
        for (const Pick& pick : step.picks) picks += "    " + PickText(pick) + "\n";
    }
    const ProjectKind& kind = KindNamed(walk.kind);
    std::string project;
    if (kind.site) {
        project = "  on Site.VN5, the generated site \"" + kind.name + "\" of seed " + std::to_string(seed) +
                  " (testsupport/GeneratedSite.h), made in a folder holding its files";
        for (const auto& [name, bytes] : kind.files) project += " " + name;
        project += " by the steps\n";
        for (const Step& step : kind.making) project += "    " + step.line + "\n";
    } else {
        project = "  on Day.VN5 made by testdata/day/setup (the day's import, reprocess and surface; in its "
                  "folder the\n"
                  "  day's site files, testdata/walks/files and Day.VN5 again as Design.VN5)\n";
    }
    return project +
           "  run headless as\n  VN51 --headless --script walk.scr --answers walk.answers --picks "
           "walk.picks " +
           kind.project + "\n  walk.scr:\n" + script + "  walk.answers:\n" +
           (answers.empty() ? "    (none)\n" : answers) + "  walk.picks:\n" +
           (picks.empty() ? "    (none)\n" : picks);
}

} // namespace vn::walks
