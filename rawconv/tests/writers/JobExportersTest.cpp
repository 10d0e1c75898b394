// The job exporters: numbered-field (-1), comma records (-3), LandXML (-2), binary TML
// (-9, -5) and MOSS survey input (-7).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>

#include "rawconv/RawConverter.h"
#include "rawconv/RunConverter.h"
#include "rawconv/tests/RawconvFixtures.h"
#include "rawconv/tests/readers/ReaderFixtures.h"

namespace rawconv {
namespace {

using test::ExpectOutputs;
using test::Lines;
using test::RunOver;
using test::ScratchFolder;

ConverterFunction Converter(const char* name) {
    ConverterFunction f = FindConverter(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
}

// The output's lines (CR LF ends) that contain a text.
std::vector<std::string> LinesWith(const std::string& output, std::string_view text) {
    std::vector<std::string> found;
    for (std::size_t at = 0; at < output.size();) {
        std::size_t end = output.find("\r\n", at);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(at, end - at);
        if (line.find(text) != std::string::npos) found.push_back(line);
        at = end + 2;
    }
    return found;
}

TEST(WriteNumberedFieldFile, WritesOneBlockPerRecord) {
    ExpectOutputs(
        "WriteNumberedFieldFile",
        {
            {"job, station and coded point",
             Lines({"50=JOB1", "2=ST1", "3=1.55", "5=100", "7=123.4530", "9=12.345", "8=90.0000",
                    "4=KERB.1.2"}),
             Lines({"02JOB1", "03SRV", "04DATE", "05INST", "41AGA", "26ST1", "271550", "28000", "34100",
                    "311234530", "320012345", "330900000", "35KERB", "361", "422", "-999"})},
            {"point without a code ends 35, 36, 42", Lines({"5=7"}),
             Lines({"347", "31HA", "32SD", "33VA", "35", "36", "42", "-999"})},
            {"-666 code adds its lines", Lines({"5=7", "4=-666.5.7"}),
             Lines({"347", "31HA", "32SD", "33VA", "35", "36", "42", "34-666", "355", "367", "420", "-999"})},
            {"-666 with -1", Lines({"5=7", "4=-666.3.-1"}),
             Lines(
                 {"347", "31HA", "32SD", "33VA", "35", "36", "42", "34-666", "350", "36-1", "420", "-999"})},
            {"surveyor, date and instrument", Lines({"50=J", "53=ANN", "51=2024-05-17", "55=X9"}),
             Lines({"02J", "03ANN", "04170524", "05X9", "41AGA", "-999"})},
            {"reference object with target height", Lines({"62=RO1", "6=1.5", "7=0"}),
             Lines({"30RO1", "310000000", "32SD", "33VA", "401500", "-999"})},
            {"target height without a place written at once", Lines({"5=1", "6=1.5", "91=2.5"}),
             Lines({"401500", "341", "31HA", "32SD", "33VA", "35", "36", "42", "3702500", "-999"})},
            {"a value that is no number is 0", Lines({"5=1", "7=abc"}),
             Lines({"341", "310000000", "32SD", "33VA", "35", "36", "42", "-999"})},
            {"an empty job", "", Lines({"", "-999"})},
        });
}

TEST(WriteCommaRecordFile, CodesCurvesAndFaces) {
    const std::string header = Lines({"01,01,,,,,", "01,2,,,1,D.MS,360,1,M,1.00000,0,-90,,"});
    ExpectOutputs(
        "WriteCommaRecordFile",
        {
            {"numbered string code with C", Lines({"5=1", "4=KERB12 C"}),
             header + Lines({"01,21,,          KERB12,KERB,,,,,,,,,", "01,31,,               1,2,,,,,,,,"})},
            {"numbered string code loses its digits", Lines({"5=1", "4=KERB10"}),
             header + Lines({"01,21,,          KERB10,KERB,,,,,,,,,", "01,31,,               1,1,,,,,,,,"})},
            {"a repeated code changes only the curve", Lines({"5=1", "4=KERB", "5=2", "4=KERB C"}),
             header + Lines({"01,21,,            KERB,KERB,,,,,,,,,", "01,31,,               1,,,,,,,,,",
                             "01,31,,               2,2,,,,,,,,"})},
            {"station, instrument height and measured point",
             Lines({"2=ST1", "3=1.55", "5=7", "7=123.4530", "8=90", "9=12.345", "6=1.6", "72=-1.5"}),
             header +
                 Lines({"01,10,,             ST1,   1.5500,",
                        "01,31,,               7,,,,2,1.5,   12.3450,  123.45300,   90.00000,   1.6000"})},
            {"a point without measurements after one with them", Lines({"5=1", "7=10", "8=80", "9=5", "5=2"}),
             header + Lines({"01,31,,               1,,,,,,    5.0000,   10.00000,   80.00000,",
                             "01,31,,               2,,,,,,,,,"})},
            {"surveyor, date and comment in the header",
             Lines({"99=SURVEYOR  :ANN", "99=CREATED   :17/05/2024", "99=//NOTE", "5=1"}),
             Lines({"01,09,,NOTE,0", "01,01,,,240517,ANN,", "01,2,,,1,D.MS,360,1,M,1.00000,0,-90,,",
                    "01,31,,               1,,,,,,,,,"})},
            {"link code and sizes", Lines({"5=1", "99=/L=FENCE", "99=/S=0.5 0.6", "93=0.7"}),
             header + Lines({"01,21,,,,FENCE,,,,,0.5,0.6,0.7", "01,31,,               1,,,,,,,,,"})},
        });
}

TEST(WriteCommaRecordFile, FaceByZenithAngle) {
    const struct {
        const char* angle;
        const char* face;
    } cases[] = {{"270", "2"}, {"90", "1"}, {"0", "2"}, {"180", "2"}, {"179.5959", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        auto run = RunOver(Converter("WriteCommaRecordFile"), Lines({"62=RO1", std::string("8=") + c.angle}));
        auto records = LinesWith(run.output, "01,11,");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(GetDelimitedField(records[0], ",", 5), c.face);
    }
}

TEST(WriteCommaRecordFile, RoCodeMakesObservationRecordsUntilAStation) {
    auto run = RunOver(Converter("WriteCommaRecordFile"),
                       Lines({"5=1", "4=RO C", "5=2", "62=R", "5=3", "2=S", "5=4"}));
    EXPECT_EQ(LinesWith(run.output, "01,11,").size(), 3u); // points 1 and 2, and the reference object
    EXPECT_EQ(LinesWith(run.output, "01,31,").size(), 2u); // points 3 and 4
    EXPECT_EQ(LinesWith(run.output, "01,31,")[0], "01,31,,               3,,,,,,,,,");
}

// Runs code -2 through the dispatcher into a file and parses it.
struct LandXmlRun {
    ScratchFolder folder;
    std::string path = folder.Path("out.xml");
    pugi::xml_document document;
    bool converted = false;

    explicit LandXmlRun(const std::string& job) {
        converted = RunConverter(folder.Write("in.job", job), path, -2, false);
        document.load_file(path.c_str());
    }
    pugi::xml_node Survey() const { return document.child("LandXML").child("Survey"); }
};

TEST(WriteLandXml, StationsAndObservations) {
    LandXmlRun run(Lines({"2=ST1", "3=1.550", "62=RO1", "7=0.0000", "5=100", "4=KERB", "7=123.4530",
                          "8=90.0000", "9=12.345"}));
    ASSERT_TRUE(run.converted);
    pugi::xml_node root = run.document.document_element();
    EXPECT_STREQ(root.name(), "LandXML");
    EXPECT_STREQ(root.attribute("xmlns").value(), "http://www.landxml.org/schema/LandXML-1.2");
    EXPECT_STREQ(root.attribute("version").value(), "1.2");
    EXPECT_EQ(std::string(root.attribute("date").value()).size(), 10u);
    EXPECT_EQ(std::string(root.attribute("time").value()).size(), 8u);
    pugi::xml_node metric = root.child("Units").child("Metric");
    EXPECT_STREQ(metric.attribute("linearUnit").value(), "meter");
    EXPECT_STREQ(metric.attribute("angularUnit").value(), "decimal dd.mm.ss");
    EXPECT_STREQ(metric.attribute("directionUnit").value(), "decimal dd.mm.ss");

    pugi::xml_node setup = run.Survey().child("InstrumentSetup");
    EXPECT_STREQ(setup.attribute("id").value(), "1");
    EXPECT_STREQ(setup.attribute("stationName").value(), "ST1");
    EXPECT_STREQ(setup.attribute("instrumentHeight").value(), "1.550");
    EXPECT_STREQ(setup.child("InstrumentPoint").attribute("name").value(), "ST1");
    EXPECT_FALSE(setup.next_sibling("InstrumentSetup"));

    pugi::xml_node reference = setup.child("RawObservation");
    EXPECT_STREQ(reference.attribute("horizAngle").value(), "0.0000");
    EXPECT_STREQ(reference.child("TargetPoint").attribute("name").value(), "RO1");
    pugi::xml_node shot = reference.next_sibling("RawObservation");
    EXPECT_STREQ(shot.attribute("horizAngle").value(), "123.4530");
    EXPECT_STREQ(shot.attribute("zenithAngle").value(), "90.0000");
    EXPECT_STREQ(shot.attribute("slopeDistance").value(), "12.345");
    EXPECT_STREQ(shot.child("TargetPoint").attribute("name").value(), "100");
    EXPECT_STREQ(shot.child("TargetPoint").attribute("code").value(), "KERB");
    EXPECT_FALSE(shot.next_sibling());

    // An independent parser agrees that the document is well formed.
    EXPECT_EQ(std::system(("xmllint --noout '" + run.path + "'").c_str()), 0);
}

TEST(WriteLandXml, IdsCountLinesAndLinesWithoutAPlaceAreIgnored) {
    LandXmlRun named(Lines({"50=JOB", "2=ST1", "2=ST2"}));
    pugi::xml_node first = named.Survey().child("InstrumentSetup");
    EXPECT_STREQ(first.attribute("id").value(), "2");
    EXPECT_STREQ(first.next_sibling("InstrumentSetup").attribute("id").value(), "3");

    LandXmlRun noStation(Lines({"3=1.5", "5=1", "7=10", "99=A<B&\"C\""}));
    ASSERT_TRUE(noStation.converted);
    EXPECT_TRUE(noStation.Survey());
    EXPECT_FALSE(noStation.Survey().first_child());
    EXPECT_EQ(std::system(("xmllint --noout '" + noStation.path + "'").c_str()), 0);

    // Markup characters in values are escaped, control characters become blanks, and a
    // second value replaces the first.
    LandXmlRun escaped(Lines({"2=A<B&\"C\"", "3=1", "3=2", "5=X\x1fY\x01", "4=CAF\xc9"}));
    pugi::xml_node setup = escaped.Survey().child("InstrumentSetup");
    EXPECT_STREQ(setup.attribute("stationName").value(), "A<B&\"C\"");
    EXPECT_STREQ(setup.child("RawObservation").child("TargetPoint").attribute("name").value(), "X Y ");
    EXPECT_STREQ(setup.attribute("instrumentHeight").value(), "2");
    EXPECT_EQ(std::system(("xmllint --noout '" + escaped.path + "'").c_str()), 0);
}

TEST(WriteLandXml, Windows1252TextReadsBackAsItsCharacters) {
    // "€" (0x80) and "–" (0x96) are Windows-1252 characters that ISO-8859-1 has
    // as controls; xmllint, converting the document to UTF-8, must find them.
    LandXmlRun run(Lines({"2=ST\x80"
                          "1",
                          "5=100",
                          "4=KERB\x96"
                          "EDGE \xC9"}));
    ASSERT_TRUE(run.converted);
    const std::string utf8 = run.folder.Path("utf8.xml");
    ASSERT_EQ(std::system(("xmllint --encode UTF-8 '" + run.path + "' > '" + utf8 + "'").c_str()), 0);
    std::ifstream in(utf8, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("stationName=\"ST\xE2\x82\xAC"
                        "1\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("code=\"KERB\xE2\x80\x93"
                        "EDGE \xC3\x89\""),
              std::string::npos)
        << text;
}

TEST(WriteLandXml, ADocumentThatCannotBeSavedFails) {
    ScratchFolder folder;
    test::RecordedMessages messages;
    RawInput in;
    RawOutput out;
    ASSERT_TRUE(in.Open(folder.Write("in.job", Lines({"2=ST1"}))));
    const std::string path = folder.Path("out.xml");
    ASSERT_TRUE(out.Create(path));
    // A folder takes the output's place after it was created: nothing can be saved there.
    folder.Write("out.xml/keep", "x");
    ConversionNotes notes;
    ConverterContext context{in, out, 0, notes};
    EXPECT_FALSE(FindConverter("WriteLandXml")(context));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Output File Failed <" + path + ">: it is a folder"});
}

TEST(BinaryTml, RoundTripsThroughTheDriver) {
    ScratchFolder folder;
    const std::string job = Lines({"50=JOB", "", "5=1", "7=123.4530", std::string(300, 'x'), "99=\x01\xff"});
    const std::string a = folder.Write("a.job", job);
    const std::string tml = folder.Path("a.tml"), b = folder.Path("b.job");
    const std::string qplconv = QPLCONV_PROGRAM;
    ASSERT_EQ(std::system((qplconv + " '" + a + "' '" + tml + "' -9 >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((qplconv + " '" + tml + "' '" + b + "' -5 >/dev/null").c_str()), 0);
    EXPECT_EQ(std::system(("cmp -s '" + a + "' '" + b + "'").c_str()), 0);
    EXPECT_NE(test::ReadBytes(tml).find("Binary TML Ver 1.0"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(tml).find("JOB"), std::string::npos);
}

TEST(BinaryTml, HeaderLineBreaksAndRefusal) {
    const std::string header = std::string("Binary TML Ver 1.0") + std::string(14, '\0');
    auto encode = [](std::string_view text) { return RunOver(Converter("EncodeBinaryTml"), text).output; };
    auto decode = [](std::string_view bytes) { return RunOver(Converter("DecodeBinaryTml"), bytes); };

    EXPECT_EQ(encode(""), header);
    EXPECT_EQ(decode(header).output, "");

    const std::string twoBreaks = encode("\r\n\r\n");
    ASSERT_EQ(twoBreaks.size(), header.size() + 2);
    EXPECT_EQ(twoBreaks[32], twoBreaks[33]);
    // A lone LF and a lone CR are line breaks like CR LF; a CR at the very end too.
    EXPECT_EQ(encode("AB\nCD\rEF\r"), encode("AB\r\nCD\r\nEF\r\n"));
    EXPECT_EQ(decode(encode("AB\nCD\rEF")).output, "AB\r\nCD\r\nEF");
    // A long line wraps the rolling offset several times and still decodes.
    const std::string longLine(1000, 'q');
    EXPECT_EQ(decode(encode(longLine + "\r\n")).output, longLine + "\r\n");

    for (std::string_view notTml : {std::string_view(""), std::string_view("5=1\r\n"),
                                    std::string_view("Binary TML Ver 1.1 and more bytes than a header")}) {
        SCOPED_TRACE(notTml);
        auto run = decode(notTml);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.output, "");
        ASSERT_EQ(run.notes.size(), 1u);
        EXPECT_NE(run.notes[0].find("does not begin \"Binary TML Ver 1.0\""), std::string::npos);
    }
}

TEST(BinaryTml, ARefusedFileLeavesTheOutputAsItWas) {
    ScratchFolder folder;
    test::RecordedMessages messages;
    const std::string in = folder.Write("a.job", Lines({"5=1"}));
    const std::string out = folder.Write("b.job", "KEEP");
    EXPECT_FALSE(RunConverter(in, out, -5, false));
    EXPECT_EQ(test::ReadBytes(out), "KEEP");
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("is no binary TML file"), std::string::npos);
}

TEST(WriteMossSurvey, RecordsByKind) {
    auto moss = [](const std::string& job) { return RunOver(Converter("WriteMossSurvey"), job).output; };
    const struct {
        const char* what;
        std::string job;
        std::string expected;
    } cases[] = {
        {"observation", Lines({"5=101", "4=KERB", "7=123.4530", "9=12.345", "8=90.0000", "6=1.5"}),
         Lines({"201,,,KERB,4=1234530,5=12.345,6=900000,7=1.5,10=101", "999"})},
        {"station", Lines({"2=ST1", "3=1.55", "62=RO1", "21=0.0000"}),
         Lines({"200,ST1,RO1,3=SDVA,,4=00000,7=1.55,,9=0.0000,10=1.0000", "999"})},
        {"check point", Lines({"5=101", "4=CHE", "7=1.0000"}),
         Lines({"201,CHE ,,101,4=10000,5=,6=,7=", "999"})},
        {"ignored code", Lines({"5=1", "4=KERB..IGL"}), Lines({"201,IGL ,,KERB,4=,5=,6=,7=,10=1", "999"})},
        {"closing code", Lines({"5=1", "4=KERB.J"}), Lines({"201,,CLOS,KERB,4=,5=,6=,7=,10=1", "999"})},
        {"traverse station last", Lines({"2=ST1", "62=ST0", "4=STN", "7=1.0000"}),
         Lines({"201,TRAV,,ST0,4=10000,5=,6=,7=", "999"})},
        {"remark written at once", Lines({"5=1", "99=CHECK"}),
         Lines({"000 CHECK", "201,,,,4=,5=,6=,7=,10=1", "999"})},
        {"offsets", Lines({"5=1", "72=0.5", "73=0.2", "9=5"}),
         Lines({"201,,,,4=,5=5,6=,9=0.2,8=0.5,7=,10=1", "999"})},
        {"first value fills a slot", Lines({"5=1", "4=A", "4=B"}),
         Lines({"201,,,A,4=,5=,6=,7=,10=1", "999"})},
        {"lone % kept", Lines({"5=1", "4=50%"}), Lines({"201,,,50%,4=,5=,6=,7=,10=1", "999"})},
        {"line beginning = skipped", Lines({"=5=1", "5=2"}), Lines({"201,,,,4=,5=,6=,7=,10=2", "999"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(moss(c.job), c.expected);
    }

    // Every pair of a long record counts, also past the 999th.
    std::string many = Lines({"5=1"});
    for (int i = 0; i < 1200; ++i) many += Lines({"37=1"});
    many += Lines({"4=LAST"});
    EXPECT_EQ(moss(many), Lines({"201,,,LAST,4=,5=,6=,7=,10=1", "999"}));
}

TEST(WriteMossSurvey, HeaderNamesTheSurveyAfterTheJobFile) {
    ScratchFolder folder;
    RawInput in;
    RawOutput out;
    ASSERT_TRUE(in.Open(folder.Write("C:\\JOBS\\site 1.job", Lines({"50=SITE"}))));
    ASSERT_TRUE(out.Create(folder.Path("out.txt")));
    ConversionNotes notes;
    ConverterContext context{in, out, 0, notes};
    EXPECT_TRUE(Converter("WriteMossSurvey")(context));
    out.Close();
    EXPECT_EQ(test::ReadBytes(folder.Path("out.txt")),
              Lines({"MOSS", "DELETE,SITE1", "CREATE,SITE1", "SURVEY,SITE1", "017,DMS ,2=DMS",
                     "189,2=MOSS,4=0.100,5=      8,6=5.0,8= 6.370,9=0.071",
                     "190,1=NRCH,2=BOWD,3=DECR,4= 900000,5=100.00,6=  0.00,7=0.005,8= 5.00,9=    0", "999"}));
}

} // namespace
} // namespace rawconv
