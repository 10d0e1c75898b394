// The surface model after an undo, whatever made it between the edit and the
// undo: on the day's project without a model, an edit of one shot (its level
// adjusted, erased, taken out of the model, its code changed), then a command
// that makes the model (a volume, the triangles shown, a set of sections, a
// triangulation), then an undo. Whatever the undo took back (the edit, or the
// command that made the model and is itself a step), the model in use is one
// of the survey as it then stands: every vertex a live shot of the model at
// its place (the project check's surface part), and a full triangulation of
// the survey gives the same vertices and volume. The same after the redo. A
// model put back as it was before the undo (a model left from between) is
// named by the check.
#include "ProjectCheck.h"
#include "Walker.h"
#include "shell/tests/ShellFixture.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

namespace {

using namespace vn::walks;
namespace fs = std::filesystem;

constexpr double kDatum = 43.5;

struct Edit {
    const char* name;
    const char* steps;
};
// TREE 1039's edits, as the walks' recipes give them for the day.
constexpr Edit kEdits[] = {
    {"Adjust Level", "select JUSTWINDOW 5054.9,8034.9,-1000,5055.1,8035.1,1000 ; rclick Adjust Level << +5"},
    {"Erase", "select JUSTWINDOW 5054.9,8034.9,-1000,5055.1,8035.1,1000 ; rclick Erase"},
    {"nodtm", "nodtm @ 5055,8035"},
    {"a code change", "rawclick 1039 ; gridedit 4 << KB1"},
};
// The commands that make the model where there is none.
constexpr Edit kModelMakers[] = {
    {"vol", "vol 43.5"},
    {"tooltri", "tooltri"},
    {"xsect2", "xsect2 @ 5010,8015 | 5110,8095"},
    {"tri", "tri"},
};

class ModelAfterUndo : public testing::Test {
protected:
    static void SetUpTestSuite() { walker_ = std::make_unique<Walker>(); }
    static void TearDownTestSuite() { walker_.reset(); }
    void SetUp() override { ASSERT_EQ(walker_->StartError(), ""); }

    Walker& walker() { return *walker_; }
    bool Run(const std::string& recipe) {
        for (const Step& step : vn::test::ParseRecipe(recipe))
            if (!walker().Run(step)) return false;
        return true;
    }
    bool HasModel() { return ReadProject(walker().Program()).surface.exists; }
    // The model made: "tooltri" again when it first hid the triangles the
    // day's project shows.
    bool MakeModel(const Edit& maker) {
        if (!Run(maker.steps)) return false;
        return std::string(maker.name) != "tooltri" || HasModel() || Run(maker.steps);
    }
    std::string Said() { return walker().Program().alpha().Status().FeedBack(); }

    // The surface part of the project check, and the model against a full
    // triangulation of the survey (which empties the undo list: the last look).
    std::vector<std::string> SurfaceProblems() {
        std::vector<std::string> problems;
        for (const std::string& problem : CheckState(ReadProject(walker().Program()), walker().Expected()))
            if (problem.rfind("surface", 0) == 0) problems.push_back(problem);
        return problems;
    }
    std::vector<std::string> AgainstAFullTriangulation() {
        const SurfaceModel model = ReadProject(walker().Program()).surface;
        if (!model.exists) return {};
        if (!Run("toolfulltri")) return {"toolfulltri failed: " + Said()};
        const SurfaceModel full = ReadProject(walker().Program()).surface;
        std::vector<std::string> problems;
        if (model.vertices != full.vertices)
            problems.push_back("the model's vertices are not those of a full triangulation (" +
                               std::to_string(model.vertices.size()) + " against " +
                               std::to_string(full.vertices.size()) + ")");
        const ModelVolume left = VolumeOf(model, kDatum), fresh = VolumeOf(full, kDatum);
        if (std::abs(left.above - fresh.above) > 1 || std::abs(left.below - fresh.below) > 1)
            problems.push_back("the model's volume to 43.5 is not that of a full triangulation");
        return problems;
    }

private:
    static std::unique_ptr<Walker> walker_;
};

std::unique_ptr<Walker> ModelAfterUndo::walker_;

TEST_F(ModelAfterUndo, TheModelIsOneOfTheSurveyAfterEveryEditAndModelMaker) {
    for (const Edit& edit : kEdits)
        for (const Edit& maker : kModelMakers) {
            SCOPED_TRACE(std::string(edit.name) + ", then " + maker.name + ", then undo");
            ASSERT_TRUE(walker().OpenStart());
            ASSERT_TRUE(Run("tooldeltri")) << Said();
            ASSERT_FALSE(HasModel());
            ASSERT_TRUE(Run(edit.steps)) << Said();
            ASSERT_TRUE(MakeModel(maker)) << Said();
            ASSERT_TRUE(HasModel()) << maker.name << " made no model";
            // A triangulation empties the undo list: the undo then has nothing to take back.
            const bool undone = Run("undo");
            EXPECT_EQ(undone, std::string(maker.name) != "tri") << Said();
            EXPECT_EQ(SurfaceProblems(), std::vector<std::string>{}) << "after the undo";
            if (undone) {
                ASSERT_TRUE(Run("redo")) << Said();
                EXPECT_EQ(SurfaceProblems(), std::vector<std::string>{}) << "after the redo";
            }
            EXPECT_EQ(AgainstAFullTriangulation(), std::vector<std::string>{});
        }
}

// A selection, or a second edit undone, between an edit (TREE 1039 picked,
// its level adjusted) and its undo, with a model made between them: once the
// undos reach back past the edit, the
// survey (its points and their model marks), the selection and the current
// layer are as they were before it, and the model in use is one of that
// survey. The second edit's undo alone gives back the survey as the first
// edit left it.
TEST_F(ModelAfterUndo, ASelectionOrASecondUndoBetweenAnEditAndItsUndo) {
    const std::string window1014 = "select JUSTWINDOW 5075.9,8029.3,-1000,5076.1,8029.5,1000";
    for (const Edit& maker : {kModelMakers[0], kModelMakers[1], kModelMakers[2]})
        for (const bool secondEdit : {false, true}) {
            SCOPED_TRACE(std::string(kEdits[0].name) + (secondEdit ? ", nodtm undone" : ", a selection") +
                         ", then " + maker.name + ", then the undos");
            ASSERT_TRUE(walker().OpenStart());
            ASSERT_TRUE(Run("tooldeltri ; select JUSTWINDOW 5054.9,8034.9,-1000,5055.1,8035.1,1000"))
                << Said();
            const ProjectState before = ReadProject(walker().Program());
            ASSERT_TRUE(Run("rclick Adjust Level << +5")) << Said();
            const ProjectState edited = ReadProject(walker().Program());
            if (secondEdit) {
                ASSERT_TRUE(Run("nodtm @ 5076.001,8029.394 ; undo")) << Said();
                const Identities now = IdentitiesOf(ReadProject(walker().Program())),
                                 wanted = IdentitiesOf(edited);
                EXPECT_EQ(now.points, wanted.points) << "the second edit's undo";
                EXPECT_EQ(now.marks, wanted.marks) << "the second edit's undo";
            } else {
                ASSERT_TRUE(Run(window1014)) << Said();
            }
            ASSERT_TRUE(MakeModel(maker)) << Said();
            ASSERT_TRUE(HasModel()) << maker.name << " made no model";
            // The steps listed since the edit: the selection, the model
            // maker when it is a step of its own ("tooltri" is none); the
            // edit's own undo last.
            const int undos = 1 + !secondEdit + (std::string(maker.name) != "tooltri");
            for (int undo = 0; undo < undos; ++undo) ASSERT_TRUE(Run("undo")) << Said();
            const ProjectState undone = ReadProject(walker().Program());
            const Identities got = IdentitiesOf(undone), wanted = IdentitiesOf(before);
            EXPECT_EQ(got.points, wanted.points);
            EXPECT_EQ(got.marks, wanted.marks);
            EXPECT_EQ(undone.currentLayer, before.currentLayer);
            EXPECT_EQ(undone.selected, before.selected) << "the tree picked, as before the edit";
            EXPECT_EQ(SurfaceProblems(), std::vector<std::string>{});
            EXPECT_EQ(AgainstAFullTriangulation(), std::vector<std::string>{});
        }
}

// A model left as the command between made it, its edit undone: the check names it.
TEST_F(ModelAfterUndo, AModelLeftFromBetweenIsNamed) {
    ASSERT_TRUE(walker().OpenStart());
    ASSERT_TRUE(Run("tooldeltri"));
    ASSERT_TRUE(Run(kEdits[0].steps));
    ASSERT_TRUE(MakeModel(kModelMakers[1])) << Said();
    const std::string model = ReadProject(walker().Program()).surface.file;
    const fs::path folder = fs::path(model).parent_path(), kept = fs::path(walker().Folder()) / "kept-model";
    fs::remove_all(kept);
    fs::create_directories(kept);
    for (const auto& file : fs::directory_iterator(folder))
        if (file.path().stem() == fs::path(model).stem())
            fs::copy_file(file.path(), kept / file.path().filename());
    ASSERT_TRUE(Run("undo"));
    ASSERT_EQ(SurfaceProblems(), std::vector<std::string>{});
    for (const auto& file : fs::directory_iterator(kept))
        fs::copy_file(file.path(), folder / file.path().filename(), fs::copy_options::overwrite_existing);
    const std::vector<std::string> problems = SurfaceProblems();
    ASSERT_FALSE(problems.empty()) << "the raised tree's vertex left in the model";
    EXPECT_NE(problems.front().find("surface: the model has a vertex at 5055.000,8034.999,48.800"),
              std::string::npos)
        << problems.front();
}

} // namespace
