// GSI readers whose every record is a line of its own (codes 5, 8, 38, 40, 43, 45, 53,
// 61, 63, 64), the GSI coordinate lists (30, 58) and the frame they share.
#include <gtest/gtest.h>

#include "rawconv/tests/readers/GsiTestWords.h"

namespace rawconv {
namespace {

using test::A;
using test::ConverterRun;
using test::ExpectCases;
using test::GsiCase;
using test::L;
using test::Lines;
using test::RunNamed;
using test::W;
using test::W16;

// A GSI-8 shot: point, code word, target height, angles and distance.
std::string Shot8(const char* point, int codeWord, const char* code) {
    // The code word is a parameter because the readers look in different places: the code 8 cases
    // pass 73 and the code 38 cases 71.
    return L({W(11, point), W(codeWord, code), W(87, "1600", '0'), A(21, "9012345"), A(22, "9000000"),
              W(31, "12345", '0')});
}
// Follows the order the readers write, not the order of the words in the line.
const char* const kShotLabels8[] = {"6=1.600", "7=90.12345", "8=90.00000", "9=12.345"};

// Puts the shot's labels after the head; labels that come later still, such as the 91 and 92 of
// code 38, are added by the case itself.
std::string WithShot(std::initializer_list<std::string_view> head) {
    std::string text = Lines(head);
    for (const char* label : kShotLabels8) text += Lines({label});
    return text;
}

std::string Shot16(const char* point, const char* code, std::string extra = {}) {
    // The extra words are appended unchanged and need their own leading blank.
    return L({W16(11, point), W16(71, code), W16(87, "1600", '0'), A(21, "9012345", 16), A(22, "9000000", 16),
              W16(31, "12345", '0')}) +
           extra;
}

// Junk around one GSI line is no GSI file: refused, saying so; a junk line
// among GSI lines (a 1 MB one too) is named. A file cut inside its last
// measurement word leaves that value out, naming the line.
TEST(GsiLineRecordReaders, JunkAndCutFiles) {
    std::string junk(10000, 'x');
    // Breaks the junk into lines of 96 characters. The other characters run from '!' to 'z', so
    // there is no blank that could split a line into words, and the text is the same on every run.
    for (std::size_t i = 0; i < junk.size(); ++i)
        junk[i] = i % 97 == 96 ? '\n' : static_cast<char>('!' + (i * 7919) % 90);
    const std::string shot = Shot16("1001", "KERB");
    // One sound shot among some two hundred junk lines is too little for the file to be accepted,
    // so the conversion fails as a whole.
    const ConverterRun mostlyJunk = RunNamed("ConvertGsi61", junk + "\r\n" + shot + "\r\n" + junk);
    EXPECT_FALSE(mostlyJunk.result);
    ASSERT_FALSE(mostlyJunk.notes.empty());
    EXPECT_NE(mostlyJunk.notes.back().find("the file is mostly not GSI"), std::string::npos)
        << mostlyJunk.notes.back();

    // 1 << 20 is the 1048576 that the note reports. With two sound shots against one junk line the
    // file is still accepted.
    const ConverterRun oneLongLine =
        RunNamed("ConvertGsi61", std::string(1 << 20, 'x') + "\r\n" + shot + "\r\n" + shot + "\r\n");
    EXPECT_TRUE(oneLongLine.result);
    EXPECT_EQ(
        oneLongLine.notes,
        std::vector<std::string>{"line 1: the line holds no GSI word (1048576 characters); it is left out"});

    // The cut shot is not written without its vertical angle (nor with an empty
    // one, "8=."), whether the cut falls in the word's data or before its sign,
    // at the file's end or on a line of its own.
    const struct {
        // Counted from the blank: " 22" is three characters, four more and the sign make eight, so
        // 11 keeps three of the sixteen digits and 4 stops at "22.".
        std::size_t keep; // characters kept from the blank before word 22
        bool lineFollows; // a sound line after the cut one (else the file ends inside it)
        const char* note;
    } cuts[] = {
        {11, false, "line 2: word 22 holds 3 of its 16 characters (cut short); the line is left out"},
        {4, false,
         "line 2: word 22 is not a number (the line ends inside it: \"22.\"); the line is left out"},
        {4, true, "line 2: word 22 is not a number (the line ends inside it: \"22.\"); the line is left out"},
    };
    for (const auto& c : cuts) {
        // Everything from the cut onwards goes, including the distance word, so the damaged word
        // is the last in its line.
        const std::string cutShot = shot.substr(0, shot.find(" 22") + c.keep);
        const std::string after = c.lineFollows ? "\r\n" + shot + "\r\n" : "";
        const ConverterRun cut = RunNamed("ConvertGsi61", shot + "\r\n" + cutShot + after);
        EXPECT_EQ(cut.notes, std::vector<std::string>{c.note}) << cutShot;
        // The expected output comes from the same reader given only the sound lines, so the check
        // is that the cut line leaves no trace, whatever the labels look like.
        const std::string sound = c.lineFollows ? shot + "\r\n" + shot + "\r\n" : shot + "\r\n";
        EXPECT_EQ(cut.output, RunNamed("ConvertGsi61", sound).output) << cutShot;
    }
}

// A measurement word that holds anything but digits (a line run into another)
// was not read whole: its line is left out and named, and no part of it reaches
// the job; the lines around it are read as usual.
TEST(GsiLineRecordReaders, AGarbledMeasurementLeavesItsLineOut) {
    const std::string shot = Shot16("1001", "KERB");
    std::string garbled = Shot16("1002", "KERB");
    // The digits start eight characters after the blank, so offset 18 is the eleventh digit and
    // the six characters replaced are the last of the sixteen. The new text is longer, which
    // pushes the distance word to the right but leaves it in the line.
    const std::size_t angle = garbled.find(" 22") + 18;
    garbled.replace(angle, 6, "8*110099+garbage!!!");
    const ConverterRun run = RunNamed("ConvertGsi61", shot + "\r\n" + garbled + "\r\n" + shot + "\r\n");
    EXPECT_TRUE(run.result);
    ASSERT_EQ(run.notes.size(), 1u);
    // Only the start and end of the note are compared; the quoted text between them is left open.
    EXPECT_TRUE(run.notes[0].starts_with("line 2: word 22 is not a number (\"")) << run.notes[0];
    EXPECT_TRUE(run.notes[0].ends_with("\"); the line is left out")) << run.notes[0];
    EXPECT_EQ(run.output.find("1002"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('*'), std::string::npos) << run.output;
    // Stronger than the two searches above: the output must equal that of the file without the
    // garbled line.
    EXPECT_EQ(run.output, RunNamed("ConvertGsi61", shot + "\r\n" + shot + "\r\n").output);
}

TEST(GsiLineRecordReaders, GroupA) {
    // Holds word 84 but no word 85. The code 8 set-up writes only the name and height, so the 1000
    // must not appear.
    const std::string setup = L({W(11, "ST1"), W(84, "1000", '0'), W(88, "1550", '0')});
    // For code 61 coordinates are dropped only if all three are zero; one zero among real values
    // is a true position and is written as .000. Word 84 goes to label 38 and word 85 to 37. An
    // STN shot becomes 62= and loses its attribute, while FENCE takes the 2 into its code. For
    // code 38 a TREE value is split at the X, 1.5X12 giving 91=1.5 and 92=12; without an X label
    // 91 stays empty and 0.6 goes to 92 as .6. Other codes put the whole value in 91.
    const GsiCase cases[] = {
        {"8: set-up", "ConvertGsi8", Lines({setup}), Lines({"2=ST1", "3=1.550"})},
        {"8: RO is a reference shot", "ConvertGsi8", Lines({Shot8("12", 73, "RO")}),
         WithShot({"62=12", "4=RO"})},
        {"8: KERB", "ConvertGsi8", Lines({"*" + Shot8("13", 73, "KERB")}), WithShot({"5=13", "4=KERB"})},
        {"8: no words", "ConvertGsi8", Lines({"JUNK"}), Lines({"5=", "4=", "6=", "7=", "8=", "9="})},
        {"61: attribute joins the code; 72 a remark", "ConvertGsi61",
         Lines({Shot16("7", "FENCE", " " + W16(73, "2") + " " + W16(72, "OLD"))}),
         Lines({"5=7", "4=FENCE 2", "6=1.600", "7=90.12345", "8=90.00000", "9=12.345", "99=OLD"})},
        {"61: set-up without coordinates (all zero)", "ConvertGsi61",
         Lines({L({W16(11, "S1"), W16(84, "0", '0'), W16(85, "0", '0'), W16(86, "0", '0'),
                   W16(88, "1550", '0')})}),
         Lines({"2=S1", "3=1.550"})},
        {"61: set-up with its station's coordinates", "ConvertGsi61",
         Lines({L({W16(11, "S1"), W16(84, "1040000", '0'), W16(85, "2030000", '0'), W16(86, "50000", '0'),
                   W16(88, "1550", '0')})}),
         Lines({"2=S1", "3=1.550", "38=1040.000", "37=2030.000", "39=50.000"})},
        {"61: set-up on a station of easting 0", "ConvertGsi61",
         Lines({L({W16(11, "S1"), W16(84, "0", '0'), W16(85, "2030000", '0'), W16(86, "50000", '0'),
                   W16(88, "1550", '0')})}),
         Lines({"2=S1", "3=1.550", "38=.000", "37=2030.000", "39=50.000"})},
        {"61: set-up on a station of northing 0", "ConvertGsi61",
         Lines({L({W16(11, "S1"), W16(84, "2030000", '0'), W16(85, "0", '0'), W16(86, "50000", '0'),
                   W16(88, "1550", '0')})}),
         Lines({"2=S1", "3=1.550", "38=2030.000", "37=.000", "39=50.000"})},
        {"61: STN unattributed", "ConvertGsi61", Lines({Shot16("1", "STN", " " + W16(73, "2"))}),
         Lines({"62=1", "4=STN", "6=1.600", "7=90.12345", "8=90.00000", "9=12.345"})},
        {"38: TREE girth X spread", "ConvertGsi38", Lines({Shot8("5", 71, "TREE") + " " + W(72, "1.5X12")}),
         WithShot({"5=5", "4=TREE"}) + Lines({"91=1.5", "92=12"})},
        {"38: TREE without X", "ConvertGsi38",
         Lines({Shot8("5", 71, "TREE") + " " + W(72, "0.6") + " " + W(73, "OAK")}),
         WithShot({"5=5", "4=TREE"}) + Lines({"91=", "92=.6", "99=OAK"})},
        {"38: other code", "ConvertGsi38", Lines({Shot8("5", 71, "POST") + " " + W(72, "12")}),
         WithShot({"5=5", "4=POST"}) + Lines({"91=12"})},
    };
    ExpectCases(cases);
}

TEST(GsiLineRecordReaders, GroupB) {
    // Word 79 names the reference point and word 87 its target height, so this line already holds
    // half of the reference shot.
    const std::string setup = L({W16(11, "ST1"), W16(88, "1550", '0'), W16(79, "RO1"), W16(87, "1600", '0')});
    // Has no height of its own; the 6=1.600 expected after it can only come from the set-up.
    const std::string reference =
        L({W16(11, "RO1"), A(21, "1000000", 16), A(22, "9000000", 16), W16(31, "5000", '0')});
    // Lacks word 88, which decides its meaning: alone it is a coordinate record under 5=, and with
    // a height added code 40 makes it a set-up under 2=.
    const std::string coordinates =
        L({W16(11, "ST2"), W16(84, "100000", '0'), W16(85, "200000", '0'), W16(86, "3000", '0')});
    const std::string shotLabels = Lines({"6=1.600", "7=90.12345", "8=90.00000", "9=12.345"});
    // Code 5 remembers the last feature code: 201 KERB starts it, 202 alone gives KERB C, 201
    // alone gives plain KERB again, CLS is appended, and TREE replaces it. A set-up with no line
    // after it still writes the reference point, with empty angles and distance. For code 43 the
    // block's values join the next code once, as TREE 1.550 .250, and the second TREE has none;
    // the line starting with 2 writes nothing.
    const GsiCase cases[] = {
        {"5: set-up takes the next line", "ConvertGsi5", Lines({setup, reference}),
         Lines({"2=ST1", "3=1.550", "62=RO1", "6=1.600", "7=10.00000", "8=90.00000", "9=5.000"})},
        {"5: set-up at the end", "ConvertGsi5", Lines({setup}),
         Lines({"2=ST1", "3=1.550", "62=RO1", "6=1.600", "7=", "8=", "9="})},
        {"5: string rules in sequence", "ConvertGsi5",
         Lines({Shot16("1", "201 KERB"), Shot16("2", "202"), Shot16("3", "201"), Shot16("4", "CLS"),
                Shot16("5", "TREE")}),
         Lines({"5=1", "4=KERB"}) + shotLabels + Lines({"5=2", "4=KERB C"}) + shotLabels +
             Lines({"5=3", "4=KERB"}) + shotLabels + Lines({"5=4", "4=KERB CLS"}) + shotLabels +
             Lines({"5=5", "4=TREE"}) + shotLabels},
        {"5: STN shot, no code", "ConvertGsi5", Lines({Shot16("9", "STN"), Shot16("10", "")}),
         Lines({"62=9", "4=STN"}) + shotLabels + Lines({"5=10"}) + shotLabels},
        {"5: station coordinates are a coordinate record, no set-up", "ConvertGsi5", Lines({coordinates}),
         Lines({"5=ST2", "38=100.000", "37=200.000", "39=3.000"})},
        {"40: set-up with coordinates", "ConvertGsi40", Lines({coordinates + " " + W16(88, "1550")}),
         Lines({"2=ST2", "38=100.000", "37=200.000", "39=3.000", "3=1.550"})},
        {"40: 25 words are no observation", "ConvertGsi40", Lines({Shot16("1", "A") + " " + W16(25, "1")}),
         Lines({"5=1", "4=A", "38=", "37=", "39="})},
        {"43: set-up, attributes once, RO, coordinates", "ConvertGsi43",
         Lines({setup, reference, L({"41....+0000000000000005", W16(42, "1550"), W16(44, "250")}),
                Shot16("1", "TREE"), Shot16("2", "TREE"), Shot16("3", "RO"), "2 ignored",
                L({W16(11, "P9"), W16(81, "1000", '0'), W16(82, "2000", '0'), W16(83, "0", '0')}),
                coordinates}),
         Lines({"2=ST1", "3=1.550", "62=RO1", "6=1.600", "7=10.00000", "8=90.00000", "9=5.000", "5=1",
                "4=TREE 1.550 .250"}) +
             shotLabels + Lines({"5=2", "4=TREE"}) + shotLabels + Lines({"62=3", "4=RO"}) + shotLabels +
             Lines({"62=P9", "38=1.000", "37=2.000", "39=.000", "5=ST2", "38=100.000", "37=200.000",
                    "39=3.000"})},
    };
    ExpectCases(cases);
}

TEST(GsiLineRecordReaders, GroupC) {
    const std::string point =
        L({W16(11, "P1"), W16(81, "1000", '0'), W16(82, "2000", '0'), W16(83, "300", '0')});
    // All three coordinates are zero, which the code 63 reader takes as no point, so not even the
    // name P2 is written.
    const std::string zero = L({W16(11, "P2"), W16(81, "0", '0'), W16(82, "0", '0'), W16(83, "0", '0')});
    // Height and distance are zero on purpose, since the readers treat them differently: code 45
    // writes 6=.000 and code 53 writes 6=99, and both leave out label 9.
    const std::string obs =
        L({W16(11, "7"), W16(87, "0", '0'), A(21, "1000000", 16), A(22, "9000000", 16), W16(31, "0", '0')});
    // For code 63 KERB stays for later points, and a block of only zeros does not clear it. Code
    // 45 takes the job name from the first line and passes over the next three, so in the two-line
    // case the shot falls inside the header and is lost. Its attribute 5 is padded to make TR05,
    // the code is used once, and the first shot after the set-up becomes RO. For code 53 block 20
    // is written at once, ahead of the KERB that came before it.
    const GsiCase cases[] = {
        {"63: code carried, zero point skipped", "ConvertGsi63",
         Lines({point, "4" + W16(41, "KERB").substr(1), point, zero, "41....+0000000000000000", point}),
         Lines({"5=P1", "38=1.000", "37=2.000", "39=.300", "5=P1", "4=KERB", "38=1.000", "37=2.000",
                "39=.300", "5=P1", "4=KERB", "38=1.000", "37=2.000", "39=.300"})},
        {"45: header, padded code, RO set-up", "ConvertGsi45",
         Lines({L({W16(41, "1"), W16(42, "JOB12")}), "h2", "h3", "h4",
                L({W16(41, "5"), W16(42, "TR"), W16(43, "5")}), obs, obs,
                L({W16(11, "ST"), W16(79, "A"), W16(88, "1500", '0'), W16(84, "1", '0'), W16(85, "2", '0'),
                   W16(86, "3", '0')}),
                obs}),
         Lines({"50=JOB12", "5=7",        "4=TR05",     "6=.000", "7=10.00000", "8=90.00000", "5=7",
                "6=.000",   "7=10.00000", "8=90.00000", "2=ST",   "3=1.500",    "38=.001",    "37=.002",
                "39=.003",  "5=7",        "4=RO",       "6=.000", "7=10.00000", "8=90.00000"})},
        {"45: fewer than five lines", "ConvertGsi45", Lines({L({W16(41, "1"), W16(42, "JOB12")}), obs}),
         Lines({"50=JOB12"})},
        {"53: zero height is 99, zero distance no 9, code once", "ConvertGsi53",
         Lines({L({W16(41, "5"), W16(42, "KERB")}), L({W16(41, "20"), W16(42, "77")}), obs, obs,
                L({W16(11, "S1"), W16(88, "1500", '.')}),
                L({W16(11, "S2"), W16(84, "1000", '.'), W16(85, "2", '.')})}),
         Lines({"50=77", "5=7", "4=KERB", "6=99", "7=10.00000", "8=90.00000", "5=7", "6=99", "7=10.00000",
                "8=90.00000", "2=S1", "3=1.500", "5=S2", "38=1.000", "37=.002"})},
        {"64: a point line is a coordinate record, with or without its level", "ConvertGsi64",
         Lines({L({W16(11, "S3"), W16(81, "1000", '0'), W16(82, "2000", '0'), W16(83, "300", '0')}),
                L({W16(11, "S4"), W16(81, "1000", '0'), W16(82, "2000", '0')})}),
         Lines({"5=S3", "38=1.000", "37=2.000", "39=.300", "5=S4", "38=1.000", "37=2.000"})},
    };
    ExpectCases(cases);
}

// A line of a point with its coordinates or observation that a reader's layout
// writes nothing of (code 45 passes over point lines) is named, and so are
// coordinates a station line holds that its rule does not write (code 53 reads
// only the instrument height of a line that has one).
TEST(GsiLineRecordReaders, APointTheLayoutDoesNotReadIsNamed) {
    const std::string point =
        L({W16(11, "P1"), W16(81, "1000", '0'), W16(82, "2000", '0'), W16(83, "300", '0')});
    const std::string header =
        Lines({L({W16(41, "1"), W16(42, "JOB12")}), L({W16(41, "2")}), L({W16(41, "3")}), L({W16(41, "4")})});
    ConverterRun run = RunNamed("ConvertGsi45", header + Lines({point}));
    EXPECT_EQ(run.output, Lines({"50=JOB12"}));
    EXPECT_EQ(run.notes,
              std::vector<std::string>{"line 5: point \"P1\" is not read in this reader's layout (a "
                                       "line of its coordinates); it is left out"});
    // The same line holds a height and coordinates. The height makes it a set-up, and the note
    // speaks of the coordinates alone because the point itself is written.
    run = RunNamed(
        "ConvertGsi53",
        Lines({L({W16(11, "S1"), W16(84, "1000", '.'), W16(85, "2000", '.'), W16(88, "1500", '.')})}));
    EXPECT_EQ(run.output, Lines({"2=S1", "3=1.500"}));
    EXPECT_EQ(run.notes,
              std::vector<std::string>{"line 1: the coordinates of point \"S1\" are not read in this "
                                       "reader's layout; they are left out"});
}

TEST(GsiLineRecordReaders, CoordinateLists) {
    // Mixes a zero, a negative and a positive value, because each is written differently: .000, a
    // padded -00012.345 and a trimmed 1.550.
    const std::string line8 =
        L({W(11, "A12"), W(71, "KERB"), W(81, "0", '0'), W(82, "-12345", '0'), W(83, "1550", '0')});
    // The negative value keeps the padding of its width: sixteen digits split into thirteen and
    // three, where GSI-8 gives five and three.
    const std::string line16 =
        L({W16(11, "A12"), W16(81, "0", '0'), W16(82, "-12345", '0'), W16(83, "1550", '0')});
    // The last argument is the word width. Blank lines write no record. A name of only zeros comes
    // out empty, the later " 11 inside" is not taken as the name, and missing coordinates still
    // get their empty labels.
    auto run = RunNamed("ConvertGsiCoordinates", Lines({line8, "", "", "*" + W(11, "0") + " 11 inside"}), 8);
    EXPECT_EQ(run.output,
              Lines({"5=A12", "4=KERB", "38=.000", "37=-00012.345", "39=1.550", "5=", "38=", "37=", "39="}));
    // Without word 71 the record has no label 4 line, not an empty one.
    run = RunNamed("ConvertGsiCoordinates", Lines({line16}), 16);
    EXPECT_EQ(run.output, Lines({"5=A12", "38=.000", "37=-0000000000012.345", "39=1.550"}));
}

TEST(GsiFrame, EndMarkAndForeignWidths) {
    // The end mark stops every reader and is never a record.
    for (const char* reader : {"ConvertGsi38", "ConvertGsi5", "ConvertGsi40"}) {
        SCOPED_TRACE(reader);
        // The point word stands after the mark, so empty output shows that reading stopped there.
        EXPECT_EQ(RunNamed(reader, Lines({"BrelsEOFMarker", W(11, "1")})).output, "");
        EXPECT_EQ(RunNamed(reader, "").output, "");
    }
    // GSI-8 read as code 5: the values run on into the next word; one note names the
    // first such line and the conversion fails.
    auto run = RunNamed("ConvertGsi5", Lines({"", L({W(11, "1"), W(84, "5", '0')}), L({W(11, "2")})}));
    EXPECT_EQ(run.notes,
              std::vector<std::string>{"line 2: GSI-8 words read as GSI-16 (the values are cut or run on): "
                                       "convert the file as GSI-8"});
    EXPECT_FALSE(run.result);
    // GSI-16 read as code 8: values cut after eight characters.
    run = RunNamed("ConvertGsi8", Lines({L({W16(11, "123456789"), W16(84, "1", '0')})}));
    EXPECT_EQ(run.output, Lines({"2=1", "3="}));
    EXPECT_EQ(run.notes,
              std::vector<std::string>{"line 1: GSI-16 words read as GSI-8 (the values are cut or run on): "
                                       "convert the file as GSI-16"});
    EXPECT_FALSE(run.result);
}

TEST(GsiFrame, UnknownUnitDigitIsNotedAndLeftOut) {
    // Only word 21 has the unit digit 9, so label 7 is empty while the vertical angle and distance
    // of the same line are written as usual. Word 71 or 73 is absent, hence the empty code.
    auto run = RunNamed("ConvertGsi8",
                        Lines({L({W(11, "1"), W(21, "1234", '9'), A(22, "9000000"), W(31, "1000", '0')})}));
    EXPECT_EQ(run.output, Lines({"5=1", "4=", "6=", "7=", "8=90.00000", "9=1.000"}));
    EXPECT_EQ(run.notes, std::vector<std::string>{
                             "line 1: word 21 has the unknown unit digit 9; its value is left out"});
}

} // namespace
} // namespace rawconv
