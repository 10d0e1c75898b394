// What leaves the setting-out list: the export dialog's filter and grid file,
// the controller transfer through the data-transfer engine, the handhelds' files.
#include "tools/setout/SetoutTransfer.h"
#include "SetoutFixture.h"
#include "core/VnError.h"
#include "exchange/TrimLink.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "testsupport/FileSizeLimit.h"
#include "tools/setout/SetoutCommands.h"
#include "tools/setout/frmSetoutOrder.h"

using namespace vn::setout;

namespace {

// One point as the link received it. The fields follow the braces in AddPoint below, so reordering
// them here would silently swap coordinates there.
struct SentPoint {
    std::string name, code;
    double n, e, h;
};

// Stands in for the controller engine and records only points. The road and surface overrides
// exist because the interface demands them; they return 0 or do nothing, so a test that needs them
// must extend this class first.
class RecordingTrimLink final : public TrimLink {
public:
    // Keeps a reference to the test's vector, because the factory hands each link over as a
    // unique_ptr and the test can't read a link it no longer owns. The vector must outlive every
    // link.
    RecordingTrimLink(std::vector<SentPoint>& sent, std::int32_t connect) : sent_(sent), connect_(connect) {}
    std::int32_t Connect(std::int64_t, TrimLinkKind kind, const std::string&, const std::string& application,
                         std::int32_t) override {
        EXPECT_EQ(kind, TrimLinkKind::Points);
        EXPECT_EQ(application, "Varnel5");
        return connect_;
    }
    double GetDefaultRadius() override { return 0; }
    std::int32_t GetFile(std::string&) override { return 0; }
    std::int32_t BeginPoints() override { return 1; }
    // Northing arrives before easting, and the code comes last. The record moves the code up
    // beside the name but keeps the n, e, h order.
    void AddPoint(const std::string& name, double n, double e, double h, const std::string& code) override {
        sent_.push_back({name, code, n, e, h});
    }
    void EndPoints() override {}
    void ClosePoints() override {}
    std::int32_t BeginRoad(bool, const std::string&, double, double, double, double) override { return 0; }
    std::int32_t AddStraight(double, double) override { return 0; }
    std::int32_t AddArc(double, double, double, bool) override { return 0; }
    std::int32_t AddTransition(double, double, double, double, bool) override { return 0; }
    std::int32_t AddVerticalPoint(double, double) override { return 0; }
    std::int32_t AddVerticalCurve(double, double, double) override { return 0; }
    void AddSectionPoint(double, double, const std::string&) override {}
    std::int32_t EndRoad() override { return 0; }
    void CloseRoad() override {}
    std::int32_t BeginSurface(const std::string&, double, double, double, double, std::int32_t) override {
        return 0;
    }
    void AddTriangle(const TrimLinkCorner&, const TrimLinkCorner&, const TrimLinkCorner&) override {}
    std::int32_t EndSurface() override { return 0; }
    void CloseSurface() override {}
    void GetVersion(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) override {}

private:
    std::vector<SentPoint>& sent_;
    std::int32_t connect_;
};

} // namespace

// Entries are split at "|", and each holds extension, export mode and description between tabs. An
// empty setting gives the three built-in types without "All Files"; a user's list gets "All Files"
// at its end. An empty entry ends the list, so in the third case the gsi type after "||" is
// dropped.
TEST(SetoutTransferTest, ExportFilterFromTheUsersTypes) {
    struct Case {
        const char* fileTypes;
        const char* filter;
    };
    const Case cases[] = {
        {"", "Nikon 400|*.400|Nikon 500/700|*.xyz|Geodi Area|*.are"},
        {"csv\t-120\tComma file|gsi\t-130\tLeica GSI",
         "Comma file (*.csv)|*.csv|Leica GSI (*.gsi)|*.gsi|All Files (*.*)|*.*"},
        {"csv\t-120\tComma file||gsi\t-130\tLeica GSI", "Comma file (*.csv)|*.csv|All Files (*.*)|*.*"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExportFilter(c.fileTypes), c.filter) << c.fileTypes;
}

// The type chosen in the export dialog gives a bare name its extension; a
// name with one keeps it, and "All Files" adds none.
TEST(SetoutTransferTest, ABareNameTakesTheChosenTypesExtension) {
    struct Case {
        const char* path;
        int filterIndex;
        const char* written;
    };
    // The filter index counts description and pattern pairs from 1: in the built-in filter 2 is
    // "*.xyz", and in the user's filter 3 is "All Files". Index 9 lies past the end and adds
    // nothing, an empty path stays empty, and the dot in the folder "a.b" doesn't count as an
    // extension.
    const std::string nikon = ExportFilter("");
    const std::string users = ExportFilter("csv\t-120\tComma file|gsi\t-130\tLeica GSI");
    const Case cases[] = {
        {"/jobs/Day", 1, "/jobs/Day.400"},
        {"/jobs/Day", 2, "/jobs/Day.xyz"},
        {"/jobs/Day", 3, "/jobs/Day.are"},
        {"/jobs/Day.400", 2, "/jobs/Day.400"},
        {"/jobs/a.b/Day", 2, "/jobs/a.b/Day.xyz"},
        {"", 2, ""},
        {"/jobs/Day", 9, "/jobs/Day"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithChosenTypeExtension(c.path, nikon, c.filterIndex), c.written)
            << c.path << " " << c.filterIndex;
    EXPECT_EQ(WithChosenTypeExtension("/jobs/Day", users, 2), "/jobs/Day.gsi");
    EXPECT_EQ(WithChosenTypeExtension("/jobs/Day", users, 3), "/jobs/Day") << "All Files";
}

class SetoutTransferHandlerTest : public vn::test::SetoutFixture {
protected:
    // The link factory is set through a free function and outlives the test, while the lambda
    // given to it refers to the test's locals. Clearing it here also covers a test that stops
    // early at an ASSERT.
    void TearDown() override {
        SetTrimLinkFactory(nullptr);
        SetoutFixture::TearDown();
    }
    frmSetoutOrder window;
};

TEST_F(SetoutTransferHandlerTest, CancelledExportStillLeavesAFreshGridFileOfTheList) {
    window.list.AddSurveyRow("PEG", "1", 1, 2, 3);
    // An empty answer is the cancelled file dialog.
    shell.fileAnswers.push_back("");
    window.btnDone_Click();
    vn::grid::Grid saved;
    // Loading the file into a fresh grid and comparing whole grids checks the saved copy cell for
    // cell without fixing its format here.
    saved.LoadGrid(vn::App().strWorkFolder + "/setout.grd");
    EXPECT_TRUE(saved == window.list.grid);
    ASSERT_EQ(shell.fileCalls.size(), 1u);
    EXPECT_EQ(shell.fileCalls[0].kindOrFilter, "Nikon 400|*.400|Nikon 500/700|*.xyz|Geodi Area|*.are");
}

// The export's own dialog is asked with the filter and the buttons' actions;
// the shell's plain dialog is then not asked.
TEST_F(SetoutTransferHandlerTest, TheExportDialogIsAskedWithItsButtons) {
    window.list.AddSurveyRow("PEG", "1", 1, 2, 3);
    std::string asked;
    bool handheld = false;
    window.host.exportDialog = [&](const std::string& filter, const frmSetoutOrder::ExportButtons& buttons) {
        asked = filter;
        buttons.sendToHandheld(); // "LM 80": no paired device, said so
        // Only checks that the action is set; calling it would start a controller transfer.
        handheld = static_cast<bool>(buttons.sendToLinkEngine);
        return frmSetoutOrder::ExportChoice{};
    };
    window.btnDone_Click();
    EXPECT_EQ(asked, "Nikon 400|*.400|Nikon 500/700|*.xyz|Geodi Area|*.are");
    EXPECT_TRUE(handheld);
    EXPECT_TRUE(shell.fileCalls.empty());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "Could not find any paired Devices");
}

// "&Continue" writes the chosen file through the importer control; an extension
// with no export mode, or a mode that writes nothing, writes nothing, says why
// and keeps the earlier file, and the command's word fails.
TEST_F(SetoutTransferHandlerTest, ContinueWritesTheFileOrSaysWhyNothingWasWritten) {
    window.list.AddSurveyRow("PEG", "1", 1, 2, 3);
    // Both extensions have an export mode, but -104 writes nothing for this list. That separates
    // "nul" from "zzz", which has no mode at all, and each gets its own message.
    VN5::VN5SetINI("EXPORTSettings", "FILeTypes", "are\t-100\tGeodi Area|nul\t-104\tNothing", VN5::UserLevel);
    shell.fileAnswers.push_back(folder.root() + "/Day.are");
    EXPECT_TRUE(window.btnDone_Click());
    EXPECT_EQ(Read(folder.root() + "/Day.are").substr(0, 5), "5=1\r\n");
    EXPECT_TRUE(messages.messages.empty());

    const struct {
        const char* file;
        const char* told;
    } cases[] = {
        {"Day.zzz", "No setting-out export format is set up for \".zzz\" files (the extension has no export "
                    "mode): "},
        {"Day.nul", "The export mode -104 of \".nul\" files wrote no setting-out data: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The block below closes its stream before the export runs, so "kept" is already on disk
        // when the handler decides whether to touch the file.
        const std::string path = folder.root() + "/" + c.file;
        { std::ofstream(path, std::ios::binary) << "kept"; }
        // Messages pile up over the loop, so they are emptied for the count of one below to belong
        // to this case.
        messages.messages.clear();
        shell.fileAnswers.push_back(path);
        EXPECT_FALSE(window.btnDone_Click());
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].prompt, c.told + path + " was not written");
        EXPECT_EQ(Read(path), "kept");
        // The click used up the first answer; the command word opens the dialog again and needs
        // its own.
        shell.fileAnswers.push_back(path);
        EXPECT_THROW(RunOrderWords(window, "continue"), vn::CommandRefused);
    }
}

TEST_F(SetoutTransferHandlerTest, ControllerGetsEveryPointInListOrderOrNothing) {
    std::vector<SentPoint> sent;
    SetTrimLinkFactory([&] { return std::make_unique<RecordingTrimLink>(sent, 1); });
    window.SendToLinkEngine(0); // header row alone: nothing happens
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(messages.messages.empty());
    // AddSurveyRow takes easting then northing, while the link takes northing first. With 100 and
    // 200 a swap would show: the checks below expect n 200 and e 100. The "#" in the code must
    // arrive unchanged.
    window.list.AddSurveyRow("K#1", "7", 100, 200, 3);
    window.list.AddSurveyRow("WALL", "8", 101, 201, 4);
    window.SendToLinkEngine(0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "7");
    EXPECT_EQ(sent[0].code, "K#1");
    EXPECT_EQ(sent[0].n, 200);
    EXPECT_EQ(sent[0].e, 100);
    EXPECT_EQ(sent[1].h, 4);

    SetTrimLinkFactory(nullptr); // absent engine: said plainly
    window.SendToLinkEngine(0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find("not installed"), std::string::npos);
}

TEST_F(SetoutTransferHandlerTest, HandheldFilesForOnePairedDeviceAndAMessageForNone) {
    window.list.AddSurveyRow("PEG", "1", 1, 2, 3);
    window.SendToLM80(0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "Could not find any paired Devices");

    cadengine::Document drawing;
    // Gives the drawing something to write to the .dxf that goes out beside the list.
    auto line = std::make_unique<cadengine::LineEntity>();
    line->end = {5, 5, 0};
    drawing.Add(std::move(line));
    window.host.drawing = [&]() -> const cadengine::Document* { return &drawing; };
    // The test doesn't create this folder, so the send has to make it before writing.
    const std::string device = folder.root() + "/sync/LM80 one";
    VN5::VN5SetINI("LM80", "Partners", "LM80 one=" + device, VN5::UserLevel);
    // The project's file name without its extension names both files on the device: Site.VN5 gives
    // Site.txt and Site.dxf.
    vn::App().strProjectFile = folder.root() + "/Site.VN5";
    window.SendToLM80(0);
    EXPECT_EQ(Read(device + "/Site.txt"), "Feature ,ID,E,N,Z,Code\r\nPEG,1,1.000,2.000,3.000,PEG\r\n");
    EXPECT_TRUE(std::filesystem::exists(device + "/Site.dxf"));

    // A full disk: the device's earlier list stays whole and the user is told why.
    window.list.AddSurveyRow("PEG", "2", 4, 5, 6);
    {
        // The heading line alone takes 24 bytes, so a limit of 20 stops the write before a single
        // point is out. The inner scope lifts the limit again before the checks.
        vn::test::FileSizeLimit full(20);
        window.SendToLM80(0);
    }
    EXPECT_EQ(Read(device + "/Site.txt"), "Feature ,ID,E,N,Z,Code\r\nPEG,1,1.000,2.000,3.000,PEG\r\n");
    // The last message is read because the one about missing devices, from the start of the test,
    // is still in the list.
    EXPECT_EQ(messages.messages.back().prompt,
              "Cannot write " + device + "/Site.txt: " + vn::test::FileTooLargeText());
    {
        vn::test::FileSizeLimit full(20); // as the command's word, the refusal fails the command
        EXPECT_THROW(RunOrderWords(window, "lm80"), vn::CommandRefused);
    }
    EXPECT_EQ(Read(device + "/Site.txt"), "Feature ,ID,E,N,Z,Code\r\nPEG,1,1.000,2.000,3.000,PEG\r\n");
    // The application object is shared between tests and the fixture's TearDown resets only the
    // shell pointer, so the project name is cleared here.
    vn::App().strProjectFile.clear();
}

// An entry needs a name and an "=": "bad entry" lacks the sign and "=x" the name, so two of four
// remain, in their order. An absolute folder is kept as written; "rel/b" is joined to the
// documents folder passed as the second argument.
TEST(SetoutTransferTest, PairedDevicesFromTheSettingsList) {
    const std::vector<PairedDevice> devices =
        PairedDevices("A=/abs/a|bad entry|B=rel/b|=x", "/home/u/Documents");
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].folder, "/abs/a");
    EXPECT_EQ(devices[1].name, "B");
    EXPECT_EQ(devices[1].folder, "/home/u/Documents/rel/b");
}
