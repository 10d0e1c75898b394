/*
 * Drives the control as a calling program would and checks what comes back: return values,
 * messages, progress events and the files left on disk. The fixture wires a control to a message
 * box and an event sink that record what they receive, while settings and open files are checked
 * in the state behind Model(). Many tests write a small dump, call BatchTriangulate and compare
 * the outcome with the failure text expected. Others call the shared text, bearing and Variant
 * routines directly, or load the built library by name. Disk and host failures are provoked with
 * size limits, special files and throwing callbacks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include <cmath>
#include <csignal>
#include <dlfcn.h>
#include <sys/resource.h>

#include "RecordingEvents.h"
#include "TesselFixtures.h"
#include "tessel/CTesselCtrl.h"
#include "tessel/FailureCodes.h"
#include "tessel/ModelFiles.h"
#include "tessel/SharedRoutines.h"

using namespace TESSELLib;

namespace {

using tessel_test::RecordingEvents;

class ControlTest : public tessel_test::TesselTest {
protected:
    void SetUp() override {
        TesselTest::SetUp();
        Model().host = nullptr; // the control connects itself for each call
        control.Advise(&events);
        // Answers true, which lets the work go on; a test that needs a host that fails installs
        // its own box.
        control.SetMessageBox([this](const std::string& text) {
            messages.push_back(text);
            return true;
        });
    }
    CTesselCtrl control;
    RecordingEvents events;
    std::vector<std::string> messages;
};

// Goes through the built library file rather than the linked classes, so a factory that is missing
// or exported under a mangled name fails here.
TEST(TesselLibrary, FactoryIsExportedByName) {
    void* library = dlopen(TESSEL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Create = _DTessel* (*)();
    using Destroy = void (*)(_DTessel*);
    auto create = reinterpret_cast<Create>(dlsym(library, "CreateTesselCtrl"));
    auto destroy = reinterpret_cast<Destroy>(dlsym(library, "DestroyTesselCtrl"));
    ASSERT_TRUE(create && destroy);
    _DTessel* control = create();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->doCalcVolToDatum3("any", 1.0, "title"), 0.0);
    // Must come before dlclose: the object's code, its destructor included, lives in the library
    // and is gone once that is unloaded.
    destroy(control);
    dlclose(library);
}

// One call of SetSetting and the state expected after it, starting from debug mode off and a frame
// factor of 0.1.
struct SettingCase {
    int32_t set;
    Variant value;
    int32_t result;
    bool debugMode;
    double frameFactor;
};

TEST_F(ControlTest, SetSettingChangesDebugModeAndFrameFactor) {
    // Setting 1 switches debug mode on for 1, as a number or as text, and leaves it off for 2 and
    // 2.5. Setting 2 takes the frame factor, also as text. The unknown setting 7 returns 0 and
    // changes neither.
    const SettingCase cases[] = {
        {1, Variant(int32_t{1}), 1, true, 0.1},  {1, Variant(int32_t{2}), 1, false, 0.1},
        {1, Variant("1"), 1, true, 0.1},         {1, Variant(2.5), 1, false, 0.1},
        {2, Variant(0.25), 1, false, 0.25},      {2, Variant("0.5"), 1, false, 0.5},
        {7, Variant(int32_t{1}), 0, false, 0.1},
    };
    for (const auto& c : cases) {
        // Both values outlive a call, so without this reset a case would inherit the result of the
        // one before.
        Model().debugMode = false;
        Model().frameFactor = 0.1;
        Variant v = c.value;
        EXPECT_EQ(control.SetSetting(c.set, v), c.result) << c.set << " " << v.AsString();
        EXPECT_EQ(Model().debugMode, c.debugMode) << c.set << " " << v.AsString();
        EXPECT_EQ(Model().frameFactor, c.frameFactor) << c.set << " " << v.AsString();
    }
}

TEST_F(ControlTest, MainProgramSetsTheFrameFactorThroughItsInterface) {
    TesselHost& host = control.Host();
    // The host interface and the control work on the same model state, so a value set through one
    // is seen through the other.
    EXPECT_EQ(host.SetSetting(TesselHost::kFrameMarginFactor, 0.25), 1);
    EXPECT_EQ(Model().frameFactor, 0.25);
}

TEST_F(ControlTest, DisplaySettingsKeepFlagsAndValues) {
    Variant one(int32_t{1}), two(int32_t{2}), half(0.5);
    control.DisplaySettings(1, one);
    control.DisplaySettings(2, two);
    control.DisplaySettings(3, half);
    // Setting 9 has no expected value; the call must only leave the three settings before it as
    // they were.
    control.DisplaySettings(9, one);
    EXPECT_TRUE(control.DisplayFlag(1));
    EXPECT_FALSE(control.DisplayFlag(2));
    EXPECT_EQ(control.DisplayValue(3), 0.5);
}

struct MessageCase {
    const char* text;
    bool debugMode;
    bool shown;
};

TEST_F(ControlTest, OnlyUserAndErrorMessagesShowOutsideDebugMode) {
    tessel_test::RecordingHost recorder;
    // A host that says No tells the two paths apart: a message that was shown returns kAnswerStop,
    // while a suppressed one returns kAnswerGoOn without anyone being asked.
    recorder.answerNo = true;
    Model().host = &recorder;
    // The test for errors minds letter case: "Err : 5" is shown outside debug mode, "err lower
    // case" is not.
    const MessageCase cases[] = {
        {"Err : 5", false, true},           {"#Bounty 1 err", false, true},
        {"Triangles Formed", false, false}, {"err lower case", false, false},
        {"Triangles Formed", true, true},
    };
    for (const auto& c : cases) {
        recorder.messages.clear();
        Model().debugMode = c.debugMode;
        int answer = ShowMessage(Model(), c.text);
        EXPECT_EQ(recorder.messages.size(), c.shown ? 1u : 0u) << c.text;
        EXPECT_EQ(answer, c.shown ? kAnswerStop : kAnswerGoOn) << c.text;
    }
    Model().debugMode = false;
    FireProgress(Model(), "Indexing Points...");
    EXPECT_EQ(recorder.progress, std::vector<std::string>{"Indexing Points..."});
    // Debug mode diverts progress texts to the message path, so the progress list stays at one
    // entry while the message list grows.
    Model().debugMode = true;
    FireProgress(Model(), "Triangulating...");
    EXPECT_EQ(recorder.progress.size(), 1u) << "in debug mode progress is a message";
    EXPECT_EQ(recorder.messages.back(), "Triangulating...");
}

// Bearings run clockwise from the positive y axis, from 0 up to a full turn: (1, 0) gives a
// quarter turn and (-1, 0) three quarters. Two equal points give 0.
TEST(SharedRoutines, Bearing) {
    // Deliberately as short as it stands: exact pi differs from it by about 5e-8, far beyond the
    // tolerance of 1e-10, so a routine computing with full precision would fail these cases.
    const double pi = 3.1415926;
    struct Case {
        PlanPoint to;
        double bearing;
    } cases[] = {
        {{1, 1}, 0.7853981634},
        {{-1, -1}, pi + 0.7853981634},
        {{0, -1}, pi},
        {{0, 1}, 0},
        {{1, 0}, 1.5707963},
        {{-1, 0}, 4.7123889},
        {{0, 0}, 0},
        {{-1, 1}, 6.2831852 - 0.7853981634},
        {{1, -1}, pi - 0.7853981634},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Bearing({0, 0}, c.to), c.bearing, 1e-10) << c.to.x << "," << c.to.y;
}

// Fields count from 0, and one that does not exist reads as empty text or 0. CsvRest returns the
// text from the given field on. CsvNumber skips leading blanks and stops at the first character
// that cannot belong to the number, so "  -12.5m" gives -12.5 while "m12" gives 0.
TEST(SharedRoutines, CommaSeparatedFields) {
    EXPECT_EQ(CsvField(3, "a,b"), "");
    EXPECT_EQ(CsvField(1, "a,b"), "b");
    EXPECT_EQ(CsvField(0, "a,b"), "a");
    EXPECT_EQ(CsvField(2, "a,b,"), "");
    EXPECT_EQ(CsvRest(1, "a,b,c"), "b,c");
    EXPECT_EQ(CsvRest(3, "a,b,c"), "");
    EXPECT_EQ(CsvNumber(1, "x,  -12.5m,3"), -12.5);
    EXPECT_EQ(CsvNumber(0, "m12,3"), 0.0);
    EXPECT_EQ(CsvNumber(2, "1,2"), 0.0);
    EXPECT_EQ(CsvNumber(0, "+4e2"), 400.0);
    for (const char* twoSigns : {"--5", "+-5", "-+5"}) EXPECT_EQ(CsvNumber(0, twoSigns), 0.0) << twoSigns;
}

// Conversions do not throw: text without a number and values beyond 32 bits, such as 1e12, read as
// 0. True reads as -1, so code that compares a converted flag with 1 would miss it.
TEST(TesselVariant, ReadInTheFormStated) {
    EXPECT_EQ(Variant(2.5).AsLong(), 2) << "halves round to even";
    EXPECT_EQ(Variant(3.5).AsLong(), 4);
    EXPECT_EQ(Variant(" 7").AsLong(), 7);
    EXPECT_EQ(Variant("x").AsLong(), 0);
    EXPECT_EQ(Variant(true).AsLong(), -1);
    EXPECT_EQ(Variant(1e12).AsLong(), 0);
    EXPECT_EQ(Variant(int32_t{3}).AsDouble(), 3.0);
    EXPECT_EQ(Variant(0.25).AsString(), "0.25");
}

TEST_F(ControlTest, FailedIndexingReachesTheCaller) {
    // The second line has text where its level belongs, so the indexing fails after a good first
    // line.
    std::string dump = WriteDump("S.SRT", {"\"A\",1,1,1,1,S,0,0", "\"A\",2,2,nope,2,S,0,0"});
    Variant mode(int32_t{1});
    EXPECT_EQ(control.BatchTriangulate(dump, mode), 0);
    EXPECT_EQ(messages, std::vector<std::string>{FailureText(kDumpUnreadable)});
    EXPECT_EQ(events.progress, std::vector<std::string>{"Indexing Points..."}) << "no triangulation follows";
    EXPECT_FALSE(Model().bxy.IsOpen());
}

// A folder named like a dump is no dump: refused with the unreadable dump's code
// before any model file is made.
TEST_F(ControlTest, FolderAsTheDumpIsRefusedBeforeAnyModelFile) {
    std::filesystem::create_directory(PathOf("S.SRT"));
    Variant mode(int32_t{1});
    EXPECT_EQ(control.BatchTriangulate(PathOf("S.SRT"), mode), 0);
    EXPECT_EQ(messages, std::vector<std::string>{FailureText(kDumpUnreadable)});
    // A file made before the dump is checked would show up here.
    for (const char* extension : {"BXY", "FTR", "TRI", "FRA", "RPT"})
        EXPECT_FALSE(std::filesystem::exists(PathOf(std::string("S.") + extension))) << extension;
}

// An exception inside a method is no silent failure: the report says what stopped
// it and the method's code is shown.
TEST_F(ControlTest, AnExceptionInAMethodGivesItsCodeAndAReportLine) {
    std::string dump =
        WriteDump("S.SRT", {"\"A\",0,0,1,1,P,0,0", "\"A\",10,0,1,2,P,0,0", "\"A\",5,8,1,3,P,0,0"});
    // Replaces the fixture's box with one that throws once the triangulation reports that it is
    // done, so the exception crosses the method near its end.
    control.SetMessageBox([this](const std::string& text) {
        messages.push_back(text);
        if (text == "\n!Triangulation Done!\n\n") throw std::runtime_error("host failed");
        return true;
    });
    // The text that sets off the throw is neither an error nor a user message, so it reaches the
    // box only in debug mode.
    Variant debug(int32_t{1});
    control.SetSetting(1, debug);
    Variant mode(int32_t{1});
    EXPECT_EQ(control.BatchTriangulate(dump, mode), 0);
    EXPECT_EQ(messages.back(), FailureText(kTriangulationMemory));
    EXPECT_NE(tessel_test::ReadBytes(PathOf("S.RPT")).find("error. host failed\r\n"), std::string::npos);
    EXPECT_FALSE(Model().rpt.IsOpen());
}

// A host whose progress event fails when the triangulation is announced.
class FailingEvents final : public _DTesselEvents {
public:
    void Progress(const std::string& text) override {
        // The earlier "Indexing Points..." passes, so the exception comes when the points are
        // indexed but the triangulation has not begun.
        if (text == "Triangulating...") throw std::runtime_error("host failed");
    }
};

// The indexing hands its points to the triangulation unwritten: a triangulation
// that ends before changing them still leaves the point file the indexing alone
// writes, and no file open.
TEST_F(ControlTest, TriangulationEndingEarlyLeavesThePointsAsIndexed) {
    const std::vector<std::string> triangle = {"\"A\",0,0,1,1,P,0,0", "\"A\",10,0,1,2,P,0,0",
                                               "\"B\",5,8,1,3,S,0,0", "\"B\",6,9,1,4,S,0,0"};
    // Both points have y = 0, so the data has no extent in that direction.
    const std::vector<std::string> inLine = {"\"A\",0,0,1,1,P,0,0", "\"A\",10,0,1,2,P,0,0"};
    FailingEvents failing;
    // A case arranges its own obstacle just before the call. A folder under the triangle file's
    // name stops that file from being created. The lines are held by reference, so the two lists
    // above must outlive the table.
    struct Case {
        const char* how;
        const std::vector<std::string>& lines;
        std::function<void(const std::string& model)> arrange;
        FailureCode code;
    } cases[] = {
        {"the host fails between the two", triangle, [&](const std::string&) { control.Advise(&failing); },
         kTriangulationMemory},
        {"the triangle file cannot be made", triangle,
         [&](const std::string& model) { std::filesystem::create_directory(PathOf(model + ".TRI")); },
         kTriangulationFilesFailed},
        {"the points lie on a line", inLine, [](const std::string&) {}, kDegenerateExtents},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string model = "S" + std::to_string(i), indexed = "R" + std::to_string(i);
        // The model R is only indexed and provides the expected bytes; the model S gets the same
        // lines and goes through the whole control.
        ASSERT_TRUE(Index(WriteDump(indexed + ".SRT", c.lines))) << c.how;
        WriteDump(model + ".SRT", c.lines);
        c.arrange(model);
        messages.clear();
        Variant mode(int32_t{1});
        EXPECT_EQ(control.BatchTriangulate(PathOf(model + ".SRT"), mode), 0) << c.how;
        // Puts the recording sink back: the failing one would break the later cases, and it is a
        // local that is destroyed before the fixture's control.
        control.Advise(&events);
        EXPECT_EQ(messages.back(), FailureText(c.code)) << c.how;
        EXPECT_EQ(tessel_test::ReadBytes(PathOf(model + ".BXY")),
                  tessel_test::ReadBytes(PathOf(indexed + ".BXY")))
            << c.how;
        EXPECT_FALSE(Model().bxy.IsOpen()) << c.how;
    }
}

// While it lives, no file of the process grows beyond `bytes`, as on a disk that
// is full: writes beyond fail, without the signal that would end the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // The signal is ignored before the limit drops, since its default action ends the process.
        // With it ignored, a write beyond the limit just returns an error.
        signalBefore_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered; lowering the hard one could not be undone by an ordinary
        // process.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // A copy would restore the limit and the signal handler a second time, perhaps in the middle
    // of another object's life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Undoes the steps in reverse: the limit is lifted while the signal is still ignored, so no
    // write can meet the low limit with the old handler in place.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signalBefore_);
    }

private:
    rlimit saved_{};
    void (*signalBefore_)(int) = SIG_DFL;
};

// A point file that cannot take its records fails the indexing, which writes it,
// as an unreadable dump: the triangulation does not start, and what the indexing
// wrote is left as it is.
TEST_F(ControlTest, APointFileWithoutRoomFailsTheIndexing) {
    std::vector<std::string> lines;
    // Ten rows of twenty points, shifted in y by 0, 0.1 or 0.2 in turn: i = 46 gives x = 6 and y =
    // 2 + 0.1 = 2.1.
    for (int i = 0; i < 200; ++i)
        lines.push_back("\"A\"," + std::to_string(i % 20) + "," + std::to_string(i / 20 + (i % 3) * 0.1) +
                        ",1," + std::to_string(i + 1) + ",P,0,0");
    // At 56 bytes a record the limit falls inside the 147th point, as 146 points take 8,176 bytes,
    // so the file ends in the middle of a record.
    constexpr rlim_t kRoom = 8192; // the points take 11,200 bytes
    const struct {
        const char* how;
        bool full; // the disk fills at kRoom bytes, else the point file is a device that takes nothing
    } cases[] = {{"the disk fills", true}, {"a device that takes nothing", false}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string model = "FULL" + std::to_string(i);
        const std::string dump = WriteDump(model + ".SRT", lines);
        // The link stands where the point file will be made, so opening it succeeds and the
        // failure comes only when data is written.
        if (!cases[i].full) std::filesystem::create_symlink("/dev/full", PathOf(model + ".BXY"));
        messages.clear();
        Variant mode(int32_t{1});
        if (cases[i].full) {
            // Lives just for this block, because the limit holds for whatever file the process
            // writes, not only the model's.
            FileSizeLimit full(kRoom);
            EXPECT_EQ(control.BatchTriangulate(dump, mode), 0) << cases[i].how;
            EXPECT_EQ(std::filesystem::file_size(PathOf(model + ".BXY")), kRoom) << cases[i].how;
        } else {
            EXPECT_EQ(control.BatchTriangulate(dump, mode), 0) << cases[i].how;
        }
        ASSERT_FALSE(messages.empty()) << cases[i].how;
        EXPECT_EQ(messages.back(), FailureText(kDumpUnreadable)) << cases[i].how;
        // The report file has been created but holds nothing, and the missing triangle and frame
        // files show that the triangulation did not start.
        EXPECT_EQ(std::filesystem::file_size(PathOf(model + ".RPT")), 0u) << cases[i].how;
        EXPECT_FALSE(std::filesystem::exists(PathOf(model + ".TRI"))) << cases[i].how;
        EXPECT_FALSE(std::filesystem::exists(PathOf(model + ".FRA"))) << cases[i].how;
        EXPECT_FALSE(Model().bxy.IsOpen()) << cases[i].how;
    }
}

TEST_F(ControlTest, SilentModeFiresNoProgress) {
    // The last field is no number, so the call fails during indexing, a step that mode 1 would
    // have announced.
    std::string dump = WriteDump("S.SRT", {"\"A\",1,1,1,1,S,0,x"});
    Variant mode(int32_t{2});
    EXPECT_EQ(control.BatchTriangulate(dump, mode), 0);
    EXPECT_TRUE(events.progress.empty());
}

TEST_F(ControlTest, BatchTriangulateIndexesBesideTheGivenFile) {
    // The dot in the folder name is the trap: the extension must be cut from the file name, not at
    // the first dot of the path, which would leave "site" as the model.
    std::filesystem::create_directories(folder / "site.v2");
    std::string dump = WriteDump("site.v2/surface1.srt", {"\"A\",1,1,1,1,S,0,0"});
    tessel_test::WriteBytes(PathOf("site.BXY"), "untouched");
    Variant mode(int32_t{1});
    // The path names a triangle file in capitals while the dump is in small letters. The dump is
    // found all the same, and the model files take the spelling of the given path.
    control.BatchTriangulate(PathOf("site.v2/SURFACE1.TRI"), mode);
    EXPECT_EQ(events.progress.front(), "Indexing Points...");
    // One point record is 56 bytes, so exactly the dump's single point was written.
    EXPECT_EQ(tessel_test::ReadBytes(PathOf("site.v2/SURFACE1.BXY")).size(), 56u);
    EXPECT_EQ(tessel_test::ReadBytes(PathOf("site.BXY")), "untouched");
}

TEST_F(ControlTest, OverLongPathsAreRefusedNotCut) {
    std::string longName = std::string(300, 'n');
    // The folder part is filled up to 250 characters and the file name adds about 25, so the path
    // is too long although none of its single names is.
    std::string path =
        PathOf(longName.substr(0, 250 - PathOf("").size()) + "/" + std::string(20, 'm') + ".SRT");
    ASSERT_GT(path.size(), 255u);
    Variant mode(int32_t{1});
    Variant info("before");
    // Each method refuses with its own failure value, 0 or -999, and the message carries the whole
    // path, not a shortened one. The caller's info stays untouched.
    EXPECT_EQ(control.BatchTriangulate(path, mode), 0);
    EXPECT_EQ(control.GetTriangleInfo(path, "ZEXTENTS", info), 0);
    EXPECT_EQ(control.doCalcVolToDatum2(path, 1.0), -999.0);
    ASSERT_EQ(messages.size(), 3u);
    for (const auto& m : messages) EXPECT_EQ(m, "#The path is empty or longer than 255 characters: " + path);
    EXPECT_TRUE(events.progress.empty());
    EXPECT_EQ(info.AsString(), "before");
}

TEST_F(ControlTest, TriangleInfoOfAModelWithoutTriangles) {
    ASSERT_TRUE(tessel_test::TesselTest::Index(WriteDump("S.SRT", {"\"A\",1,1,1,1,S,0,0"})));
    Variant info("before");
    Model().host = nullptr;
    EXPECT_EQ(control.GetTriangleInfo(PathOf("S.TRI"), "ZEXTENTS", info), 0);
    EXPECT_EQ(messages, std::vector<std::string>{FailureText(kModelNotOpened)}) << "no .TRI or .FRA yet";
    // Empty files can be opened, so the same call now returns 0 without a message: a model with no
    // triangles is no error, just nothing to report.
    tessel_test::WriteBytes(PathOf("S.TRI"), "");
    tessel_test::WriteBytes(PathOf("S.FRA"), "");
    messages.clear();
    EXPECT_EQ(control.GetTriangleInfo(PathOf("S.TRI"), "ZEXTENTS", info), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(info.AsString(), "before");
}

} // namespace
