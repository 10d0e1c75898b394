/*
 * Imports reference projects again and logs where the results differ from the stored ones; apart
 * from that, it compares the current grids with a saved baseline. RunTestSuite reads the list line
 * by line, calls TestSuite_LoadData for a project and then the tests its line asks for. The load
 * must come first: it unpacks the folder that referenceFile searches and runs the import whose
 * grids the tests read. Projects that could not be tested are collected and refused together at
 * the end, once the log is closed.
 */
#include "TestSuite.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "ProjectFiles.h"
#include "ReservedCommands.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProjectArchive.h"
#include "core/ProjectFileNames.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/SharedUtils.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

namespace vn::shell {

namespace fs = std::filesystem;

namespace {

constexpr double kCoordinateTolerance = 0.001;
constexpr const char* kLineEnd = "\r\n";
// Differences within this of the tolerance count as equal to it (the texts
// hold millimetres; their binary values differ by less than this).
constexpr double kRoundOff = 1e-9;

std::string Now() {
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", std::localtime(&now));
    return text;
}

// A test step shows its own failure and returns false; the run goes on.
template <class Body> bool Step(const char* name, Body&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& failure) {
        // A VnError carries its own number; other exceptions are shown as error 5.
        const long number =
            dynamic_cast<const VnError*>(&failure) ? static_cast<const VnError&>(failure).number() : 5;
        VN5::ShowMessage("Error " + std::to_string(number) + " (" + failure.what() + ") in procedure " +
                         name + " of Module VN5");
        return false;
    }
}

// Also strips "\r": the list is opened in binary mode, so std::getline leaves it at the end of a
// line that ends in "\r\n".
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Text that does not parse as a number counts as 0, in the current and the reference coordinates
// alike.
double Field(const std::string& text, int n) {
    return vb::ParseNumber(Qivutils::GetField(n, text, ",")).value_or(0);
}

// The grid file loaded, or an empty grid when it is missing.
vn::grid::Grid Loaded(const std::string& path) {
    vn::grid::Grid grid;
    if (!path.empty() && fs::exists(path)) grid.LoadGrid(path);
    return grid;
}

// Looks for the exact header text in row 0 and takes the first match. The -1 for a missing header
// can go straight to CompareRows as skipCol, where it skips no column.
int HeaderColumn(const vn::grid::Grid& grid, const std::string& header) {
    for (int col = 0; col < grid.Cols(); ++col)
        if (grid.Rows() > 0 && grid.TextView(0, col) == header) return col;
    return -1;
}

// One line per row that differs: the last differing column of the row.
void CompareRows(const char* name, const vn::grid::Grid& base, const vn::grid::Grid& now, int skipCol,
                 std::string& report) {
    if (base.Rows() != now.Rows()) report = std::string(name) + " Row Count Different";
    if (base.Cols() != now.Cols()) report = std::string(name) + " Col Count Different";
    // Only the rows and columns both grids have can be compared; row 0 holds the headers and is
    // left out.
    const int rows = std::min(base.Rows(), now.Rows()), cols = std::min(base.Cols(), now.Cols());
    for (int row = 1; row < rows; ++row) {
        int last = -1;
        for (int col = 0; col < cols; ++col)
            if (col != skipCol && base.TextView(row, col) != now.TextView(row, col)) last = col;
        if (last < 0) continue;
        // The baseline text stands left of "<>" and the current text right of it. If columns 2 and
        // 5 of a row differ, only column 5 is written, under its header in the current grid.
        report += std::string(name) + " " + std::to_string(row) + " " + now.TextMatrix(0, last) + "(" +
                  base.TextMatrix(row, last) + "<>" + now.TextMatrix(row, last) + ")" + kLineEnd;
    }
}

} // namespace

std::string TestSuite::RunTestSuite(const std::string& listPath) {
    AppGlobals& app = App();
    app.bTestSuite = true;
    // The destructor clears the flag on every way out, including the exceptions thrown further
    // down.
    struct ClearFlag {
        ~ClearFlag() { App().bTestSuite = false; }
    } clearFlag;
    const std::string folder = app.strMyData + "/TestSuite";
    // The folder must exist before the log is opened, since std::ofstream creates files but not
    // folders.
    fs::create_directories(folder);
    const std::string logPath = folder + "/TestLog.txt";
    // Checked before the log is opened for truncation, so a list that cannot be read leaves the
    // log of the previous run in place.
    const std::string unreadable = vn::files::WhyUnreadable(listPath);
    if (!unreadable.empty()) RefuseInput("The test list " + listPath + " cannot be used: " + unreadable);
    std::ifstream list(listPath, std::ios::binary);
    // Binary mode keeps kLineEnd as written; text mode on Windows would turn its "\n" into "\r\n"
    // and give "\r\r\n".
    std::ofstream log(logPath, std::ios::binary | std::ios::trunc);
    log << "Test Suite Started at " << Now() << kLineEnd;
    int tested = 0;
    std::vector<std::string> failed;
    for (std::string line; std::getline(list, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '#') {
            log << line << kLineEnd;
            continue;
        }
        const std::string archive = Trim(Qivutils::GetField(0, line, ","));
        // Counted before the archive is looked at, so the summary's "of" figure includes projects
        // that are missing or fail to load.
        ++tested;
        if (!Qivutils::FileHasData(archive)) {
            log << archive << ": missing or empty" << kLineEnd;
            failed.push_back(archive + " (missing or empty)");
            continue;
        }
        // A reference that cannot be unpacked or read is the user's file: the
        // reason goes to the log and the summary, not to an error box.
        std::string unloadable;
        try {
            TestSuite_LoadData(archive, log);
        } catch (const std::exception& failure) {
            unloadable = failure.what();
        }
        if (!unloadable.empty()) {
            log << archive << ": " << unloadable << kLineEnd;
            failed.push_back(archive + " (" + unloadable + ")");
            continue;
        }
        // Passed means that the steps ran without an exception. Differences the tests find go to
        // the log only and do not put the project among the failed ones. A line "a,1,0" runs the
        // coordinate test alone, and a coordinate step that throws keeps the attribute test from
        // running.
        bool passed = true;
        if (passed && Trim(Qivutils::GetField(1, line, ",")) == "1")
            passed = Step("TestSuite_TestCoords",
                          [&] { TestSuite_TestCoords(archive, kCoordinateTolerance, log); });
        if (passed && Trim(Qivutils::GetField(2, line, ",")) == "1")
            passed = Step("TestSuite_Attributes", [&] { TestSuite_Attributes(archive, log); });
        if (!passed) failed.push_back(archive);
    }
    log << "Test Suite Ended at " << Now() << kLineEnd;
    // Closing writes out the buffered text, so the viewer opened next finds the whole log.
    log.close();
    // Run as a step so that a viewer that fails to start shows its message and the summary below
    // is still reached.
    Step("RunTestSuite", [&] { VN5::myNotepad(logPath); });
    // A run that tested nothing, or could not test a listed project, is no pass.
    if (tested == 0)
        RefuseInput("The test list " + listPath + " names no reference project: nothing was tested");
    if (!failed.empty()) {
        std::string names;
        for (const std::string& name : failed) names += "\r\n" + name;
        RefuseInput(std::to_string(failed.size()) + " of " + std::to_string(tested) +
                    " reference projects could not be tested (log " + logPath + "):" + names);
    }
    return logPath;
}

// A new project, the reference unpacked beside it, its library and tolerance
// file made the project's, and its raw files imported again in folder order.
void TestSuite::TestSuite_LoadData(const std::string& archive, std::ostream& log) {
    project_.NewSurvey();
    const std::string folder = App().strWorkFolder + "/" + Qivutils::GetFileTitle(archive);
    VN5::RestoreFolder(archive, folder);
    // The project's paths are held by pointer, and a file is copied over only when the reference
    // has it and the project has a path for it.
    for (const auto& [name, copy] : {std::pair{vn::project::kLibraryCopyFile, &App().strLocalLib},
                                     std::pair{vn::project::kToleranceCopyFile, &App().strLocalTol}}) {
        const std::string reference = referenceFile(archive, name);
        if (!reference.empty() && !copy->empty())
            fs::copy_file(reference, *copy, fs::copy_options::overwrite_existing);
    }
    // Copying the file does not change the library grid already in memory, so that is replaced
    // from the reference as well.
    if (const std::string lib = referenceFile(archive, vn::project::kLibraryCopyFile); !lib.empty())
        grids_.Library().gridLib = ReadLibraryFile(lib);
    std::vector<fs::path> raw;
    const std::string rawFolder = referenceFile(archive, vn::project::kImportCopiesFolder);
    if (!rawFolder.empty())
        for (const auto& entry : fs::directory_iterator(rawFolder)) raw.push_back(entry.path());
    // Directory iteration has no set order, so the paths are sorted to import in the same order
    // each time. The order is by text: "10.raw" comes before "2.raw".
    std::sort(raw.begin(), raw.end());
    for (const fs::path& file : raw) project_.ImportSurvey(file.string());
    // Written only after the last import; when the load throws, RunTestSuite logs the reason
    // instead.
    log << kLineEnd << kLineEnd << std::string(62, '=') << kLineEnd << "Datafile " << archive << " loaded"
        << kLineEnd;
}

void TestSuite::TestSuite_TestCoords(const std::string& archive, double tolerance, std::ostream& log) {
    const vn::grid::Grid reference = Loaded(referenceFile(archive, vn::project::kRawGridFile));
    const vn::grid::Grid& current = grids_.gridRAW.VSFlexgrid();
    // Columns are found by key in each grid separately, so they may stand at different positions
    // in the two.
    const int refId = reference.Columns().Index("5"), refXyz = reference.Columns().Index("373839");
    const int id = current.Columns().Index("5"), xyz = current.Columns().Index("373839");
    if (refId < 0 || refXyz < 0 || id < 0 || xyz < 0) return;
    log << "Testing Coordinates" << kLineEnd;
    for (int row = 1; row < current.Rows(); ++row) {
        const std::string point(current.TextView(row, id)), here(current.TextView(row, xyz));
        if (point.empty() || here.empty()) continue;
        // The search starts below the header and stops at the first row with the same id, so
        // repeated ids in the current grid are all measured against that one reference row.
        // Reaching Rows() means there is no match.
        int match = 1;
        while (match < reference.Rows() && reference.TextView(match, refId) != point) ++match;
        if (match >= reference.Rows()) {
            // A reference row that is found but holds no coordinates is passed over without a log
            // line.
            log << "Couldn't find match for point " << point << kLineEnd;
        } else if (!reference.TextView(match, refXyz).empty()) {
            TestSuite_TestStringCoordinate(point, here, reference.TextMatrix(match, refXyz), tolerance, log);
        }
    }
    log << "End of Coordinates Testing" << kLineEnd;
}

void TestSuite::TestSuite_TestStringCoordinate(const std::string& id, const std::string& current,
                                               const std::string& reference, double tolerance,
                                               std::ostream& log) {
    std::string axes;
    // With a tolerance of 0.001, a difference of 0.001 passes even if its binary value comes out
    // slightly larger, because the excess stays below kRoundOff. Current "10.000,20.003,5.000"
    // against "10.000,20.000,5.001" gives axes "Y": 0.003 is over the tolerance, and Z is just at
    // it.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(Field(current, i) - Field(reference, i)) - tolerance > kRoundOff) axes += "XYZ"[i];
    if (!axes.empty()) log << id << ": " << axes << " Failure" << kLineEnd;
}

void TestSuite::TestSuite_Attributes(const std::string& archive, std::ostream& log) {
    const vn::grid::Grid reference = Loaded(referenceFile(archive, vn::project::kFeatureGridFile));
    const vn::grid::Grid& current = grids_.gridFeat.VSFlexgrid();
    // Here the columns are found by header text, not by key as in the coordinate test. If one of
    // the four is missing, the test ends before its heading is logged.
    const int refId = HeaderColumn(reference, "ID"), refAttr = HeaderColumn(reference, "Attribute");
    const int id = HeaderColumn(current, "ID"), attr = HeaderColumn(current, "Attribute");
    if (refId < 0 || refAttr < 0 || id < 0 || attr < 0) return;
    log << kLineEnd << kLineEnd << "Attribute Testing" << kLineEnd;
    for (int row = 1; row < current.Rows(); ++row) {
        // Rows without an attribute in the current grid are not looked up in the reference.
        if (current.TextView(row, attr).empty()) continue;
        int match = 1;
        while (match < reference.Rows() && reference.TextView(match, refId) != current.TextView(row, id))
            ++match;
        // Attributes are compared as exact text, with no tolerance, against the first reference
        // row with the same id.
        if (match >= reference.Rows())
            log << "Could not find Attributes for " << current.TextView(row, id) << kLineEnd;
        else if (reference.TextView(match, refAttr) != current.TextView(row, attr))
            log << "Pt " << current.TextView(row, id) << ": Attributes Different" << kLineEnd;
    }
    log << "End of Attribute Testing" << kLineEnd;
}

std::string TestSuite::referenceFile(const std::string& archive, const std::string& name) const {
    // Must be the same path that TestSuite_LoadData unpacks into. Only the top level of that
    // folder is searched.
    const fs::path folder = fs::path(App().strWorkFolder) / Qivutils::GetFileTitle(archive);
    // With the error code, a folder that does not exist gives an empty result, which callers treat
    // like a missing file.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (vb::EqualsNoCase(entry.path().filename().string(), name)) return entry.path().string();
    return {};
}

// CompareGrids reads these two names from the same folder, so a change to either name has to be
// made in both methods.
void TestSuite::SaveCompaisonGrids() {
    grids_.gridRAW.VSFlexgrid().SaveGrid(App().strWorkFolder + "/RAWbase.GRD");
    grids_.gridFeat.VSFlexgrid().SaveGrid(App().strWorkFolder + "/FEATbase.GRD");
    VN5::ShowMessage("Saved");
}

bool TestSuite::CompareGrids(std::string& report) {
    report.clear();
    const std::string raw = App().strWorkFolder + "/RAWbase.GRD",
                      feat = App().strWorkFolder + "/FEATbase.GRD";
    // A missing baseline file returns false without a message. False with an empty report
    // therefore means that a file is missing, not that the grids differ.
    if (!fs::exists(raw)) return false;
    CompareRows("RAW", Loaded(raw), grids_.gridRAW.VSFlexgrid(), -1, report);
    if (!fs::exists(feat)) return false;
    const vn::grid::Grid& current = grids_.gridFeat.VSFlexgrid();
    // The column's position is taken from the current grid and skipped at that same position in
    // the baseline.
    CompareRows("FEAT", Loaded(feat), current, HeaderColumn(current, "Handle"), report);
    VN5::ShowMessage(report.empty() ? "passed!" : report);
    return report.empty();
}

void RegisterTestSuiteCommands(vn::CommandKeywordTable& table, frmGrids& grids, ProjectFiles& project) {
    // Each handler holds a share of the suite, which keeps it alive after this function returns.
    // The suite holds grids and project by reference, so both must outlive the handlers.
    auto suite = std::make_shared<TestSuite>(grids, project);
    table.Register("runtestsuite", [suite](const std::string& list) {
        const std::string path = Qivutils::PathArgument(list);
        suite->RunTestSuite(path.empty() ? App().strAppPath + "/TestSuite.txt" : path);
    });
    table.Register("savecompare", [suite](const std::string&) { suite->SaveCompaisonGrids(); });
    table.Register("docompare", [suite](const std::string&) {
        // The text is dropped here because CompareGrids shows the outcome itself.
        std::string report;
        suite->CompareGrids(report);
    });
}

} // namespace vn::shell
