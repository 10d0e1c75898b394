#include "Walker.h"

#include "cad/CADcontrol.h"
#include "core/AppGlobals.h"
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
#include "testsupport/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

namespace vn::walks {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProject = "Day.VN5";
// The day's scripts that make the walks' starting project.
constexpr const char* kDaySteps[] = {"day/import", "day/reprocess", "day/surface"};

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
        feat.Select_(row, 0, row, feat.Cols() - 1);
        feat.SetIsSelected(row, true);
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

// Whether a row of the survey grids or an entity of the drawing is selected.
bool AnythingSelected(vn::test::StartedProgram& p) {
    frmGrids& grids = p.program->Grids();
    for (const OrlithGrid* grid : {&grids.gridFeat, &grids.gridRAW})
        for (int row = 1; row < grid->Rows(); ++row)
            if (grid->IsSelected(row)) return true;
    const cadengine::SelectionSet* click = p.program->CAD().Drawing().SelectionSets().Find("Click");
    return click && click->Count() > 0;
}

std::string Shown(const Step& step) {
    if (step.line.rfind("gridclick ", 0) == 0)
        return "' (no script line) the feature grid's row of " + step.line.substr(10) + " clicked";
    if (step.line.rfind("rawclick ", 0) == 0)
        return "' (no script line) the raw grid's row of " + step.line.substr(9) + " clicked";
    if (step.NoScriptLine()) {
        const std::string rest = step.line.substr(std::string("properties ").size());
        return "' (no script line) Survey Properties: the Point ID of " + rest.substr(0, rest.find(' ')) +
               " typed as " + rest.substr(rest.find(' ') + 1) + " and left";
    }
    return step.line;
}

} // namespace

Walker::Walker(const Recipes* recipes) : recipes_(recipes) {
    vn::ui::SetHeadless(true);
    program_ = std::make_unique<vn::test::StartedProgram>();
    vn::ui::InstallMessageRoutine(); // messages are answered from the answers, as a script's are
    folder_ = program_->folder.root();
    for (const char* name : {"control.stn", "site.gsi", "road.xgd", "road.vgd"})
        fs::copy_file(vn::test::TestDataPath(std::string("day/") + name), folder_ + "/" + name);
    fs::create_directories(program_->folder.dataRoot() + "/Templates");
    fs::copy_file(vn::test::TestDataPath("day/TEMPLATE1.TPD"),
                  program_->folder.dataRoot() + "/Templates/TEMPLATE1.TPD",
                  fs::copy_options::overwrite_existing);
    for (const fs::directory_entry& file : fs::directory_iterator(vn::test::TestDataPath("walks/files")))
        fs::copy_file(file.path(), folder_ + "/" + file.path().filename().string());
    for (const char* step : kDaySteps) {
        const vn::test::ProgramRun run =
            vn::test::RunScenario(program_->folder, step, std::string(step) == kDaySteps[0] ? "" : kProject);
        if (run.status != 0) {
            startError_ = std::string(step) + " failed: " + run.output + run.errors;
            return;
        }
    }
    fs::create_directories(folder_ + "/start");
    fs::copy_file(folder_ + "/" + kProject, folder_ + "/start/" + kProject);
    if (!OpenStart()) {
        startError_ = "the day's project did not open";
        return;
    }
    expected_ = ExpectationsOf(ReadProject(*program_));
}

Walker::~Walker() {
    vn::ui::PickQueue::Instance().Clear();
    vn::ui::AnswerQueue::Instance().Clear();
    fs::current_path(fs::temp_directory_path());
    program_.reset();
    vn::ui::SetHeadless(false);
}

// Each walk starts in a folder of its own, as a script's run would: the day's
// project, a copy of it as the design of a comparison, and the site's files.
// Relative names in the steps (an export's file) land there.
bool Walker::OpenStart() {
    const fs::path walk = fs::path(folder_) / "walk";
    fs::current_path(folder_);
    fs::remove_all(walk);
    fs::create_directories(walk);
    for (const fs::directory_entry& file : fs::directory_iterator(folder_))
        if (file.is_regular_file() && file.path().extension() != ".VN5")
            fs::copy_file(file.path(), walk / file.path().filename());
    fs::copy_file(folder_ + "/start/" + kProject, walk / kProject);
    fs::copy_file(folder_ + "/start/" + kProject, walk / "Design.VN5");
    fs::current_path(walk);
    // The changes of the walk before are not saved.
    return Run(Step{std::string("open ") + (walk / kProject).string(), {"No"}, {}});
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
    } else if (step.NoScriptLine()) {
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

WalkResult Walker::RunWalk(const Walk& walk) {
    const auto started = std::chrono::steady_clock::now();
    WalkResult result{walk.name, {}, -1, 0, {}};
    auto fail = [&](int step, std::vector<std::string> problems) {
        result.failedStep = step;
        result.problems = std::move(problems);
    };
    if (!OpenStart()) {
        fail(0, {"the day's project did not open"});
        return result;
    }
    // The project opened is the day's: nothing an earlier walk left shows in it.
    if (std::vector<std::string> left = CheckState(ReadProject(*program_), expected_); !left.empty()) {
        left.insert(left.begin(), "the day's project as opened, before the walk's first step:");
        fail(-1, left);
        return result;
    }
    ProjectState before, after;
    bool userSelection = false, savedUserSelection = false;
    std::set<std::string> unchecked;
    bool historyKept = true;
    for (std::size_t i = 0; i < walk.steps.size() && result.problems.empty(); ++i) {
        const WalkStep& step = walk.steps[i];
        if (step.recipeCommand) before = ReadProject(*program_);
        const Step& typed = step.step;
        if (!Run(typed)) result.refused.push_back(typed.line);
        const std::string keyword = typed.Keyword();
        // The grids keep their selection in the project: a project saved with
        // the user's selection has it when opened again.
        if (keyword == "save" || keyword == "saveas") savedUserSelection = userSelection;
        if (keyword == "open" || keyword == "new") userSelection = keyword == "open" && savedUserSelection;
        userSelection = userSelection || SelectsForTheUser(keyword);
        // A selection the user made lasts while something is selected: once a
        // command has cleared it (an erase does), what is selected later was
        // selected by the program and never limits an export.
        if (!AnythingSelected(*program_)) userSelection = false;
        if (recipes_)
            if (const auto parts = recipes_->unchecked.find(keyword); parts != recipes_->unchecked.end())
                unchecked.insert(parts->second.begin(), parts->second.end());
        const bool last = i + 1 == walk.steps.size();
        // A command that clears the undo history (its class, or a reprocess it
        // runs) cannot be undone: the undo then takes nothing back.
        if (step.recipeCommand) historyKept = program_->alpha().Undo().UndoToolEnabled();
        const ProjectState now = ReadProject(*program_);
        std::vector<std::string> problems =
            CheckProject(*program_, now, expected_, CheckScope{userSelection, last, folder_, unchecked});
        if (step.recipeCommand) after = now;
        // A command that left the survey's drawing out of reach by its purpose
        // (an explode) is compared with the steps after it but for the drawing.
        const bool drawn = !unchecked.count("drawing") && !unchecked.count("symbols");
        auto compare = [&](const ProjectState& wanted, const char* which, bool surface, bool marks = true,
                           bool entities = true) {
            Identities got = IdentitiesOf(now), want = IdentitiesOf(wanted);
            if (!marks) {
                // The tree built again holds the live shots: an erased one's row goes.
                got.marks = want.marks = {};
                for (auto* points : {&got.points, &want.points})
                    std::erase_if(*points, [](const std::string& p) { return p.rfind("erased ", 0) == 0; });
            }
            if (!entities) got.entities = want.entities = {};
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
        switch (step.compare) {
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
        case Compare::SurfaceAfterRecipe: {
            compare(after, "the command left", false);
            // The model the command left lacks at most shots placed since it was made.
            const std::set<Place> recorded(after.surface.points.begin(), after.surface.points.end());
            for (const Place& vertex : now.surface.vertices)
                if (!after.surface.vertices.count(vertex) && recorded.count(vertex))
                    problems.push_back("surface: a full triangulation has the shot at " + vertex.Text() +
                                       ", a point of the model the command left that no triangle used");
            for (const Place& vertex : after.surface.vertices)
                if (!now.surface.vertices.count(vertex))
                    problems.push_back("surface: the model the command left has a vertex at " +
                                       vertex.Text() + " that a full triangulation does not make");
            break;
        }
        }
        if (!problems.empty()) fail(static_cast<int>(i), problems);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

std::string Walker::Reproduction(const Walk& walk, int lastStep) {
    std::string script, answers, picks;
    for (int i = 0; i <= lastStep && i < static_cast<int>(walk.steps.size()); ++i) {
        const Step& step = walk.steps[static_cast<std::size_t>(i)].step;
        script += "    " + Shown(step) + "\n";
        for (const std::string& answer : step.answers) answers += "    " + answer + "\n";
        for (const Pick& pick : step.picks) picks += "    " + PickText(pick) + "\n";
    }
    return "  on Day.VN5 made by testdata/day's import, reprocess and surface (in its folder the day's site\n"
           "  files, testdata/walks/files and Day.VN5 again as Design.VN5), run headless as\n"
           "  VN51 --headless --script walk.scr --answers walk.answers --picks walk.picks Day.VN5\n"
           "  walk.scr:\n" +
           script + "  walk.answers:\n" + (answers.empty() ? "    (none)\n" : answers) + "  walk.picks:\n" +
           (picks.empty() ? "    (none)\n" : picks);
}

} // namespace vn::walks
