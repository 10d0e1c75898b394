// The library as the program and the driver bind it: by dlopen and the export names.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <dlfcn.h>
#include <sys/wait.h>

#include "RawconvFixtures.h"
#include "rawconv/QPLFileIn.h"

namespace rawconv {
namespace {

using test::Lines;
using test::ScratchFolder;

// The library loaded as the program loads it; its callbacks recorded here.
class LoadedLibrary : public testing::Test {
protected:
    void SetUp() override {
        library_ = dlopen(QPLFILEIN_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        setCallbacks = Bind<decltype(&QPLFileInSetCallbacks)>("QPLFileInSetCallbacks");
        convertByCode = Bind<decltype(&VNConvertRawFile)>("VNConvertRawFile");
        convertChosen = Bind<decltype(&ConvertRawFile)>("ConvertRawFile");
        testConvertChosen = Bind<decltype(&TMTestConvertRawFile)>("TMTestConvertRawFile");
        convertWithProgress = Bind<decltype(&VNConvertRawFileWithProgress)>("VNConvertRawFileWithProgress");
        setCallbacks(Record, Pick, this);
    }
    void TearDown() override {
        if (setCallbacks) setCallbacks(nullptr, nullptr, nullptr);
    }

    template <typename F> F Bind(const char* name) {
        auto f = reinterpret_cast<F>(dlsym(library_, name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    static int Record(const char* text, const char* caption, void* user) {
        static_cast<LoadedLibrary*>(user)->messages.push_back(std::string(caption) + ": " + text);
        return 1;
    }
    static int Pick(const char* const* names, int count, int, int*, void* user) {
        for (int i = 0; i < count; ++i)
            if (static_cast<LoadedLibrary*>(user)->pick == names[i]) return i;
        return -1;
    }

    void* library_ = nullptr;
    decltype(&QPLFileInSetCallbacks) setCallbacks = nullptr;
    decltype(&VNConvertRawFile) convertByCode = nullptr;
    decltype(&ConvertRawFile) convertChosen = nullptr;
    decltype(&TMTestConvertRawFile) testConvertChosen = nullptr;
    decltype(&VNConvertRawFileWithProgress) convertWithProgress = nullptr;
    std::vector<std::string> messages;
    std::string pick;
};

TEST_F(LoadedLibrary, ExportsReportSuccessAndFailure) {
    ScratchFolder folder;
    const std::string input = folder.Write("in.job", Lines({"5=1 4=A 91=B"}));
    EXPECT_EQ(convertByCode(input.c_str(), folder.Path("a.job").c_str(), 19), 1);
    EXPECT_EQ(test::ReadBytes(folder.Path("a.job")), Lines({"5=1", "4=A", "91=B"}));
    EXPECT_EQ(convertByCode(folder.Path("nosuch.txt").c_str(), folder.Path("b.job").c_str(), 8), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Conversion Message: Import File Failed <" +
                                                 folder.Path("nosuch.txt") + ">"});
    EXPECT_FALSE(test::Exists(folder.Path("b.job")));

    pick = ""; // Cancel: nothing written
    EXPECT_EQ(testConvertChosen(input.c_str(), folder.Path("c.job").c_str()), 0);
    EXPECT_EQ(convertChosen(input.c_str(), folder.Path("c.job").c_str()), 0);
    EXPECT_FALSE(test::Exists(folder.Path("c.job")));

    pick = "Geodimeter";
    EXPECT_EQ(testConvertChosen(input.c_str(), folder.Path("d.job").c_str()), 1);
    EXPECT_EQ(test::ReadBytes(folder.Path("d.job")),
              Lines({"5=1 4=A 91=B"})); // one pair a line is code 19's work
    EXPECT_EQ(convertChosen(input.c_str(), folder.Path("e.job").c_str()), 1);
    EXPECT_EQ(test::ReadBytes(folder.Path("e.job")), test::ReadBytes(folder.Path("d.job")));
}

// The conversion with progress tells its caller how far it is at each block of
// the files (a GSI-16 file of several megabytes: the input's blocks and the job's
// writes), never going back, ending at the whole; it writes the bytes the plain
// export writes, and with no callback it converts all the same.
TEST_F(LoadedLibrary, ConversionWithProgressTellsHowFarItIsAndWritesTheSameJob) {
    ScratchFolder folder;
    const std::string fixture = test::ReadBytes(std::string(RAWCONV_FIXTURES) + "/gsi/gsi16-dms-m.gsi");
    const std::string firstLine = fixture.substr(0, fixture.find('\n') + 1);
    std::string gsi = firstLine;
    while (gsi.size() < (5u << 20)) gsi += fixture.substr(firstLine.size());
    const std::string input = folder.Write("large.gsi", gsi);
    ASSERT_EQ(convertByCode(input.c_str(), folder.Path("plain.job").c_str(), 61), 1);

    std::vector<double> told;
    const auto record = [](double fraction, void* user) {
        static_cast<std::vector<double>*>(user)->push_back(fraction);
    };
    ASSERT_EQ(convertWithProgress(input.c_str(), folder.Path("told.job").c_str(), 61, record, &told), 1);
    EXPECT_EQ(test::ReadBytes(folder.Path("told.job")), test::ReadBytes(folder.Path("plain.job")));
    ASSERT_GE(told.size(), 6u) << "a report for each megabyte read, at least";
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.front(), 0.0);
    EXPECT_EQ(told.back(), 1.0);

    ASSERT_EQ(convertWithProgress(input.c_str(), folder.Path("silent.job").c_str(), 61, nullptr, nullptr), 1);
    EXPECT_EQ(test::ReadBytes(folder.Path("silent.job")), test::ReadBytes(folder.Path("plain.job")));
    EXPECT_EQ(convertWithProgress(folder.Path("nosuch.gsi").c_str(), folder.Path("none.job").c_str(), 61,
                                  record, &told),
              0);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Conversion Message: Import File Failed <" + folder.Path("nosuch.gsi") + ">");
}

// The format chooser offers every reader; one that yields nothing from the
// chosen file says so, naming the file and the format, and nothing counts as
// converted.
TEST_F(LoadedLibrary, AChosenFormatThatReadsNothingSaysSo) {
    ScratchFolder folder;
    const std::string notes = folder.Write("notes.txt", Lines({"hello world", "this is not survey data"}));
    for (const char* format : {"Leica", "SDR22", "Trimble DC"}) {
        SCOPED_TRACE(format);
        pick = format;
        messages.clear();
        EXPECT_EQ(testConvertChosen(notes.c_str(), folder.Path("o.job").c_str()), 0);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "Conversion Message: No observation was read from <" + notes + "> as \"" +
                                       format + "\": the file is not in that format");
    }
    // A file of the format whose every record is left out (a decimal comma)
    // says so, its line named, not that it is in another format.
    const std::string commas = folder.Write(
        "commas.sdr", Lines({"00NMSDR33 V04-04.02     00-000-00 00:00 211111",
                             "08KIS2              5075,000        2050.000                        STN"}));
    pick = "SDR22";
    messages.clear();
    EXPECT_EQ(testConvertChosen(commas.c_str(), folder.Path("o.job").c_str()), 0);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_NE(messages[messages.size() - 2].find("line 2: the coordinate \"5075,000\" has a decimal comma"),
              std::string::npos)
        << messages[messages.size() - 2];
    EXPECT_EQ(messages.back(), "Conversion Message: No observation was read from <" + commas +
                                   "> as \"SDR22\": every record of it was left out, as the notes say");
}

struct Outcome {
    int exitCode = -1;
    std::string printed;
};

Outcome RunQplconv(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " " QPLCONV_PROGRAM " " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    std::array<char, 4096> chunk;
    while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe))
        outcome.printed.append(chunk.data(), n);
    int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(Qplconv, ExitsOneAndNamesTheFailure) {
    ScratchFolder folder;
    const std::string in = folder.Write("in.job", Lines({"5=1"}));
    const std::string dir = folder.Path("");

    Outcome missing = RunQplconv(dir + "/nosuch.txt " + dir + "/o.job 8");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.printed.find("Import File Failed <" + dir + "/nosuch.txt>"), std::string::npos)
        << missing.printed;
    EXPECT_FALSE(test::Exists(folder.Path("o.job")));

    Outcome unknown = RunQplconv(in + " " + dir + "/o.job 99");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.printed.find("no converter for raw format code 99"), std::string::npos)
        << unknown.printed;
    EXPECT_FALSE(test::Exists(folder.Path("o.job")));

    // The job is written under a name of its own beside the target: the
    // messages name the target.
    Outcome noFolder = RunQplconv(in + " " + dir + "/none/o.job 19");
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_NE(noFolder.printed.find("Output File Failed <" + dir + "/none/o.job>"), std::string::npos)
        << noFolder.printed;
    EXPECT_EQ(noFolder.printed.find(".qplconv-"), std::string::npos) << noFolder.printed;

    EXPECT_EQ(RunQplconv(in + " " + dir + "/o.job notanumber").exitCode, 1);
    EXPECT_EQ(RunQplconv("").exitCode, 1);
}

// A file in another format than the one asked for converts to nothing, or to a
// job of empty values: the conversion fails and says so.
TEST(Qplconv, AFileThatYieldsNoObservationFails) {
    ScratchFolder folder;
    const std::string in = folder.Write("notes.txt", Lines({"hello world", "this is not survey data"}));
    const std::string out = folder.Path("o.job");
    const std::string env = "XDG_CONFIG_HOME=" + folder.Path("config");
    for (const std::string& how : {std::string("8"), std::string("16"), std::string("4")}) {
        SCOPED_TRACE(how);
        Outcome outcome = RunQplconv(in + " " + out + " " + how, env);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_NE(outcome.printed.find("no observation was read from " + in), std::string::npos)
            << outcome.printed;
    }
    // A DC file holding only its header converts to the job's name alone; GSI-16
    // words read as GSI-8 give cut values: neither is a conversion.
    const std::string header = folder.Write("header.dc", Lines({"00NMTSC1 V10-70", "10NMROADS"}));
    const std::string gsi16 = std::string(RAWCONV_FIXTURES) + "/gsi/gsi16-dms-m.gsi";
    // An SDR file whose every record is left out (a decimal comma) converts to
    // its header's remark alone; its sound twin converts.
    auto sdr = [&](const std::string& name, const std::string& easting) {
        auto f = [](std::string field) { return field.append(16 - field.size(), ' '); };
        return folder.Write(name, Lines({"00NMSDR33 V04-04.02     00-000-00 00:00 211111",
                                         "08KI" + f("S2") + f(easting) + f("2050.000") + f("") + f("STN")}));
    };
    const std::string commas = sdr("commas.sdr", "5075,000");
    const struct {
        std::string file, code, told;
    } wrong[] = {
        {header, "12", "no observation was read from " + header},
        {commas, "4", "line 2: the coordinate \"5075,000\" has a decimal comma"},
        {commas, "4", "every record of it was left out, as the notes name them (4)"},
        {gsi16, "8", "GSI-16 words read as GSI-8 (the values are cut or run on): convert the file as GSI-16"},
    };
    // A failed conversion leaves the output as it was: no job of cut or empty
    // values takes the place of the user's file, nor stands where none was.
    const std::string earlier = folder.Write("earlier.job", Lines({"5=1"}));
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.file);
        Outcome outcome = RunQplconv(c.file + " " + out + " " + c.code, env);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_NE(outcome.printed.find(c.told), std::string::npos) << outcome.printed;
        EXPECT_FALSE(test::Exists(out));
        EXPECT_EQ(RunQplconv(c.file + " " + earlier + " " + c.code, env).exitCode, 1);
        EXPECT_EQ(test::ReadBytes(earlier), Lines({"5=1"}));
    }
    EXPECT_EQ(test::FilesIn(folder.Path("")),
              (std::vector<std::string>{"commas.sdr", "earlier.job", "header.dc", "notes.txt"}))
        << "no file of a run is left behind";
    Outcome sound = RunQplconv(sdr("sound.sdr", "5075.000") + " " + out + " 4", env);
    EXPECT_EQ(sound.exitCode, 0) << sound.printed;
    EXPECT_NE(test::ReadBytes(out).find("37=5075.000"), std::string::npos) << test::ReadBytes(out);
    Outcome chosen = RunQplconv("--choose Leica " + in + " " + out, env);
    EXPECT_EQ(chosen.exitCode, 1);
    EXPECT_NE(chosen.printed.find("No observation was read from <" + in + "> as \"Leica\""),
              std::string::npos)
        << chosen.printed;
}

TEST(Qplconv, ChoosesByNameAndRemembers) {
    ScratchFolder folder;
    const std::string in = folder.Write("in.job", Lines({"5=1", "4=A", "99=B"}));
    const std::string env = "XDG_CONFIG_HOME=" + folder.Path("config");
    Outcome chosen = RunQplconv("--choose Geodimeter --remember " + in + " " + folder.Path("o.job"), env);
    EXPECT_EQ(chosen.exitCode, 0) << chosen.printed;
    EXPECT_EQ(test::ReadBytes(folder.Path("o.job")), Lines({"5=1", "4=A,REM B"}));
    EXPECT_EQ(test::ReadBytes(folder.ChoiceFile()), "Geodimeter\r\nDontShow\r\n");

    Outcome cancelled = RunQplconv("--choose Nothing " + in + " " + folder.Path("p.job"),
                                   "XDG_CONFIG_HOME=" + folder.Path("other"));
    EXPECT_EQ(cancelled.exitCode, 1);
    EXPECT_FALSE(test::Exists(folder.Path("p.job")));
}

TEST(Qplconv, WritesTheSameBytesUnderADecimalCommaLocale) {
    ScratchFolder folder;
    const std::string in = folder.Write("in.job", Lines({"7=100.5 8=99.99999", "21=12.25"}));
    for (int code : {17, 18}) {
        SCOPED_TRACE(code);
        const std::string c = folder.Path("c.job"), de = folder.Path("de.job");
        ASSERT_EQ(RunQplconv(in + " " + c + " " + std::to_string(code), "LC_ALL=C").exitCode, 0);
        Outcome german = RunQplconv(in + " " + de + " " + std::to_string(code), "LC_ALL=de_DE.UTF-8");
        ASSERT_EQ(german.exitCode, 0) << german.printed;
        EXPECT_EQ(test::ReadBytes(de), test::ReadBytes(c));
        EXPECT_EQ(test::ReadBytes(c).find(','), std::string::npos);
    }
}

} // namespace
} // namespace rawconv
