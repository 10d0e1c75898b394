// Sound files of each format family, each run under every converter code and
// importer mode that reads its family, and under each name of the format
// chooser that gives such a code, all taken from their registries (a reader
// added later, declaring the family, is run too). Each import is compared value
// by value with what the file says (SoundRecords.h): every set-up with its
// instrument height, every observation with its angles, distance, target
// height and code, every point at its place with its level, or without one
// where the file gives none, and its code; nothing more, and nothing named.
//
// The files: the converter's fixtures and the instrument makers' published
// layouts (Published*.h), with the variants a surveyor's files have: a
// coordinate record before and after the set-up, a station line giving only
// its height, a point without a level, a code with a blank, an empty field
// after a record's point, a file indented by three tabs or by blanks, values
// separated by ", ". Files of each family have spoilt twins: a coordinate or
// a distance not wholly a number (a letter, a decimal comma) must be named
// with its line, never read as its leading number.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "ImporterFixture.h"
#include "PublishedGsi.h"
#include "PublishedIdx.h"
#include "PublishedNikon.h"
#include "PublishedSdr.h"
#include "SoundRecords.h"
#include "importer/ModeRegistry.h"
#include "rawconv/ConversionMessages.h"
#include "rawconv/RawFormatCodes.h"
#include "rawconv/RawFormatDialog.h"
#include "rawconv/RunConverter.h"
#include "rawwords/ReaderFileKinds.h"
#include "testsupport/HeadlessRun.h"

namespace importer {
namespace sound_files {

using namespace published;
namespace family = rawwords::family;

// A reader of a family: a converter code (its job then read by mode 100), a
// name of the format chooser (its code, the job post-processed as the chooser
// has it), or an importer mode.
struct Reader {
    enum class How { Code, Chooser, Mode } how = How::Mode;
    int number = 0;
    std::string chooserName;
    std::string Name() const {
        switch (how) {
        case How::Code:
            return "code " + std::to_string(number);
        case How::Chooser:
            return "chooser \"" + chooserName + "\" (code " + std::to_string(number) + ")";
        default:
            return "mode " + std::to_string(number);
        }
    }
};

std::vector<Reader> ReadersOf(std::string_view which) {
    std::vector<Reader> readers;
    const std::vector<int> codes = rawconv::CodesReading(which);
    for (int code : codes) readers.push_back({Reader::How::Code, code, {}});
    rawconv::RawFormatDialog chooser("");
    chooser.OnInitDialog();
    for (const std::string& name : chooser.Names())
        if (const int code = rawconv::RawFormatCodeOfName(name);
            std::find(codes.begin(), codes.end(), code) != codes.end())
            readers.push_back({Reader::How::Chooser, code, name});
    for (std::int32_t mode : ModesReading(which)) readers.push_back({Reader::How::Mode, mode, {}});
    return readers;
}

// A sound file of a family and the job that says what it holds.
struct SoundFile {
    std::string name, text, job;
    // A coordinate of the file, written spoilt in its twin, and the twin's line.
    std::string spoilt;
    int spoiltLine = 0;
    bool codesInWord73 = false; // a GSI file coding its points in word 73, as code 8's layout does
    // An observation's distance, written spoilt in a twin too, and its line.
    std::string spoiltDistance{};
    int distanceLine = 0;
};

// The file with its first shot's slope distance to spoil, on the shot's last line.
SoundFile WithDistanceToSpoil(SoundFile file, const Survey& s,
                              const std::map<std::string, std::vector<int>>& linesOf) {
    const TruePoint& shot = s.Shots().front();
    file.spoiltDistance = Fixed(s.Observe(shot).slope, 3);
    file.distanceLine = linesOf.at(shot.name).back();
    return file;
}

std::string Fixture(const std::string& path) {
    std::ifstream in(vn::test::TestDataPath("../rawconv/tests/fixtures/" + path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The job lines of a survey's records, as its files say them.
class SurveyJob {
public:
    explicit SurveyJob(const Survey& s) : s_(s) {}
    // A coordinate record (label nullptr: the place alone, on the record before).
    SurveyJob& Point(const TruePoint& p, const char* label = "5=") {
        if (label) Add({label + p.name, "4=" + p.code});
        Add({"38=" + Fixed(p.place.e, 3), "37=" + Fixed(p.place.n, 3)});
        if (p.place.h) Add({"39=" + Fixed(*p.place.h, 3)});
        return *this;
    }
    SurveyJob& Setup(bool placed) {
        Add({"2=S1", "3=" + Fixed(s_.InstrumentHeight(), 3)});
        if (placed) Add({"38=2000.000", "37=5000.000", "39=" + Fixed(*s_.S1().place.h, 3)});
        return *this;
    }
    SurveyJob& Backsight(double circle) {
        Add({"62=S2", "21=" + DmsText(circle)});
        return *this;
    }
    // An observation from S1; a control record ("62=") may give the point's place too.
    SurveyJob& Observation(const TruePoint& p, const std::string& code,
                           const char* label = "5=", bool placed = false) {
        const Survey::Observation o = s_.Observe(p);
        Add({label + p.name});
        if (!code.empty()) Add({"4=" + code});
        if (placed) Point(p, nullptr);
        Add({"7=" + DmsText(o.hz), "8=" + DmsText(o.zenith), "9=" + Fixed(o.slope, 3)});
        if (!(s_.variant().noTargetOn103 && p.name == "103")) Add({"6=" + Fixed(p.target, 3)});
        return *this;
    }
    SurveyJob& Shots() {
        for (const TruePoint& p : s_.Shots()) Observation(p, p.code);
        return *this;
    }
    std::string Text() const { return text_; }

private:
    void Add(std::initializer_list<std::string> lines) {
        for (const std::string& line : lines) text_ += line + "\r\n";
    }
    const Survey& s_;
    std::string text_;
};

const Variant kLevelless{.name = "manhole without level, 103 without target height",
                         .circleOffset = 25.2083,
                         .noLevelOn201 = true,
                         .noTargetOn103 = true};

// ---------------------------------------------------------------- GSI

// The converter's GSI fixtures: one set-up and three shots in every unit
// (their values agree to a tenth of a second and a tenth of a millimetre).
std::string GsiFixtureJob(const char* referenceCode) {
    return Lines({"2=ST1",     "3=1.524",    "62=RO1",    std::string("4=") + referenceCode,
                  "6=1.905",   "7=0.0000",   "8=90.0000", "9=15.240",
                  "5=101",     "4=KERB",     "6=1.905",   "7=123.4500",
                  "8=88.1845", "9=37.719",   "5=102",     "4=TREE",
                  "6=1.524",   "7=271.4115", "8=0.3345",  "9=0.381"});
}

std::vector<SoundFile> GsiSetupFiles(int width) {
    std::vector<SoundFile> files;
    const std::string prefix = "gsi" + std::to_string(width) + "-";
    for (const char* unit : {"dms-m", "gon-ft", "deg-m", "mil-ft"})
        files.push_back({prefix + unit + ".gsi",
                         Fixture("gsi/" + prefix + unit + ".gsi"),
                         GsiFixtureJob(width == 8 ? "RO" : "STN"),
                         {},
                         0,
                         width == 8});
    return files;
}

std::vector<SoundFile> GsiPointLineFiles(int width) {
    std::vector<SoundFile> files;
    for (const char angleUnit : {'4', '2'}) {
        const Survey s(kLevelless);
        GsiWriter w({.width = width, .angleUnit = angleUnit});
        PublishedObservationsWithPointLines(w, s);
        SurveyJob job(s);
        job.Point(s.S1()).Setup(false).Observation(s.S2(), "BS").Shots().Point(s.S2()).Point(s.Manhole());
        files.push_back({"variant.gsi", w.Text(), job.Text(), {}, 0});
    }
    return files;
}

std::vector<SoundFile> GsiCoordinateFiles(int width) {
    const std::string fixture = width == 8 ? "gsi/coords8.gsi" : "gsi/coords16.gsi";
    std::vector<SoundFile> files = {{"coords.gsi", Fixture(fixture),
                                     Lines({"5=S1", "4=CTRL", "38=1000.000", "37=2000.000", "39=50.000",
                                            "5=101", "4=KERB", "38=1010.000", "37=2005.000", "39=50.500"}),
                                     width == 8 ? "+01010000" : "+0000000001010000", 2}};
    const Survey s(kLevelless);
    GsiWriter w({.width = width});
    PublishedCoordinates(w, s);
    SurveyJob job(s);
    job.Point(s.S1()).Point(s.S2());
    for (const TruePoint& p : s.Shots()) job.Point(p);
    job.Point(s.Manhole());
    files.push_back({"points.gsi", w.Text(), job.Text(), {}, 0});
    return files;
}

// ---------------------------------------------------------------- SDR

std::vector<SoundFile> SdrFiles() {
    std::vector<SoundFile> files = {
        {"sdr2x.sdr", Fixture("sdr/sdr2x.sdr"), Fixture("sdr/sdr2x.job"), "  1010.000", 8},
        {"sdr33-nez.sdr", Fixture("sdr/sdr33-nez.sdr"), Fixture("sdr/sdr33-nez.job"), {}, 0},
        {"sdr33-enz.sdr", Fixture("sdr/sdr33-enz.sdr"), Fixture("sdr/sdr33-nez.job"), {}, 0},
    };
    for (const bool after : {false, true})
        for (const bool northFirst : {true, false}) {
            const Survey s(kLevelless);
            SdrWriter w(s, {.northFirst = northFirst, .coordinatesAfter = after});
            const Survey::Observation bs = s.Observe(s.S2());
            SurveyJob job(s);
            job.Setup(true).Backsight(bs.hz).Observation(s.S2(), "").Shots().Point(s.S2()).Point(s.Manhole());
            const std::string text = w.Write();
            files.push_back(WithDistanceToSpoil({"survey.sdr", text, job.Text(), {}, 0}, s, w.LinesOf()));
        }
    return files;
}

std::vector<SoundFile> SdrCoordinateFiles() {
    const Survey s(kLevelless);
    SdrWriter w(s, {.coordinatesOnly = true});
    SurveyJob job(s);
    job.Point(s.S2()).Point(s.Manhole());
    const std::string text = w.Write();
    return {{"points.sdr", text, job.Text(), "2050.000", w.LinesOf().at("S2").front()}};
}

// ---------------------------------------------------------------- IDX

std::vector<SoundFile> IdxFiles(bool pointsOnly) {
    std::vector<SoundFile> files;
    for (const auto& [how, blanks] :
         {std::pair{"", false}, std::pair{", three tabs", false}, std::pair{", indented by blanks", true},
          std::pair{", values separated by \", \"", false}}) {
        const Survey s(kLevelless);
        const bool commaBlank = std::string_view(how).starts_with(", values");
        // The point list read alone gives its points where the list places them all.
        IdxWriter w(s, {.measuredCoordinates = pointsOnly, .separator = commaBlank ? ", " : ",\t"});
        std::string text = w.Write();
        if (*how && !commaBlank) text = Indented(text, blanks);
        SurveyJob job(s);
        if (pointsOnly) {
            job.Point(s.S1()).Point(s.S2()).Point(s.Manhole());
            for (const TruePoint& p : s.Shots()) job.Point(p);
        } else
            job.Setup(true).Observation(s.S2(), "STN", "62=", true).Shots().Point(s.Manhole());
        // The spoilt twin: the backsight's easting in the database (a decimal
        // comma in a record of ", " splits it into two values).
        SoundFile file{std::string("survey.idx") + how, text, job.Text(),
                       !*how || commaBlank ? "2050.000" : "", w.LinesOf().at("S2").front()};
        files.push_back(pointsOnly ? file : WithDistanceToSpoil(file, s, w.LinesOf()));
    }
    return files;
}

// ---------------------------------------------------------------- Nikon

std::vector<SoundFile> NikonFiles() {
    std::vector<SoundFile> files = {
        {"published.700",
         [] {
             std::ifstream in(vn::test::TestDataPath("importer/published.700"), std::ios::binary);
             return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         }(),
         Lines({"102=S1",   "4=STN",       "38=5000.000", "37=2000.000", "39=100.000", "102=S2",
                "4=STN",    "38=5050.000", "37=2075.000", "39=101.250",  "2=S1",       "3=1.550",
                "62=S2",    "21=33.4124",  "62=S2",       "6=1.600",     "7=33.4124",  "8=89.1025",
                "9=90.148", "5=101",       "4=KERB",      "6=1.600",     "7=45.3000",  "8=90.1020",
                "9=12.345", "5=102",       "4=KERB",      "6=1.600",     "7=60.1500",  "8=89.5510",
                "9=15.500"}),
         "2075.000", 6}};
    for (const bool emptyAfterId : {false, true}) {
        const Survey s(kLevelless);
        NikonWriter w(s, {.emptyAfterId = emptyAfterId});
        const std::string text = w.Write();
        SurveyJob job(s);
        job.Point(s.S1(), "102=").Point(s.S2(), "102=").Point(s.Manhole()).Setup(false);
        job.Backsight(s.Observe(s.S2()).hz).Observation(s.S2(), "", "62=").Shots();
        files.push_back(WithDistanceToSpoil(
            {emptyAfterId ? "empty field after each point.700" : "survey.700", text, job.Text(), {}, 0}, s,
            w.LinesOf()));
    }
    return files;
}

std::vector<SoundFile> Nikon400Files() {
    return {{"survey.400",
             Lines({"CO,1,,STN1,,5000.000,1000.000,10.000", "CO,1,,STN2,,5100.000,1000.000,11.000",
                    "CO,0,,STN1,,1.550", "CO,2,,STN2,stn2,100.000,0.0000,90.0000,1.500",
                    "CO,2,,101,kerb,25.340,45.3020,89.5510,1.300",
                    "CO,2,,102,TOP BANK,30.100,60.1500,90.0510,1.300", "CO,3,,201,x,5010.000,1020.000,"}),
             Lines({"102=STN1",    "38=1000.000", "37=5000.000", "39=10.000", "102=STN2",   "38=1000.000",
                    "37=5100.000", "39=11.000",   "2=STN1",      "3=1.550",   "62=STN2",    "6=1.500",
                    "7=0.0000",    "8=90.0000",   "9=100.000",   "5=101",     "4=KERB",     "6=1.300",
                    "7=45.3020",   "8=89.5510",   "9=25.340",    "5=102",     "4=TOP BANK", "6=1.300",
                    "7=60.1500",   "8=90.0510",   "9=30.100",    "5=201",     "4=SP",       "38=1020.000",
                    "37=5010.000"}),
             "1000.000", 1}};
}

// ---------------------------------------------------------------- the table

struct Family {
    std::string_view name;
    std::function<std::vector<SoundFile>()> files;
};

const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {family::kGsi16Setups, [] { return GsiSetupFiles(16); }},
        {family::kGsi8Setups, [] { return GsiSetupFiles(8); }},
        {family::kGsi16PointLines, [] { return GsiPointLineFiles(16); }},
        {family::kGsi8PointLines, [] { return GsiPointLineFiles(8); }},
        {family::kGsi16Coordinates, [] { return GsiCoordinateFiles(16); }},
        {family::kGsi8Coordinates, [] { return GsiCoordinateFiles(8); }},
        {family::kSdr, SdrFiles},
        {family::kSdrCoordinates, SdrCoordinateFiles},
        {family::kIdx, [] { return IdxFiles(false); }},
        {family::kIdxPoints, [] { return IdxFiles(true); }},
        {family::kNikonRaw, NikonFiles},
        {family::kNikon400, Nikon400Files},
    };
    return families;
}

// Whether a reader carries the file's codes as the table compares them. Not
// compared: the readers whose layout takes its codes from code blocks of their
// own (GSI words 41 to 49); the readers of GSI word 71 over a file coding in
// word 73 (code 8's layout); and the format chooser's post-processing, which
// folds each record's code, attributes and remarks into one code line written
// where the code changes.
bool CodesCompared(const Reader& reader, const SoundFile& file) {
    if (reader.how == Reader::How::Chooser) return false;
    if (reader.how == Reader::How::Code)
        for (int code : {16, 31, 41, 53, 54, 56, 63, 64})
            if (reader.number == code) return false;
    return !file.codesInWord73 || (reader.how == Reader::How::Code && reader.number == 8);
}

std::string g_told; // what the converter showed during a run

int RecordMessage(const char* text, const char* caption, void*) {
    g_told += std::string(caption) + ": " + text + "\n";
    return 1;
}

class SoundFilesTest : public test::ImporterFixture {
protected:
    SoundFilesTest() { rawconv::RegisteredCallbacks() = {RecordMessage, nullptr, nullptr}; }
    ~SoundFilesTest() override { rawconv::RegisteredCallbacks() = {}; }

    struct Outcome {
        std::vector<Row> rows;
        std::string told;
    };

    Outcome Import(const Reader& reader, const std::string& name, const std::string& text) {
        const std::string path = Write(name, text);
        g_told.clear();
        std::string loaded = path;
        std::int32_t mode = reader.number;
        if (reader.how != Reader::How::Mode) {
            loaded = app.root() + "/converted.job";
            mode = 100;
            if (!rawconv::RunConverter(path, loaded, reader.number, reader.how == Reader::How::Chooser))
                return {{}, g_told + "the conversion failed"};
        }
        const std::string grid = NewRawGrid();
        VN5FileImporter control;
        control.SetGridOutFile(grid);
        control.LoadFile(loaded, mode);
        Outcome outcome{RowsOf(LoadSaved(grid), 2), g_told + control.Warnings() + control.Refusal()};
        for (const auto& shown : messages.messages) outcome.told += "\n" + shown.prompt;
        messages.messages.clear();
        return outcome;
    }
};

TEST_F(SoundFilesTest, EveryFamilyHasReadersAndEveryReaderOfATableFamilyRuns) {
    for (const Family& f : Families()) EXPECT_FALSE(ReadersOf(f.name).empty()) << f.name;
    // The readers the issue of each family names are among those the registries give.
    const std::map<std::string_view, std::vector<int>> named = {{family::kSdr, {4, 7, 29, 57, 65}},
                                                                {family::kIdx, {59, 114}},
                                                                {family::kNikonRaw, {1, 102}},
                                                                {family::kNikon400, {108}},
                                                                {family::kGsi16Setups, {5, 40, 43, 61, 116}}};
    for (const auto& [which, numbers] : named)
        for (int number : numbers) {
            const std::vector<Reader> readers = ReadersOf(which);
            EXPECT_TRUE(std::any_of(
                readers.begin(), readers.end(),
                [&](const Reader& r) { return r.number == number && r.how != Reader::How::Chooser; }))
                << which << " " << number;
        }
}

TEST_F(SoundFilesTest, EverySoundFileReadsWholeValueByValueUnderEveryReaderOfItsFamily) {
    for (const Family& f : Families()) {
        for (const SoundFile& file : f.files()) {
            const sound::Records truth = sound::FromJob(file.job);
            for (const Reader& reader : ReadersOf(f.name)) {
                const Outcome outcome = Import(reader, file.name, file.text);
                std::vector<std::string> faults =
                    sound::Differences(truth, sound::FromRows(outcome.rows), CodesCompared(reader, file));
                if (!outcome.told.empty())
                    faults.insert(faults.begin(), "told: " + outcome.told.substr(0, 600));
                if (faults.empty()) continue;
                std::string text;
                for (const std::string& fault : faults) text += "\n  " + fault;
                ADD_FAILURE() << f.name << ", " << file.name << ", " << reader.Name() << ":" << text;
            }
        }
    }
}

// The offset of a value in a line of a text (lines from 1); npos when not there.
std::size_t OffsetIn(const std::string& text, int line, const std::string& value) {
    std::size_t start = 0;
    for (int l = 1; l < line && start != std::string::npos; ++l) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return start;
    const std::size_t at = text.find(value, start);
    return at < text.find('\n', start) ? at : std::string::npos;
}

// The files of each family that name a value to spoil (a coordinate, an
// observation's distance), with it spoilt by a letter among its digits
// ("20q0.000", as a run-on field gives it) or by a decimal comma ("2050,000",
// where a value with a decimal point has one): every reader names the line and
// reads neither the value's leading number nor a value the comma split off: no
// point of the file at another place, no observation at another distance.
TEST_F(SoundFilesTest, AValueNotWhollyANumberIsNamedWithItsLineNeverReadAsItsLeadingNumber) {
    for (const Family& f : Families()) {
        for (const SoundFile& file : f.files()) {
            const sound::Records truth = sound::FromJob(file.job);
            for (const auto& [value, line] : {std::pair{file.spoilt, file.spoiltLine},
                                              std::pair{file.spoiltDistance, file.distanceLine}}) {
                if (value.empty()) continue;
                const std::size_t at = OffsetIn(file.text, line, value);
                ASSERT_NE(at, std::string::npos) << file.name << " " << value << " line " << line;
                // A letter among the digits: its leading number is another value.
                std::string letter = value;
                letter[letter.find_first_of("0123456789") + 2] = 'q';
                std::vector<std::string> spoilings = {letter};
                if (std::string comma = value; comma.find('.') != std::string::npos) {
                    comma[comma.find('.')] = ',';
                    spoilings.push_back(comma);
                }
                for (const std::string& spoilt : spoilings)
                    for (const Reader& reader : ReadersOf(f.name)) {
                        std::string text = file.text;
                        text.replace(at, spoilt.size(), spoilt);
                        SCOPED_TRACE(std::string(f.name) + ", " + file.name + ", " + reader.Name() + ", " +
                                     spoilt);
                        const Outcome outcome = Import(reader, file.name, text);
                        EXPECT_NE(outcome.told.find("line " + std::to_string(line) + ":"), std::string::npos)
                            << outcome.told;
                        const sound::Records read = sound::FromRows(outcome.rows);
                        for (const auto& [name, records] : read.points) {
                            const auto known = truth.points.find(name);
                            if (known == truth.points.end()) continue;
                            for (const sound::PointRecord& r : records)
                                EXPECT_TRUE(SamePlace(r.place, known->second.front().place))
                                    << name << " at " << PlaceText(r.place);
                        }
                        for (const sound::Observation& o : read.observations)
                            EXPECT_TRUE(std::any_of(truth.observations.begin(), truth.observations.end(),
                                                    [&](const sound::Observation& t) {
                                                        return o.name == t.name && o.setup == t.setup &&
                                                               sound::Near(o.sd, t.sd, sound::kLength);
                                                    }))
                                << o.name << " at " << sound::Text(o.sd);
                    }
            }
        }
    }
}

} // namespace sound_files
} // namespace importer
