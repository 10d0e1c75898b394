// The dispatcher: the code table, file failures, post-processing and notes.
#include <gtest/gtest.h>

#include <algorithm>

#include "RawconvFixtures.h"
#include "rawconv/RawConverter.h"
#include "rawconv/RawFormatCodes.h"
#include "rawconv/RunConverter.h"
#include "testsupport/FileSizeLimit.h"

namespace rawconv {
namespace {

using test::Lines;
using test::RecordedMessages;
using test::ScratchFolder;

TEST(RawFormatCodes, CoverMinus9To66AndNameRegisteredConverters) {
    for (int code = -9; code <= 66; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(FindRawFormatCode(code) == nullptr, code == 0);
        if (const RawFormatCode* row = FindRawFormatCode(code)) {
            EXPECT_EQ(row->code, code);
        }
    }
    for (int code : {-10, 67, 99, -1000000}) EXPECT_EQ(FindRawFormatCode(code), nullptr) << code;
    EXPECT_EQ(FindRawFormatCode(17)->mode, 1);
    EXPECT_EQ(FindRawFormatCode(58)->mode, 16);

    // A registered converter whose name no row holds could never run.
    for (const std::string& name : RegisteredConverterNames()) {
        auto codes = AllRawFormatCodes();
        EXPECT_TRUE(std::any_of(codes.begin(), codes.end(), [&](const auto& row) {
            return row.converter == name;
        })) << name;
    }
    EXPECT_NE(FindConverter("NormaliseJob"), nullptr);
    EXPECT_NE(FindConverter("FoldJobRemarks"), nullptr);
}

// A code that declares its files reads them: it is a reading code (1 to 99)
// whose converter runs, and it names its files.
TEST(RawFormatCodes, DeclaredFilesBelongToReadingCodesWithAConverter) {
    const std::vector<rawwords::FileKind> kinds = RegisteredCodeFiles();
    ASSERT_FALSE(kinds.empty());
    for (const rawwords::FileKind& kind : kinds) {
        SCOPED_TRACE(kind.mode);
        EXPECT_GE(kind.mode, 1);
        EXPECT_LE(kind.mode, 99);
        const RawFormatCode* row = FindRawFormatCode(kind.mode);
        ASSERT_NE(row, nullptr);
        EXPECT_NE(FindConverter(row->converter), nullptr);
        EXPECT_FALSE(kind.name.empty());
        EXPECT_FALSE(kind.extensions.empty());
    }
    EXPECT_EQ(rawwords::ParseFileKinds(rawwords::FormatFileKinds(kinds)).size(), kinds.size());
    EXPECT_FALSE(CodeLooksLike(3, "anything").has_value()) << "NSS has no first-bytes rule";
}

TEST(ConverterContext, NotesNameTheLine) {
    ScratchFolder folder;
    RawInput input;
    RawOutput output;
    ASSERT_TRUE(input.Open(folder.Write("in", "A\r\nB\r\n")));
    ConversionNotes notes;
    ConverterContext context{input, output, 0, notes};
    std::string line;
    ReadRawLine(input, line);
    ReadRawLine(input, line);
    context.Note("no point number");
    context.NoteAt(7, "file ends inside THEODOLITE");
    EXPECT_EQ(notes.All(),
              (std::vector<std::string>{"line 2: no point number", "line 7: file ends inside THEODOLITE"}));
}

TEST(RunConverter, ConvertsByCodeWithAndWithoutPostProcessing) {
    ScratchFolder folder;
    RecordedMessages messages;
    const std::string input = folder.Write("in.job", Lines({"5=1 4=TREE 91=OAK", "7=10"}));

    EXPECT_TRUE(RunConverter(input, folder.Path("plain.job"), 19, false));
    EXPECT_EQ(test::ReadBytes(folder.Path("plain.job")), Lines({"5=1", "4=TREE", "91=OAK", "7=10"}));

    EXPECT_TRUE(RunConverter(input, folder.Path("folded.job"), 19, true));
    EXPECT_EQ(test::ReadBytes(folder.Path("folded.job")), Lines({"5=1", "7=10", "4=TREE OAK"}));

    // Code 0: the input already is a job and is folded as it stands.
    EXPECT_TRUE(RunConverter(folder.Write("two.job", Lines({"5=1", "4=A", "91=B"})), folder.Path("zero.job"),
                             0, true));
    EXPECT_EQ(test::ReadBytes(folder.Path("zero.job")), Lines({"5=1", "4=A B"}));

    EXPECT_TRUE(messages.texts.empty());
    // No temporary job or partial file is left behind.
    EXPECT_EQ(test::FilesIn(folder.Path("")),
              (std::vector<std::string>{"folded.job", "in.job", "plain.job", "two.job", "zero.job"}));
}

// A number value of the job that is not wholly a number ("8=.", "7=NaN") is
// caught as the converter writes it: named by the line of the user's file,
// its record left out (a station's with its observations), the rest kept, with
// and without post-processing. The importer then never meets it in a job the
// user has never seen.
std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

TEST(RunConverter, ASpoiltValueIsNamedByTheUsersLineAndItsRecordLeftOut) {
    const std::vector<std::string> sound = {"2=S1", "3=1.5", "5=1",    "4=TREE", "7=10", "8=90",
                                            "9=5",  "5=2",   "4=TREE", "7=11",   "8=90", "9=6"};
    const struct {
        const char* what;
        int line; // from 1, the line of sound given the spoilt value
        const char* value;
        std::vector<std::string> kept; // the sound lines kept
        const char* note;
    } cases[] = {
        {"point",
         6,
         "8=.",
         {"2=S1", "3=1.5", "5=2", "4=TREE", "7=11", "8=90", "9=6"},
         "line 6: the value 8=. is not a number; point 1 is left out"},
        {"last point",
         12,
         "9=NaN",
         {"2=S1", "3=1.5", "5=1", "4=TREE", "7=10", "8=90", "9=5"},
         "line 12: the value 9=NaN is not a number; point 2 is left out"},
        {"station",
         2,
         "3=1,5",
         {},
         "line 2: the value 3=1,5 has a decimal comma; station S1 and its observations "
         "are left out"},
    };
    for (const auto& c : cases) {
        for (bool postProcess : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (postProcess ? ", post-processed" : ""));
            ScratchFolder folder;
            RecordedMessages messages;
            std::vector<std::string> lines = sound;
            lines[static_cast<std::size_t>(c.line - 1)] = c.value;
            // Code 62 (codes moved after their points) passes every value as it stands.
            EXPECT_TRUE(RunConverter(folder.Write("in.job", JoinedLines(lines)), folder.Path("out.job"), 62,
                                     postProcess));
            const std::string out = test::ReadBytes(folder.Path("out.job"));
            if (!postProcess) EXPECT_EQ(out, JoinedLines(c.kept));
            EXPECT_EQ(out.find(c.value), std::string::npos) << out;
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_NE(messages.texts[0].find(c.note), std::string::npos) << messages.texts[0];
            EXPECT_EQ(test::FilesIn(folder.Path("")), (std::vector<std::string>{"in.job", "out.job"}));
        }
    }
}

// An empty value is absent, as the importer reads it: the converters write a
// station without coordinates ("37=", "38=", "39=" of a GSI set-up line), a
// point without a level, an SDR33 record's empty fields and a GSI word a line
// lacks as labels with empty values. The check passes every one of them, with
// blanks or without, and the job keeps them all.
TEST(RunConverter, AnEmptyNumberValueIsAbsentNotSpoilt) {
    std::vector<std::string> lines = {"2=S1"};
    for (const char* label : {"3", "6", "7", "8", "9", "10", "11", "17", "18", "21", "37", "38", "39"}) {
        lines.push_back(std::string(label) + "=");
        lines.push_back(std::string(label) + "=   ");
    }
    lines.insert(lines.end(), {"5=C2", "4=MH", "38=2010.5", "37=5040.25", "39=", "5=101", "6=", "7=45.0000",
                               "8=90.0000", "9=12.5"});
    for (bool postProcess : {false, true}) {
        SCOPED_TRACE(postProcess ? "post-processed" : "direct");
        ScratchFolder folder;
        RecordedMessages messages;
        EXPECT_TRUE(RunConverter(folder.Write("in.job", JoinedLines(lines)), folder.Path("out.job"), 62,
                                 postProcess));
        if (!postProcess) EXPECT_EQ(test::ReadBytes(folder.Path("out.job")), JoinedLines(lines));
        EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    }
}

TEST(RunConverter, ReportsACodeWithoutConverterAsFailure) {
    ScratchFolder folder;
    RecordedMessages messages;
    const std::string input = folder.Write("in.job", Lines({"5=1"}));
    for (int code : {0, 99}) {
        SCOPED_TRACE(code);
        messages.texts.clear();
        EXPECT_FALSE(RunConverter(input, folder.Path("out.job"), code, false));
        EXPECT_EQ(test::ReadBytes(folder.Path("out.job")), "");
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_NE(messages.texts[0].find("no converter for raw format code " + std::to_string(code)),
                  std::string::npos);
    }
}

struct FileFailure {
    const char* what;
    bool postProcess;
    std::string input; // relative to the scratch folder
    std::string output;
    std::string message; // with {} for the scratch folder's path
};

TEST(RunConverter, NamesTheFileThatFailedAndTouchesNothingElse) {
    const FileFailure cases[] = {
        {"missing input", false, "nosuch.txt", "o.job", "Import File Failed <{}/nosuch.txt>"},
        {"missing input, post-processed", true, "nosuch.txt", "o.job", "Import File Failed <{}/nosuch.txt>"},
        {"input is a folder", false, "sub", "o.job", "Import File Failed <{}/sub>"},
        {"output folder missing", false, "in.job", "none/o.job",
         "Output File Failed <{}/none/o.job>: the folder does not exist"},
        {"temporary job folder missing", true, "in.job", "none/o.job",
         "Temp File Failed <{}/none/o.job.tmp>: the folder does not exist"},
        {"output is a folder", false, "in.job", "sub", "Output File Failed <{}/sub>: it is a folder"},
        {"output is the input", false, "in.job", "in.job", "Input and output are the same file <{}/in.job>"},
        {"output is the input, post-processed", true, "in.job", "./in.job",
         "Input and output are the same file <{}/./in.job>"},
    };
    for (const FileFailure& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        RecordedMessages messages;
        folder.Write("in.job", Lines({"5=1 4=A"}));
        folder.Write("sub/keep", "");
        EXPECT_FALSE(RunConverter(folder.Path(c.input), folder.Path(c.output), 19, c.postProcess));
        std::string expected = c.message;
        expected.replace(expected.find("{}"), 2, folder.Path(""));
        expected.replace(expected.find("//"), 2, "/");
        EXPECT_EQ(messages.texts, std::vector<std::string>{expected});
        EXPECT_EQ(test::FilesIn(folder.Path("")), std::vector<std::string>{"in.job"});
        EXPECT_EQ(test::ReadBytes(folder.Path("in.job")), Lines({"5=1 4=A"}));
    }
}

// A full disk: the job already there stays whole and the message gives the reason.
TEST(RunConverter, AFullDiskKeepsTheEarlierOutputAndSaysWhy) {
    ScratchFolder folder;
    RecordedMessages messages;
    std::string job;
    for (int i = 0; i < 200; ++i) job += Lines({"5=1 4=A"});
    folder.Write("in.job", job);
    const std::string earlier = Lines({"5=9 4=EARLIER"});
    folder.Write("o.job", earlier);
    {
        vn::test::FileSizeLimit full(64);
        EXPECT_FALSE(RunConverter(folder.Path("in.job"), folder.Path("o.job"), 19, false));
    }
    EXPECT_EQ(test::ReadBytes(folder.Path("o.job")), earlier);
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Output File Failed <" + folder.Path("o.job") +
                                                       ">: " + vn::test::FileTooLargeText()});
}

} // namespace
} // namespace rawconv
