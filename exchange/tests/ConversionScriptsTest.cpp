// Conversion scripts: where the script is found, the interpreter started with
// an argument list (no shell sees the paths), the clear messages when the
// interpreter or the script is missing, and an import through a script row of
// the file-type table.
#include "exchange/ConversionScripts.h"
#include "ImportFixture.h"
#include "exchange/frmExports.h"
#include "exchange/frmImport.h"
#include "testsupport/TempFolder.h"

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class ConversionScriptsTest : public vn::test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        program = folder.root() + "/program";
        vn::App().strAppPath = program;
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (folder.root() + "/nothing").c_str(), 1); // no php on the PATH
    }
    void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }
    // An interpreter that writes its arguments, one a line, to the output (the
    // fourth argument), or copies the input there when `copies`.
    void InstallInterpreter(bool copies) {
        const std::string body = copies ? "/bin/cp \"$3\" \"$4\"\n" : "printf '%s\\n' \"$@\" > \"$4\"\n";
        vn::test::WriteFile(program + "/php/php", "#!/bin/sh\n" + body);
        fs::permissions(program + "/php/php", fs::perms::owner_all);
    }
    std::string Script(const std::string& where, const std::string& name) {
        const std::string path =
            (where == "data" ? vn::App().strMyData + "/scripts/" : program + "/php/scripts/") + name;
        vn::test::WriteFile(path, "<?php ?>");
        return path;
    }

    std::string program, oldPath;
};

TEST_F(ConversionScriptsTest, TheDataRootsScriptWinsOverTheProgramsOwn) {
    EXPECT_EQ(VN5::FindConversionScript(program, vn::App().strMyData, "conv.php"), "");
    const std::string own = Script("program", "conv.php");
    EXPECT_EQ(VN5::FindConversionScript(program, vn::App().strMyData, "conv.php"), own);
    const std::string users = Script("data", "conv.php");
    EXPECT_EQ(VN5::FindConversionScript(program, vn::App().strMyData, "conv.php"), users);
}

TEST_F(ConversionScriptsTest, MissingInterpreterOrScriptIsToldAndNothingRuns) {
    VN5::RunPHPScript("/in.raw", folder.root() + "/out.job", "conv.php");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt.rfind("Could not find PHP executable.", 0), 0u);
    EXPECT_NE(messages.messages[0].prompt.find("php-cli"), std::string::npos);
    InstallInterpreter(false);
    VN5::RunPHPScript("/in.raw", folder.root() + "/out.job", "conv.php");
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].prompt.rfind("Could not find conv.php script", 0), 0u);
    EXPECT_FALSE(fs::exists(folder.root() + "/out.job"));
}

TEST_F(ConversionScriptsTest, PathsReachTheInterpreterAsArgumentsUntouched) {
    InstallInterpreter(false);
    const std::string script = Script("data", "conv.php");
    const std::string input = folder.root() + "/a b; echo $(id) `x`.raw";
    const std::string output = folder.root() + "/out 'q'.job";
    VN5::RunPHPScript(input, output, "conv.php");
    EXPECT_EQ(vn::test::ReadFile(output), program + "/php/Orlith_FileConversionTools.php\n" + script + "\n" +
                                              input + "\n" + output + "\n");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ConversionScriptsTest, AScriptRowOfTheTableConvertsTheFileBeforeTheImport) {
    InstallInterpreter(true); // the "conversion" hands the job on as it is
    Script("data", "my_convert.php");
    VN5::VN5SetINI("importsettings", "FileTypes", "raw\tMy_Convert.PHP\tCollector", VN5::UserLevel);
    const std::string raw = Copy("extra.job", "Site.raw");
    const std::string grid = vn::App().strWorkFolder + "/RAW.GRD";
    grids.gridRAW.SaveGrid(grid);
    vn::exchange::frmImport form(grids.gridRAW, {});
    EXPECT_TRUE(form.Start(vn::exchange::ShellImportCommand(grid, raw)));
    EXPECT_TRUE(form.failedFiles.empty()) << form.txtMessages;
    EXPECT_EQ(RowsOfKind("SETUP"), 1);
    EXPECT_TRUE(Qivutils::FileHasData(CopyFolder() + "/Site.raw.job"));
}

// The raw export through a script row: the script writes beside the target,
// and only a file with data replaces the earlier one. A script that could not
// run, wrote nothing or wrote an empty file fails the command naming the file.
TEST_F(ConversionScriptsTest, ARawExportThroughAScriptReplacesTheTargetOnlyWithData) {
    Script("data", "out.php");
    VN5::VN5SetINI("exportsettings", "FileTypes", "out\tout.php\tScripted", VN5::UserLevel);
    grids.gridRAW.VSFlexgrid().AddItem("");
    grids.gridRAW.VSFlexgrid().SetTextMatrix(1, grids.rcol("5", true), "101");
    const std::string target = folder.root() + "/site.out";
    vn::test::WriteFile(target, "kept\r\n");
    vn::exchange::frmExports exports(grids);
    const struct {
        const char* interpreter; // the body of the fake interpreter, "" for none
        const char* told;
    } failures[] = {
        {"", "the conversion script out.php wrote no file"},
        {":\n", "the conversion script out.php wrote no file"},
        {": > \"$4\"\n", "Nothing to export: the conversion script out.php wrote no data"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.interpreter);
        if (*failure.interpreter) {
            vn::test::WriteFile(program + "/php/php", std::string("#!/bin/sh\n") + failure.interpreter);
            fs::permissions(program + "/php/php", fs::perms::owner_all);
        }
        messages.messages.clear();
        EXPECT_THROW(exports.ExportRaw(target), vn::CommandRefused);
        EXPECT_EQ(vn::test::ReadFile(target), "kept\r\n");
        ASSERT_FALSE(messages.messages.empty());
        EXPECT_NE(messages.messages.back().prompt.find(failure.told), std::string::npos)
            << messages.messages.back().prompt;
        EXPECT_NE(messages.messages.back().prompt.find(target), std::string::npos);
    }
    InstallInterpreter(true); // the prepared raw grid handed on as the output
    exports.ExportRaw(target);
    EXPECT_NE(vn::test::ReadFile(target).find("101"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(folder.root()))
        EXPECT_EQ(entry.path().filename().string().find(".site.out"), std::string::npos) << "left beside it";
}

} // namespace
