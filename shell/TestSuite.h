#pragma once
// The regression test suite of the import road and the grid baseline compare.
//
// "runtestsuite [list]": every reference project named in the list (by
// default "TestSuite.txt" in the program folder; lines "archive path,1,1": test coordinates, test attributes;
// ";" comments; "#" lines copied to the log) is unpacked, its raw files imported again through the project's
// own import, and the resulting coordinates and attributes compared with those stored in the reference
// project. The log is
// "<data root>/TestSuite/TestLog.txt", rewritten each run; a point off by more
// than the tolerance in X, Y or Z is logged "<id>: <axes> Failure".
//
// "savecompare" saves the raw and feature grids as "RAWbase.GRD" and
// "FEATbase.GRD" in the work folder; "docompare" compares the grids with them
// (the feature grid's "Handle" column aside: handles change from run to run).
#include <ostream>
#include <string>

#include "core/CommandKeywordTable.h"

class frmGrids;
class ProjectFiles;

namespace vn::shell {

class TestSuite {
public:
    TestSuite(frmGrids& grids, ProjectFiles& project) : grids_(grids), project_(project) {}

    // Runs the list; the path of the log written. A list that cannot be read,
    // names no project, or a listed project that is missing or could not be
    // tested refuses the command (vn::CommandRefused) after the run.
    std::string RunTestSuite(const std::string& listPath);
    void TestSuite_LoadData(const std::string& archive, std::ostream& log);
    void TestSuite_TestCoords(const std::string& archive, double tolerance, std::ostream& log);
    static void TestSuite_TestStringCoordinate(const std::string& id, const std::string& current,
                                               const std::string& reference, double tolerance,
                                               std::ostream& log);
    void TestSuite_Attributes(const std::string& archive, std::ostream& log);

    void SaveCompaisonGrids();
    // True when the grids match the baseline; the differences in report.
    bool CompareGrids(std::string& report);

private:
    // The unpacked reference project's file of that name (any case).
    std::string referenceFile(const std::string& archive, const std::string& name) const;
    frmGrids& grids_;
    ProjectFiles& project_;
};

// "runtestsuite", "savecompare" and "docompare".
void RegisterTestSuiteCommands(vn::CommandKeywordTable& table, frmGrids& grids, ProjectFiles& project);

} // namespace vn::shell
