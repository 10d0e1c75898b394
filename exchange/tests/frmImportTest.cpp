// The import window's run: files from the command text or the dialog, the copy
// in "RawData.$$$", the mode by extension, conversion through the converter
// library, the importer appending rows, and bad files told once and kept out of
// the raw grid. The converter and the importer are the built libraries, loaded
// by name as the program loads them.
#include "exchange/frmImport.h"
#include "ImportFixture.h"

#include <algorithm>
#include <fstream>

namespace {

using vn::exchange::frmImport;
using vn::exchange::ImportDialogAnswer;
using vn::exchange::ImportDialogRequest;
using vn::exchange::ImportWindowHost;
using vn::exchange::ShellImportCommand;

class frmImportTest : public vn::test::ImportFixture {
protected:
    // One run of the window; the dialog, when it opens, answers `dialog`.
    bool Run(const std::string& command, ImportDialogAnswer dialog = {}) {
        ImportWindowHost host;
        host.openDialog = [this, dialog](const ImportDialogRequest& request) {
            asked.push_back(request);
            return dialog;
        };
        host.swapLibrary = [this](const std::string& library) { swapped.push_back(library); };
        frmImport form(grids.gridRAW, host);
        const bool result = form.Start(command);
        failed = form.failedFiles;
        log = form.txtMessages;
        return result;
    }
    std::string GridCommand(const std::string& file = "") {
        const std::string grid = vn::App().strWorkFolder + "/RAW.GRD";
        grids.gridRAW.SaveGrid(grid);
        return ShellImportCommand(grid, file);
    }
    // The header rows' file names, in order.
    std::string DataRows() const {
        std::string names;
        for (int row = 1; row < grids.gridRAW.Rows(); ++row)
            if (grids.gridRAW.TextMatrix(row, 0) == "DATA") names += grids.gridRAW.TextMatrix(row, 1) + ";";
        return names;
    }

    std::vector<ImportDialogRequest> asked;
    std::vector<std::string> swapped;
    std::vector<std::string> failed;
    std::string log;
};

TEST_F(frmImportTest, RawFileConvertedByItsCodeAndAppendedWithItsCopyAndJobKept) {
    const std::string gsi = Copy("traverse.gsi", "Site.gsi");
    ASSERT_TRUE(Run(GridCommand(gsi)));
    EXPECT_TRUE(failed.empty()) << log;
    EXPECT_EQ(RowsOfKind("SETUP"), 2);
    EXPECT_EQ(RowsOfKind("CONTROL"), 4);
    EXPECT_EQ(grids.gridRAW.Rows(), 1 + 1 + 2 + 4 + 7); // header, DATA, set-ups, control, shots
    EXPECT_TRUE(Qivutils::FileHasData(CopyFolder() + "/Site.gsi"));
    EXPECT_TRUE(Qivutils::FileHasData(CopyFolder() + "/Site.gsi.job"));
    EXPECT_NE(log.find("Reading " + gsi), std::string::npos) << log;
    // The data group is named after the file imported, not the job read.
    EXPECT_EQ(DataRows(), "Site.gsi;");
    // A second import of the same file: its job gets "(1)" before ".job".
    ASSERT_TRUE(Run(GridCommand(gsi)));
    EXPECT_TRUE(Qivutils::FileHasData(CopyFolder() + "/Site.gsi(1).job"));
    EXPECT_EQ(RowsOfKind("SETUP"), 4);
    EXPECT_EQ(DataRows(), "Site.gsi;Site.gsi;");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(frmImportTest, PathsKeepTheirCaseAndTheIniItemIsDropped) {
    const std::string job = Copy("extra.job", "MixedCase.job");
    ASSERT_TRUE(Run("iniFile=\"/nowhere/x.ini\" " + GridCommand(job)));
    EXPECT_EQ(DataRows(), "MixedCase.job;");
}

TEST_F(frmImportTest, DialogCancelledReturnsFalseAndChosenFilesComeInReverse) {
    EXPECT_FALSE(Run(GridCommand()));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title.rfind("Import Data using ", 0), 0u);
    EXPECT_NE(asked[0].filter.find("|Leica GSI-16 (*.gsi;*.gsi16)|*.gsi;*.gsi16|"), std::string::npos);
    EXPECT_EQ(grids.gridRAW.Rows(), 1);

    ImportDialogAnswer three;
    three.files = {Copy("extra.job", "A.job"), Copy("extra.job", "B.job"), Copy("extra.job", "C.job")};
    three.filterIndex = 2;
    EXPECT_TRUE(Run(GridCommand(), three));
    EXPECT_EQ(DataRows(), "C.job;B.job;A.job;");
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "DATAFILESINDEX"), "2");
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "DATAFILES"), folder.root() + "/in");
}

// The chosen files go into the command text between double quotes: a name that
// holds one would break it apart into other names, so it is told and passed over.
TEST_F(frmImportTest, ChosenFileWhoseNameHoldsADoubleQuoteIsPassedOver) {
    ImportDialogAnswer chosen;
    const std::string quoted = Copy("extra.job", "Q\"x.job");
    chosen.files = {Copy("extra.job", "A.job"), quoted, Copy("extra.job", "B.job")};
    Copy("extra.job", "Q");
    EXPECT_TRUE(Run(GridCommand(), chosen));
    EXPECT_EQ(DataRows(), "B.job;A.job;");
    EXPECT_EQ(failed, std::vector<std::string>{quoted});
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find("double quote"), std::string::npos);
}

TEST_F(frmImportTest, FetchedFileImportedWhenTheDialogClosesAndLibraryChoiceSwapped) {
    ImportDialogAnswer fetched;
    fetched.fetched = Copy("extra.job", "Fetched.job");
    fetched.library = "Nothing Like It.lib";
    vn::App().ProjectSettings.strMasterLib = "/master/Master.LIB";
    EXPECT_TRUE(Run(GridCommand(), fetched));
    EXPECT_EQ(DataRows(), "Fetched.job;");
    EXPECT_EQ(swapped, std::vector<std::string>{"/master/Master.LIB"}); // not in styles: the master
}

// A library chosen in the dialog is taken from the data root's library folder,
// the one the program makes ("STYLES"); an installation that has only a
// lower-case "styles" folder keeps being read.
TEST_F(frmImportTest, LibraryChosenInTheDialogIsTakenFromTheLibraryFolder) {
    const std::string data = vn::App().strMyData;
    for (const char* folder : {"STYLES", "styles"}) {
        SCOPED_TRACE(folder);
        std::filesystem::remove_all(data + "/STYLES");
        std::filesystem::remove_all(data + "/styles");
        const std::string library = data + "/" + folder + "/site.lib";
        std::filesystem::create_directories(data + "/" + folder);
        std::ofstream(library) << "library\r\n";
        swapped.clear();
        ImportDialogAnswer answer;
        answer.files = {Copy("extra.job")};
        answer.library = "site.lib";
        EXPECT_TRUE(Run(GridCommand(), answer));
        EXPECT_EQ(swapped, std::vector<std::string>{library});
    }
}

// Bad input: one message naming the file and what is wrong, the raw grid as it
// was, no copy of the bad file in the project.
TEST_F(frmImportTest, BadFilesAreToldOnceAndLeaveTheRawGridAsItWas) {
    ASSERT_TRUE(Run(GridCommand(Copy("extra.job", "Good.job"))));
    const int rowsBefore = grids.gridRAW.Rows();
    std::ofstream(folder.root() + "/in/Empty.job").close();
    // A job of its name and a remark alone places nothing.
    std::ofstream(folder.root() + "/in/Info.job", std::ios::binary) << "0=JOB ONLY\r\n50=SITE\r\n";
    std::filesystem::create_directories(folder.root() + "/in/Folder.job");
    struct Case {
        std::string file;
        std::string why;
    };
    const Case cases[] = {
        {folder.root() + "/in/Missing.job", "was not found"},
        {folder.root() + "/in/Empty.job", "is empty"},
        {folder.root() + "/in/Folder.job", "not a file"},
        // A job file is checked line by line before it is read: the refusal names the line.
        {Copy("garbage.job", "Garbage.job"), "line 1 is no job line"},
        {Copy("garbage.gsi", "Garbage.gsi"), "no survey data was found"},
        {folder.root() + "/in/Info.job", "no survey data was found"},
        // An extension no file type names: said so, not read as an unknown mode.
        {Copy("extra.job", "Points.pts"), "no import format is set up for \".pts\" files"},
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        EXPECT_TRUE(Run(GridCommand(c.file))) << c.file;
        ASSERT_EQ(messages.messages.size(), 1u) << c.file;
        const std::string& told = messages.messages[0].prompt;
        EXPECT_NE(told.find(c.file), std::string::npos) << told;
        EXPECT_NE(told.find(c.why), std::string::npos) << told;
        EXPECT_EQ(told.find("RawData.$$$"), std::string::npos) << told;
        EXPECT_FALSE(std::filesystem::exists(CopyFolder() + "/" + Qivutils::GetFileName(c.file))) << c.file;
        EXPECT_EQ(failed, std::vector<std::string>{c.file});
        // The window's log ends on the message told, and says it once.
        EXPECT_NE(log.find(told), std::string::npos) << log;
        EXPECT_EQ(log.find("could not read it"), std::string::npos) << log;
        EXPECT_EQ(grids.gridRAW.Rows(), rowsBefore) << c.file;
        EXPECT_EQ(DataRows(), "Good.job;");
    }
}

// A file of its format whose every record is left out (decimal commas) brings
// nothing in: it fails, naming the lines, as one of another format does; its
// sound twin comes in.
TEST_F(frmImportTest, AFileWhoseEveryRecordIsLeftOutFailsAndItsSoundTwinComesIn) {
    auto sdr = [&](const std::string& name, const std::string& easting) {
        auto f = [](std::string field) { return field.append(16 - field.size(), ' '); };
        const std::string path = folder.root() + "/in/" + name;
        std::filesystem::create_directories(folder.root() + "/in");
        std::ofstream(path, std::ios::binary)
            << "00NMSDR33 V04-04.02     00-000-00 00:00 211111\r\n"
            << "08KI" + f("S2") + f(easting) + f("2050.000") + f("101.250") + f("STN") + "\r\n";
        return path;
    };
    VN5::VN5SetINI("importsettings", "FileTypes", "sdr\t4\tSDR", VN5::UserLevel);
    const std::string commas = sdr("Commas.sdr", "5075,000");
    EXPECT_TRUE(Run(GridCommand(commas)));
    EXPECT_EQ(failed, std::vector<std::string>{commas});
    EXPECT_NE(log.find("line 2: the coordinate \"5075,000\" has a decimal comma"), std::string::npos) << log;
    EXPECT_NE(log.find("every record of it was left out"), std::string::npos) << log;
    EXPECT_EQ(RowsOfKind("DATA"), 0);
    failed.clear();
    EXPECT_TRUE(Run(GridCommand(sdr("Sound.sdr", "5075.000"))));
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(RowsOfKind("DATA"), 1);
}

// Stands in for the importer: records the mode each file is read with.
class ModeRecordingImporter final : public DVN5FileImporter {
public:
    explicit ModeRecordingImporter(std::vector<int>& modes) : modes_(modes) {}
    std::string Warnings() const override { return ""; }
    float Max() const override { return 100; }
    void SetMax(float) override {}
    float min() const override { return 0; }
    void Setmin(float) override {}
    float Value() const override { return 0; }
    void SetValue(float) override {}
    void SetProgressCallback(std::function<void(float)>) override {}
    void SetGridOutFile(const std::string&) override {}
    std::string ImportTypes() const override { return ""; }
    std::string ExportTypes() const override { return ""; }
    bool LoadFile(std::string, std::int32_t& mode) override {
        modes_.push_back(mode);
        return false;
    }
    bool TakeOutputGrid(vn::grid::Grid&) override { return false; }
    bool ConvertFile(std::string, std::string&, std::int32_t&) override { return false; }
    std::int32_t vn4AddSTNentry(std::string&, std::string&, double&, double&, double&, std::string) override {
        return 0;
    }
    void ReadGIOfile(std::int16_t&, std::int16_t&) override {}
    void Read700file() override {}
    void SetMessageRoutine(vn::MessageRoutine*) override {}
    void SetClock(std::function<std::chrono::year_month_day()>) override {}

private:
    std::vector<int>& modes_;
};

// Stands in for the converter: records the code each file is converted by.
class CodeRecordingConverter final : public vn::exchange::RawConverter {
public:
    explicit CodeRecordingConverter(std::vector<int>& modes) : modes_(modes) {}
    vn::exchange::ConversionResult Convert(const std::string&, const std::string&,
                                           std::int32_t code) override {
        modes_.push_back(code);
        return {};
    }

private:
    std::vector<int>& modes_;
};

// Every kind the libraries declare, on a fresh installation: a file of each of
// its extensions, chosen in the open dialog under the kind's own filter and
// named alone in the command text, is read by that kind's reader both ways.
TEST_F(frmImportTest, EachDeclaredKindIsReadByItsReaderFromTheDialogsFilterAndByExtension) {
    VN5::VN5SetINI("importsettings", "FileTypes", "", VN5::UserLevel);
    const std::string filter = frmImport::GetImportFilter();
    std::vector<std::string> labels; // the dialog's filters: label, pattern, label, ...; 1-based by label
    for (std::size_t start = 0, n = 0;; ++n) {
        const std::size_t end = filter.find('|', start);
        if (n % 2 == 0) labels.push_back(filter.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    int kindsTried = 0;
    for (const rawwords::FileKind& kind : vn::exchange::LoadedReaders().Kinds()) {
        if (kind.extensions.empty()) continue;
        const auto label = std::find_if(labels.begin(), labels.end(), [&](const std::string& l) {
            return l.starts_with(kind.name + " (*.");
        });
        ASSERT_NE(label, labels.end()) << kind.name << " is not among the dialog's filters";
        for (const std::string& ext : kind.extensions) {
            SCOPED_TRACE(kind.name + " ." + ext);
            // One line that no first-bytes rule claims.
            const std::string file = folder.root() + "/in/x." + ext;
            folder.write("in/x." + ext, "1\r\n");
            std::vector<int> modes;
            CodeRecordingConverter converter(modes);
            ImportWindowHost host;
            host.converter = &converter;
            host.createImporter = [&] {
                return vn::exchange::ImporterControl(new ModeRecordingImporter(modes));
            };
            ImportDialogAnswer chosen;
            chosen.files = {file};
            chosen.filterIndex = static_cast<int>(label - labels.begin()) + 1;
            host.openDialog = [&](const ImportDialogRequest& request) {
                EXPECT_EQ(request.filter, filter);
                return chosen;
            };
            frmImport(grids.gridRAW, host).Start(GridCommand());
            frmImport(grids.gridRAW, host).Start(GridCommand(file));
            // The stand-ins fail each file, so each run records its reader once.
            EXPECT_EQ(modes, (std::vector<int>{kind.mode, kind.mode}));
            ++kindsTried;
        }
    }
    EXPECT_GE(kindsTried, 20);
}

// A raw file imports on a fresh installation, with no row of the user's: the
// readers declare their extensions.
TEST_F(frmImportTest, RawFileImportsWithoutAHandTypedRow) {
    VN5::VN5SetINI("importsettings", "FileTypes", "", VN5::UserLevel);
    ASSERT_TRUE(Run(GridCommand(Copy("traverse.gsi", "Site.gsi"))));
    EXPECT_TRUE(failed.empty()) << log;
    EXPECT_EQ(RowsOfKind("SETUP"), 2);
    EXPECT_TRUE(messages.messages.empty());
}

// A file whose first bytes are another reader's format than the user's row for
// its extension gives is refused before any reader runs, naming the file, the
// reader its extension gives and what it looks like. Where only a reader's own
// extension stood for it, the one reader the first bytes name reads it, with a
// note.
TEST_F(frmImportTest, FirstBytesThatContradictTheExtensionAreToldAndTheUsersRowStillChooses) {
    struct Case {
        std::string fileTypes, from, as, told; // told: "" when the file imports
        int setups = 2;                        // set-ups imported when it imports
        std::string note = "";                 // part of the note when another reader read it
    };
    const Case cases[] = {
        {"", "extra.job", "Site.gsi", "", 1,
         "read as Geodimeter Job, which its first bytes show, not as Leica GSI-16 as its extension \".gsi\" "
         "gives"},
        {"", "traverse.gsi", "Site.job", "", 2,
         "read as Leica GSI-16, which its first bytes show, not as Geodimeter Job"},
        {"", "traverse.gsi", "Site.gsi8", "", 2,
         "read as Leica GSI-16, which its first bytes show, not as Leica GSI-8"},
        {"", "traverse.gsi", "Site.gsi", "", 2, ""},
        {"", "../../../testdata/importer/survey.gsi8", "Field.gsi", "", 1,
         "read as Leica GSI-8, which its first bytes show, not as Leica GSI-16 as its extension \".gsi\" "
         "gives"},
        {"", "traverse.gsi", "Site.raw",
         "no import format is set up for \".raw\" files: add the extension to the import file types in the "
         "options (a comma text of point, easting, northing, height reads as \"csv\"); its first bytes look "
         "like "
         "Leica GSI-16 (.gsi, .gsi16)"},
        // A comma record two readers claim: neither is chosen over the other.
        {"", "../../../testdata/importer/survey.700", "Site.gsi",
         "its extension \".gsi\" gives Leica GSI-16 (mode 61), but its first bytes look like Geodimeter Job "
         "(.job) or Nikon 700 (.700, .70c)"},
        {"gsi\t61\tLeica GSI-16", "extra.job", "Site.gsi",
         "its extension \".gsi\" gives Leica GSI-16 (mode 61), but its first bytes look like Geodimeter Job "
         "(.job)"},
        {"gsi\t8\tMy GSI-8", "traverse.gsi", "Site.gsi", "gives Leica GSI-8 (mode 8)"},
        {"raw\t61\tField GSI", "traverse.gsi", "Site.raw", ""},
        {"gsi\t101\tAs coordinates", "extra.job", "Site.gsi",
         "no survey data was found"}, // no rule of its own
    };
    for (const Case& c : cases) {
        VN5::VN5SetINI("importsettings", "FileTypes", c.fileTypes, VN5::UserLevel);
        messages.messages.clear();
        grids.NewGrids();
        std::filesystem::remove_all(CopyFolder()); // an earlier case's copy is no refused file's
        std::filesystem::create_directories(CopyFolder());
        const std::string file = Copy(c.from, c.as);
        EXPECT_TRUE(Run(GridCommand(file))) << c.as;
        if (c.told.empty()) {
            EXPECT_TRUE(failed.empty()) << c.as << ": " << log;
            EXPECT_EQ(RowsOfKind("SETUP"), c.setups) << c.as;
            EXPECT_EQ(log.find(c.note.empty() ? "which its first bytes show" : c.note) != std::string::npos,
                      !c.note.empty())
                << c.as << ": " << log;
            continue;
        }
        ASSERT_EQ(messages.messages.size(), 1u) << c.as;
        const std::string& told = messages.messages[0].prompt;
        EXPECT_NE(told.find("The file " + file + " was not imported: "), std::string::npos) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(grids.gridRAW.Rows(), 1) << c.as;
        EXPECT_FALSE(std::filesystem::exists(CopyFolder() + "/" + c.as)) << c.as;
    }
}

// Readers that could not be loaded declare nothing: the user is told that,
// not to add a file type the missing reader would not read either.
TEST_F(frmImportTest, ReadersThatDidNotLoadAreNamedAsTheCause) {
    struct NoReaders final : vn::exchange::ReaderCatalogue {
        const std::vector<vn::exchange::FileKind>& Kinds() const override { return none; }
        std::optional<bool> LooksLike(int, std::string_view) const override { return std::nullopt; }
        std::vector<vn::exchange::FileKind> none;
    } readers;
    VN5::VN5SetINI("importsettings", "FileTypes", "", VN5::UserLevel);
    ImportWindowHost host;
    host.readers = &readers;
    frmImport form(grids.gridRAW, host);
    const std::string gsi = Copy("traverse.gsi", "Site.gsi");
    form.Start(GridCommand(gsi));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find(gsi +
                                               " was not imported: the survey file readers could not be "
                                               "loaded, so no import format is known for \".gsi\" files"),
              std::string::npos)
        << messages.messages[0].prompt;
    EXPECT_EQ(grids.gridRAW.Rows(), 1);
}

// A failed conversion names the code and the converter's messages. The
// converter shows its messages as it meets them (as the program's does): after
// its notes on lines the import tells that the file was not imported; after its
// refusal of the whole file (random bytes, say) the refusal is not shown again.
TEST_F(frmImportTest, ConverterFailureNamesTheCodeAndTheConvertersNotes) {
    struct FailingConverter final : vn::exchange::RawConverter {
        std::string message;
        vn::exchange::ConversionResult Convert(const std::string&, const std::string&,
                                               std::int32_t) override {
            VN5::ShowMessage(message, vb::OKCancel, "Conversion Message");
            return {false, message + "\n"};
        }
    };
    const struct {
        const char* message;
        std::size_t shown;
    } cases[] = {
        {"Notes on <traverse.gsi>:\nline 7: a word without a value", 2},
        {"The file <traverse.gsi> was not converted: it is not a text file", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        messages.messages.clear();
        FailingConverter converter;
        converter.message = c.message;
        ImportWindowHost host;
        host.converter = &converter;
        frmImport form(grids.gridRAW, host);
        const std::string gsi = Copy("traverse.gsi");
        form.Start(GridCommand(gsi));
        EXPECT_EQ(messages.messages.size(), c.shown);
        EXPECT_EQ(messages.messages.front().prompt, c.message);
        ASSERT_EQ(form.failures.size(), 1u);
        EXPECT_EQ(form.failures[0], "The file " + gsi +
                                        " was not imported: the converter could not read it as " +
                                        "raw format 61:\r\n" + c.message + "\n");
        if (c.shown == 2) EXPECT_EQ(messages.messages.back().prompt, form.failures[0]);
        EXPECT_EQ(grids.gridRAW.Rows(), 1);
        EXPECT_FALSE(std::filesystem::exists(CopyFolder() + "/traverse.gsi"));
    }
}

// The converter's job as the import reads it: Cancel at a converter's message
// reads nothing and tells no failure; a job the importer refuses is named by the
// user's file, never by the temporary job.
TEST_F(frmImportTest, ACancelledConversionReadsNothingAndARefusedJobNamesTheUsersFile) {
    struct JobWriter final : vn::exchange::RawConverter {
        std::string job;
        bool cancelled = false;
        vn::exchange::ConversionResult Convert(const std::string&, const std::string& output,
                                               std::int32_t) override {
            std::ofstream(output, std::ios::binary) << job;
            return {true, "Notes on <x>:\nline 14: word 22 is not a number\n", cancelled};
        }
    };
    const std::string gsi = Copy("traverse.gsi", "bad.gsi");
    {
        JobWriter converter;
        converter.job = "5=1\r\n38=1\r\n37=2\r\n39=3\r\n";
        converter.cancelled = true;
        ImportWindowHost host;
        host.converter = &converter;
        frmImport form(grids.gridRAW, host);
        form.Start(GridCommand(gsi));
        EXPECT_TRUE(form.cancelled);
        EXPECT_TRUE(form.failures.empty());
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_EQ(form.notes,
                  std::vector<std::string>{gsi + " was not imported: the conversion was cancelled"});
        EXPECT_EQ(grids.gridRAW.Rows(), 1);
        EXPECT_FALSE(std::filesystem::exists(CopyFolder() + "/bad.gsi"));
        EXPECT_FALSE(std::filesystem::exists(CopyFolder() + "/bad.gsi.job"));
    }
    JobWriter converter;
    converter.job = "5=1\r\n8=8*.11009\r\n";
    ImportWindowHost host;
    host.converter = &converter;
    frmImport form(grids.gridRAW, host);
    form.Start(GridCommand(gsi));
    ASSERT_EQ(form.failures.size(), 1u);
    EXPECT_TRUE(form.failures[0].starts_with("The file " + gsi +
                                             " was not imported: the job converted from it, at its line 2"))
        << form.failures[0];
    EXPECT_EQ(form.failures[0].find(".job"), std::string::npos) << form.failures[0];
    EXPECT_EQ(grids.gridRAW.Rows(), 1);
}

// A file that fails leaves the project's files as they were: the older copy of
// a file of its name and the exchange grid the last import left.
TEST_F(frmImportTest, AFailedFileLeavesTheOlderCopyAndTheExchangeGridAlone) {
    ASSERT_TRUE(Run(GridCommand(Copy("traverse.gsi", "Site.gsi"))));
    const std::string copy = CopyFolder() + "/Site.gsi";
    const std::string exchange = vn::App().strWorkFolder + "/rawgrid.grd";
    ASSERT_TRUE(Qivutils::FileHasData(copy));
    ASSERT_TRUE(Qivutils::FileHasData(exchange));
    const std::string copyBefore = vn::test::TempAppFolder::read(copy),
                      exchangeBefore = vn::test::TempAppFolder::read(exchange);
    const std::string bad = Copy("garbage.gsi", "Site.gsi"); // read, but holds no survey data
    ASSERT_TRUE(Run(GridCommand(bad)));
    EXPECT_EQ(failed, std::vector<std::string>{bad});
    EXPECT_EQ(vn::test::TempAppFolder::read(copy), copyBefore);
    EXPECT_EQ(vn::test::TempAppFolder::read(exchange), exchangeBefore);
    EXPECT_FALSE(std::filesystem::exists(exchange + "~BAK"));
    // The job converted from the refused file goes too; the sound import's stays.
    EXPECT_TRUE(Qivutils::FileHasData(CopyFolder() + "/Site.gsi.job"));
    EXPECT_FALSE(std::filesystem::exists(CopyFolder() + "/Site.gsi(1).job"));
}

TEST_F(frmImportTest, TrailingEmptyRowsGoButOneEmptyRowStays) {
    OrlithGrid& raw = grids.gridRAW;
    raw.SetRows(5);
    raw.SetTextMatrix(1, 1, "kept");
    frmImport(raw, {}).Start(GridCommand() + " \"\""); // nothing to import, no dialog
    EXPECT_EQ(raw.Rows(), 2);
    vn::grid::Grid empty(1, 1, 1, 0);
    raw.VSFlexgrid().TakeContentsOf(std::move(empty));
    frmImport(raw, {}).Start(GridCommand() + " \"\"");
    EXPECT_EQ(raw.Rows(), 1);
}

TEST_F(frmImportTest, GridFormattingOrdersAndTitlesTheColumns) {
    OrlithGrid& raw = grids.gridRAW;
    raw.SetRows(1);
    raw.SetCols(6);
    // Keys without a title of their own (62, and 21 the bearing) are titled by the key.
    const char* keys[] = {"", "62", "38", "4", "9", "5", "21"};
    raw.SetCols(7);
    for (int col = 0; col < 7; ++col) raw.Columns().SetKey(col, keys[col]);
    VN5::VN5SetINI("RAWDATADISPLAY", "9", "Slope Distance", VN5::UserLevel);
    frmImport(raw, {}).GridFormatting();
    std::string order, titles;
    for (int col = 1; col < raw.Cols(); ++col) {
        order += raw.Columns().Key(col) + ",";
        titles += raw.TextMatrix(0, col) + ",";
    }
    EXPECT_EQ(order, "5,4,9,38,62,21,373839,");
    EXPECT_EQ(titles, "Point,Code,Slope Distance,Easting,62,21,Coords,");
}

} // namespace
