// Sound files in the instrument makers' published layouts, one table over the
// importer's modes and the converter's codes, each taken from its registry so
// that a reader added later needs its row: every point the file holds comes in
// at its place (to the millimetre), with its level and code; only a point a
// variant spoils on purpose may be named instead. A mode or code outside the
// table says why.
//
// The survey and the reduction are in PublishedSurvey.h; the files in
// Published*.h, one per format, with what each reads and leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "ImporterFixture.h"
#include "PublishedAsc.h"
#include "PublishedDc.h"
#include "PublishedGenio.h"
#include "PublishedGsi.h"
#include "PublishedIdx.h"
#include "PublishedNikon.h"
#include "PublishedSurvey.h"
#include "importer/ModeRegistry.h"
#include "rawconv/ConversionMessages.h"
#include "rawconv/RawFormatCodes.h"
#include "rawconv/RunConverter.h"
#include "testsupport/HeadlessRun.h"

namespace importer {
namespace published_layouts {

using namespace published;

// A reader of the table: an importer mode, or a converter code whose job the
// importer then reads (mode 100).
struct Reader {
    // Modes and codes are numbered apart, so this flag decides which registry and which list of
    // exceptions the number is checked against, and whether Import() converts the file first.
    bool code = false;
    int number = 0;
    std::string Name() const { return (code ? "code " : "mode ") + std::to_string(number); }
};

// A sound file and what it must give.
struct SoundFile {
    std::string name, text;
    std::map<std::string, std::vector<int>> linesOf; // the lines that hold each point
    std::vector<TruePoint> points;                   // every point the file holds
    // Handed to Reduce() together with the imported rows, as places known beforehand.
    std::map<std::string, Place> given;              // control the project holds before
    // Waives the code check alone: these points must still come in at their place and level.
    std::set<std::string> uncoded;                   // points whose format carries no code
    // Any text at all in Outcome::told then counts as a fault, even when every point is right.
    bool quiet = false;                              // the import must say nothing of it
    // Being listed here excuses nothing by itself. Faults() skips such a point only when the
    // import named it; otherwise it is checked like the rest.
    std::set<std::string> spoilt; // points the variant writes so that they are named, not read
};

// One import to run: a reader, the variant's name for the failure text, and the file. The file is
// built only when the function is called, so the coverage test can walk the whole table for its
// reader numbers without writing a single survey.
struct TableRow {
    Reader reader;
    std::string variant;
    // Runs after the Add...Rows function that made it has returned, so the lambdas stored here
    // capture their variant by value; a reference to a local array or loop variable would dangle.
    std::function<SoundFile()> file;
};

// The points a survey file holds: stations, shots and the manhole.
std::vector<TruePoint> AllPoints(const Survey& s) {
    // Returns copies, so a caller may pass a temporary Survey. The order is of no account to
    // Faults(), which looks each point up by name.
    std::vector<TruePoint> points = {s.S1(), s.S2()};
    points.insert(points.end(), s.Shots().begin(), s.Shots().end());
    points.push_back(s.Manhole());
    return points;
}

// ---------------------------------------------------------------- GSI

struct GsiVariant {
    Variant survey;
    GsiStyle style;
};

// The five variants in one word width. The callers pair each reader with the width it reads, so
// the same surveys serve the GSI-8 and the GSI-16 readers.
std::vector<GsiVariant> GsiVariants(int width) {
    std::vector<GsiVariant> variants;
    // Sets the width over whatever the style came with and appends the style to the name, so that
    // a failure tells which file it was: the fourth variant at width 16 ends in "GSI-16 angle unit
    // 2 length unit 8".
    auto add = [&](Variant v, GsiStyle style) {
        style.width = width;
        v.name += ", GSI-" + std::to_string(width) + " angle unit " + style.angleUnit + " length unit " +
                  style.lengthUnit;
        variants.push_back({std::move(v), style});
    };
    add({.name = "plain"}, {});
    add({.name = "gon"}, {.angleUnit = '2'});
    add({.name = "decimal degrees, target height first"}, {.angleUnit = '3', .targetFirst = true});
    // The only variant whose length unit hangs on the width: '8' for GSI-16 and '0' for GSI-8. A
    // new width would fall to '0'.
    add({.name = "below zero, circle offset, unused words", .levelShift = -110, .circleOffset = 25.2083},
        {.angleUnit = '2', .lengthUnit = width == 16 ? '8' : '0', .extraWords = true});
    add({.name = "manhole without level, 103 without target height",
         .noLevelOn201 = true,
         .noTargetOn103 = true},
        {});
    return variants;
}

// The function passed as write decides between the observation file and the coordinate list. It
// has to run before Text() and LinesOf() are asked, as they give what the writer has gathered. The
// points are the caller's, because some readers are expected to give less than the survey holds.
SoundFile GsiFile(const std::string& name, const GsiVariant& v, void (*write)(GsiWriter&, const Survey&),
                  std::vector<TruePoint> points) {
    const Survey s(v.survey);
    GsiWriter w(v.style);
    write(w, s);
    return {name, w.Text(), w.LinesOf(), std::move(points), {}, {}, false, {}};
}

// With five variants to a width this adds 25 observation rows for the first readers, 15 for the
// three group B codes and 20 for the coordinate list. A reader may stand in more than one group:
// modes 116 and 119 read both kinds of file.
void AddGsiRows(std::vector<TableRow>& table) {
    // The published observation file: read by the line-record readers and the
    // importer's two GSI modes.
    const std::pair<Reader, int> observationReaders[] = {
        {{true, 8}, 8}, {{true, 38}, 8}, {{true, 61}, 16}, {{false, 116}, 16}, {{false, 119}, 8}};
    for (const auto& [reader, w] : observationReaders)
        for (const GsiVariant& v : GsiVariants(w))
            table.push_back({reader, "observations, " + v.survey.name,
                             [v, width = w, mode116 = !reader.code && reader.number == 116] {
                                 SoundFile file = GsiFile(width == 8 ? "survey.gsi8" : "survey.gsi", v,
                                                          PublishedObservations, AllPoints(Survey(v.survey)));
                                 // Mode 116 takes a point numbered below 1000 for control: a
                                 // station, drawn without its code.
                                 if (mode116) file.uncoded = {"101", "102", "103"};
                                 return file;
                             }});
    // The GSI-16 readers that tell records by their words (group B) read the
    // published file too; their layout makes every coordinated point a station.
    for (const int code : {5, 40, 43})
        for (const GsiVariant& v : GsiVariants(16))
            table.push_back({{true, code}, "observations, " + v.survey.name, [v] {
                                 SoundFile file = GsiFile("survey.gsi", v, PublishedObservations,
                                                          AllPoints(Survey(v.survey)));
                                 // Only the code is waived. The manhole missing, or at a wrong
                                 // place or level, is still a fault.
                                 file.uncoded = {"201"};
                                 return file;
                             }});
    // The published coordinate list, by the coordinate readers, the modes and
    // the codes the extensions "gsi" and "gsi8" route to.
    const std::pair<Reader, int> coordinateReaders[] = {
        {{true, 30}, 8}, {{true, 58}, 16}, {{false, 116}, 16}, {{false, 119}, 8}};
    // No point is waived here, so mode 116 must bring the codes of 101 to 103 from the coordinate
    // list, though not from the observations above.
    for (const auto& [reader, w] : coordinateReaders)
        for (const GsiVariant& v : GsiVariants(w))
            table.push_back({reader, "coordinate list, " + v.survey.name, [v, width = w] {
                                 return GsiFile(width == 8 ? "points.gsi8" : "points.gsi", v,
                                                PublishedCoordinates, AllPoints(Survey(v.survey)));
                             }});
}

// The codes the converter routes GSI files to by extension, as the program's
// file-type table takes them from the codes' declarations.
int CodeOfExtension(const std::string& extension) {
    // The whole extension is compared, without its dot, so "gsi" does not match a kind that lists
    // only "gsi8". If several kinds list the same extension, the first in the registry's order
    // wins.
    for (const rawwords::FileKind& kind : rawconv::RegisteredCodeFiles())
        if (std::find(kind.extensions.begin(), kind.extensions.end(), extension) != kind.extensions.end())
            return kind.mode;
    // No kind lists the extension. Table() then makes rows for code 0, and the converter is run
    // with that number.
    return 0;
}

// ---------------------------------------------------------------- Nikon

void AddNikonRows(std::vector<TableRow>& table) {
    // Pairs what is surveyed with how it is written down: the survey half changes the true values
    // the import is held to, the style half only the records that carry them.
    struct NikonVariant {
        Variant survey;
        NikonStyle style;
    };
    // The circle offset shows in the ST record, whose azimuth is the backsight reading plus the
    // offset. In the gon variant 25.2083 degrees become 25.2083 / 0.9, about 28.0092 gon, between
    // the two angle fields; a reader that took one field for the other would turn every shot by
    // that much.
    const NikonVariant variants[] = {
        {{.name = "plain"}, {}},
        {{.name = "east first, gons, circle offset", .circleOffset = 25.2083},
         {.gons = true, .eastFirst = true}},
        {{.name = "below zero, stake-out shot, manhole without level, 103 without target height",
          .levelShift = -110,
          .noLevelOn201 = true,
          .noTargetOn103 = true},
         {.stakeOut103 = true}},
        {{.name = "manhole measured, its record among the shots"},
         {.manholeRecord = "MC", .manholeAmongShots = true}},
        {{.name = "manhole a resection point"}, {.manholeRecord = "RE"}},
        {{.name = "coordinate records only, manhole uploaded"},
         {.manholeRecord = "UP", .coordinatesOnly = true}},
    };
    // Mode and code get the same six files, twelve rows in all, so a difference between their
    // results comes from the readers and not from the data.
    for (const Reader reader : {Reader{false, 102}, Reader{true, 1}})
        for (const NikonVariant& v : variants)
            table.push_back({reader, v.survey.name, [v] {
                                 // Has to be a named local that outlives the writer: NikonWriter
                                 // keeps a reference to the survey, not a copy.
                                 const Survey s(v.survey);
                                 NikonWriter w(s, v.style);
                                 // Write() fills the line map that LinesOf() returns, so it must
                                 // run first. The braces see to that, as a braced list is
                                 // evaluated from left to right; the arguments of a call in
                                 // parentheses have no such order, and the map could be copied
                                 // while still empty.
                                 SoundFile file{"survey.700", w.Write(), w.LinesOf(), AllPoints(s),
                                                {},           {},        false,       {}};
                                 // With coordinatesOnly the writer returns before the set-up and
                                 // the side shots, so the shots are in no record of the file. Left
                                 // in the list, each would be reported as missing.
                                 if (v.style.coordinatesOnly) file.points = {s.S1(), s.S2(), s.Manhole()};
                                 // Known points (MP, MC, UP, RE) are stations, drawn without codes.
                                 if (v.style.manholeRecord != "CC") file.uncoded = {"201"};
                                 return file;
                             }});
}

// ---------------------------------------------------------------- Trimble DC

void AddDcRows(std::vector<TableRow>& table) {
    // The style's secondPart is not set in the variants below, because it belongs to the reader
    // and not to the survey; the loop fills it in.
    struct DcVariant {
        Variant survey;
        DcStyle style;
    };
    const DcVariant variants[] = {
        {{.name = "v10.0 layout, degrees"}, {}},
        {{.name = "V10-70 layout, gons, east first, circle offset", .circleOffset = 25.2083},
         {.v1070 = true, .angleUnit = '2', .eastFirst = true}},
        {{.name = "v10.0 layout, mils, below zero, manhole without level, 103 without target height",
          .levelShift = -110,
          .noLevelOn201 = true,
          .noTargetOn103 = true},
         {.angleUnit = '4'}},
        {{.name = "V10-70 layout, notes and attributes"}, {.v1070 = true, .notes = true}},
    };
    // Each reader with the text its files carry as secondPart. Modes 113 and 120 get a line of
    // asterisks, the other four readers an empty text. Six readers by four variants make 24 rows.
    const std::pair<Reader, const char*> readers[] = {{{false, 117}, ""},
                                                      {{false, 111}, ""},
                                                      {{false, 113}, "**********\r\n"},
                                                      {{false, 120}, "**********\r\n"},
                                                      {{true, 12}, ""},
                                                      {{true, 47}, ""}};
    // Copies the variant on purpose: the array is const, and the next line changes the style for
    // this reader alone.
    for (const auto& [reader, second] : readers)
        for (DcVariant v : variants) {
            // Must come before the lambda below, which captures v as it stands at that moment.
            v.style.secondPart = second;
            table.push_back({reader, v.survey.name, [v] {
                                 const Survey s(v.survey);
                                 DcWriter w(s, v.style);
                                 // The braces matter here as in the Nikon rows: Write() is
                                 // evaluated before LinesOf().
                                 return SoundFile{"survey.dc", w.Write(), w.LinesOf(), AllPoints(s),
                                                  {},          {},        false,       {}};
                             }});
        }
}

// ---------------------------------------------------------------- Leica IDX

void AddIdxRows(std::vector<TableRow>& table) {
    struct IdxVariant {
        Variant survey;
        IdxStyle style;
    };
    const IdxVariant variants[] = {
        {{.name = "DMS"}, {}},
        {{.name = "gons, circle offset, a blank before the column list", .circleOffset = 25.2083},
         {.angular = "GRADS", .blankBeforeColumns = true}},
        {{.name = "decimal degrees, below zero, manhole without level, 103 without target height",
          .levelShift = -110,
          .noLevelOn201 = true,
          .noTargetOn103 = true},
         {.angular = "DEG"}},
        {{.name = "measured points' coordinates in the database"}, {.measuredCoordinates = true}},
    };
    // Code 10 is told from the others by its number alone in the lambda below. That is enough
    // while the only mode in this list is 114; a mode numbered 10 would need the code flag tested
    // too.
    for (const Reader reader : {Reader{false, 114}, Reader{true, 59}, Reader{true, 10}})
        for (const IdxVariant& v : variants)
            table.push_back({reader, v.survey.name, [v, reader] {
                                 const Survey s(v.survey);
                                 IdxWriter w(s, v.style);
                                 SoundFile file{"survey.idx", w.Write(), w.LinesOf(), AllPoints(s),
                                                {},           {},        false,       {}};
                                 // The point list alone: the measured points have no place
                                 // there unless the database gives them coordinates.
                                 if (reader.number == 10 && !v.style.measuredCoordinates)
                                     file.points = {s.S1(), s.S2(), s.Manhole()};
                                 return file;
                             }});
}

// ---------------------------------------------------------------- LandScape ASC

void AddAscRows(std::vector<TableRow>& table) {
    struct AscVariant {
        Variant survey;
        AscStyle style;
    };
    const AscVariant variants[] = {
        {{.name = "plain"}, {}},
        {{.name = "below zero, backsight correction, manhole without level",
          .levelShift = -110,
          .circleOffset = 25.2083,
          .noLevelOn201 = true},
         {}},
        {{.name = "manhole with decimal commas"}, {.decimalCommas = true}},
    };
    // A single reader, so one row for each variant. A code that reads this format would need a
    // loop over readers as in the functions above.
    for (const AscVariant& v : variants)
        table.push_back({{false, 110}, v.survey.name, [v] {
                             const Survey s(v.survey);
                             AscWriter w(s, v.style);
                             SoundFile file{"survey.asc", w.Write(), w.LinesOf(), AllPoints(s),
                                            {},           {},        false,       {}};
                             // The manhole is the one point this variant spoils. A note on one of
                             // its lines, or its name in the text, satisfies the test; so does
                             // reading it correctly. Dropping it in silence does not.
                             if (v.style.decimalCommas) file.spoilt = {s.Manhole().name};
                             // The listing joins a description's words with "_".
                             for (TruePoint& p : file.points)
                                 std::replace(p.code.begin(), p.code.end(), ' ', '_');
                             return file;
                         }});
}

// ---------------------------------------------------------------- GENIO

void AddGenioRows(std::vector<TableRow>& table) {
    const std::pair<GenioLayout, const char*> layouts[] = {
        {GenioLayout::OwnFixed, "own layout, F fields, stations labelled"},
        {GenioLayout::OwnDouble, "own layout, D fields, stations labelled"},
        {GenioLayout::TwoALine, "two points a line, their six values listed"},
        {GenioLayout::MixedWidths, "fields of different widths, an order record without commas"},
    };
    const Variant surveys[] = {
        {},
        {.name = "below zero, manhole without level", .levelShift = -110, .noLevelOn201 = true},
    };
    // Two modes, four layouts and two surveys give 16 rows. The first survey is the default
    // Variant, so its rows end in whatever name that has.
    for (const int mode : {104, 109})
        for (const auto& [layout, name] : layouts)
            for (const Variant& v : surveys)
                table.push_back({{false, mode}, std::string(name) + ", " + v.name, [v, layout = layout] {
                                     const Survey s(v);
                                     GenioWriter w(s, layout);
                                     // Written out before the list below, which then asks the same
                                     // writer for its lines. The points also come from the writer
                                     // rather than from AllPoints(), so the expectation follows
                                     // the layout.
                                     const std::string text = w.Write();
                                     SoundFile file{"survey.gio", text, w.LinesOf(), w.Points(),
                                                    {},           {},   false,       {}};
                                     // Its points are numbered: a note naming a number would
                                     // pass for naming a point; a sound file gets none.
                                     file.quiet = true;
                                     return file;
                                 }});
}

// ---------------------------------------------------------------- the table

std::vector<TableRow> Table() {
    // Built anew on each call, 137 rows in all. A new format needs its Add function called here,
    // or its reader stays without a row and the coverage test reports it.
    std::vector<TableRow> table;
    AddGsiRows(table);
    AddNikonRows(table);
    AddDcRows(table);
    AddIdxRows(table);
    AddAscRows(table);
    AddGenioRows(table);
    // The code is looked up rather than written down, so these rows follow the registry when an
    // extension is routed to another code. They also count as rows of that code in the coverage
    // test, which must then not find it among the exceptions.
    for (const auto& [ext, width] : {std::pair{"gsi", 16}, std::pair{"gsi8", 8}})
        for (const GsiVariant& v : GsiVariants(width))
            table.push_back({{true, CodeOfExtension(ext)},
                             std::string("by extension .") + ext + ", coordinate list, " + v.survey.name,
                             [v, extension = std::string(ext)] {
                                 return GsiFile(std::string("points.") + extension, v, PublishedCoordinates,
                                                AllPoints(Survey(v.survey)));
                             }});
    return table;
}

// Modes and codes the table does not hold, and why.
const std::map<int, std::string>& ModesOutside() {
    // The reasons are for the reader of the code; the test looks only at the numbers. A mode that
    // gets its rows has to leave this map, since standing in both places is a failure too.
    static const std::map<int, std::string> outside = {
        {100, "the job itself: every converted file of the table is read by it"},
        {101, "coordinate text (its own table: the coordinate-list tests)"},
        {103, "coordinate text (its own table: the coordinate-list tests)"},
        {106, "GPS pole-line data: no survey points"},
        {107, "a grid file of this program's previous version, no instrument layout"},
        {108, "Nikon 400: not in this table yet"},
        {112, "coordinate text (its own table: the coordinate-list tests)"},
        {115, "a folder of the outside converter's jobs (mode 100)"},
        {118, "coordinate text (its own table: the coordinate-list tests)"},
        {121, "SDR coordinates: not in this table yet"},
        {122, "TC315: not in this table yet"},
    };
    return outside;
}

const std::map<int, std::string>& CodesOutside() {
    // Filled once, on the first call. The steps assign by key, so where a code is set twice the
    // later text stands, and the order of the steps counts.
    static const std::map<int, std::string> outside = [] {
        std::map<int, std::string> codes;
        // Taken from the registry, so a new code below 1 is covered without an entry here. Codes
        // from 1 up have to be listed by hand or have rows.
        for (const rawconv::RawFormatCode& row : rawconv::AllRawFormatCodes())
            if (row.code < 1) codes[row.code] = "a job tool or writer, no instrument file";
        for (int code : {2, 13, 17, 18, 19, 23, 25, 46, 62})
            codes[code] = "a job tool: reads a job, no instrument file";
        for (int code :
             {3, 4, 6, 7, 9, 14, 15, 22, 26, 27, 28, 29, 37, 39, 42, 44, 48, 51, 52, 55, 57, 60, 65})
            codes[code] = "another maker's format: not in this table yet";
        for (int code : {11, 16, 20, 21, 24, 31, 32, 33, 34, 35, 36, 41, 45, 50, 53, 54, 56, 63, 64, 66})
            codes[code] =
                "GSI words in a customer's own record layout (set-ups and codes in code blocks); its "
                "sound files are its reader's tests";
        // Replaces the general reason that the loop over other makers' formats has just given 52;
        // placed before that loop it would be overwritten.
        codes[52] = "D9/A1/A7 records to a list of three values, no job";
        codes[49] =
            "Trimble DC of a customer's feature-attribute layout (its codes built from feature records)";
        return codes;
    }();
    return outside;
}

// ---------------------------------------------------------------- running

std::string g_told; // what the converter showed during a run

// Puts each message on a line of its own and keeps its text whole, because Named() later searches
// it for "line N:" or for a point's name. It writes to a global, being registered as a plain
// function that cannot reach the fixture.
int RecordMessage(const char* text, const char* caption, void*) {
    g_told += std::string(caption) + ": " + text + "\n";
    return 1;
}

class PublishedLayoutsTest : public test::ImporterFixture {
protected:
    // The callbacks are shared by the whole program, so they are set for the life of one test and
    // emptied in the destructor; a conversion in another test would otherwise still write to
    // g_told.
    PublishedLayoutsTest() { rawconv::RegisteredCallbacks() = {RecordMessage, nullptr, nullptr}; }
    ~PublishedLayoutsTest() override { rawconv::RegisteredCallbacks() = {}; }

    // What one import left behind. A failed conversion gives no rows, so the points of the file
    // turn up as missing, with the reason in told.
    struct Outcome {
        std::vector<Row> rows;
        std::string told; // the notes, warnings and refusals the import gave
        // Empty for a mode, which loads the sound file directly. It serves the failure text only.
        std::string job;  // the job a converter wrote
    };

    // Runs one file through one reader. A mode loads the sound file itself; a code first converts
    // it to a job, which mode 100 then loads, so that a fault in either half shows in the same
    // rows.
    Outcome Import(const Reader& reader, const SoundFile& file) {
        const std::string path = Write(file.name, file.text);
        // Must precede the conversion. One test imports the whole table, and messages kept from an
        // earlier row could pass for notes on this one.
        g_told.clear();
        std::string loaded = path;
        std::int32_t mode = reader.number;
        if (reader.code) {
            // Every converted row uses this same path. The return on a failed conversion therefore
            // also keeps the job of an earlier row from being loaded in its place.
            loaded = app.root() + "/converted.job";
            mode = 100;
            if (!rawconv::RunConverter(path, loaded, reader.number, false))
                return {{}, g_told + "the conversion failed", {}};
        }
        // A new grid for each import, so no points of an earlier row can stand in for missing
        // ones. The rows are read back from the saved grid, which puts the saving under test as
        // well.
        const std::string grid = NewRawGrid();
        VN5FileImporter control;
        control.SetGridOutFile(grid);
        control.LoadFile(loaded, mode);
        Outcome outcome{RowsOf(LoadSaved(grid), 2), g_told + control.Warnings() + control.Refusal(),
                        reader.code ? vn::test::TempAppFolder::read(loaded) : std::string()};
        for (const auto& shown : messages.messages) outcome.told += "\n" + shown.prompt;
        // The list outlives the import. Left in place, its prompts would be added to the next
        // row's text, where they could fail a quiet file or seem to name a spoilt point.
        messages.messages.clear();
        return outcome;
    }
};

// Whether the import named a point: a note on a line that holds it, or its name.
bool Named(const std::string& told, const SoundFile& file, const std::string& point) {
    if (const auto lines = file.linesOf.find(point); lines != file.linesOf.end())
        for (int line : lines->second)
            if (told.find("line " + std::to_string(line) + ":") != std::string::npos) return true;
    // The name must stand in quotes or between blanks, so 101 is not found inside 1013. A bare
    // number between blanks does count, whatever it was meant for.
    return told.find("\"" + point + "\"") != std::string::npos ||
           told.find(" " + point + " ") != std::string::npos;
}

// What is wrong with an import of the file: each point missing without a
// note, at a wrong place or level, or with a wrong code.
std::vector<std::string> Faults(const std::vector<Row>& rows, const std::string& told,
                                const SoundFile& file) {
    // An empty result means the import was right. A point that is present can add several faults,
    // one for each wrong place and one for its code; a missing point adds one and is not looked at
    // further.
    std::vector<std::string> faults;
    if (file.quiet && !told.empty()) faults.push_back("the import says something of a sound file");
    const std::map<std::string, std::vector<Place>> places = Reduce(rows, file.given);
    for (const TruePoint& p : file.points) {
        // Both conditions are needed: a note does not excuse a point that the variant left sound.
        if (file.spoilt.count(p.name) && Named(told, file, p.name)) continue;
        const auto found = places.find(p.name);
        if (found == places.end()) {
            faults.push_back(p.name + " is missing and not named");
            continue;
        }
        // The reduction may give several places for one name, and each has to agree with the true
        // one; a right place does not make up for a wrong one beside it.
        for (const Place& place : found->second)
            if (!SamePlace(place, p.place))
                faults.push_back(p.name + " at " + PlaceText(place) + " for " + PlaceText(p.place));
        // Comes after the place check, so stations and uncoded points have had their position and
        // level compared by now.
        if (p.code == "STN" || file.uncoded.count(p.name)) continue;
        bool coded = false;
        std::string codes;
        // One row with the right code is enough, and rows with a kind are passed over. The codes
        // found are gathered for the message; if no row qualifies, the point counts as wrongly
        // coded and the message shows none.
        for (const Row& row : rows)
            if (row.name == p.name && row.kind.empty()) {
                coded = coded || row.code == p.code;
                codes += "\"" + row.code + "\" ";
            }
        if (!coded) faults.push_back(p.name + " coded " + codes + "for \"" + p.code + "\"");
    }
    return faults;
}

// What each format's readers read, and what they name and leave out, as the
// guide's table of instrument readers states it (its row begins with the
// format's name): each record or word listed here stands in that row.
struct FormatStatement {
    // Has to match the start of the guide's row letter for letter, as it is searched for with "| "
    // before it.
    const char* format;
    std::vector<const char*> read, named;
};

// The strings are searched for as they stand, backquotes included, so a change of wording or
// markup in the guide has to be made here too.
const std::vector<FormatStatement>& Statements() {
    static const std::vector<FormatStatement> statements = {
        {"Leica GSI-16 and GSI-8",
         {"11", "84", "85", "86", "88", "21", "22", "31", "87", "71", "81", "82", "83", "73"},
         {"not read whole", "point line", "coordinates a reader's layout does not read"}},
        {"Leica GSI coordinate lists", {"11", "71", "81", "82", "83"}, {"not read whole"}},
        {"Nikon RAW",
         {"`MP`", "`MC`", "`UP`", "`RE`", "`CC`", "`ST`", "`F1`", "`CP`", "`SS`", "`SO`", "gons"},
         {"not read whole"}},
        {"Trimble DC",
         {"`02`", "`E0`", "`07`", "`E1`", "`79`", "`D9`", "`77`", "`69`", "`88`", "`89`", "`92`", "mils"},
         {"record type it does not know", "unit it does not read"}},
        {"Leica IDX",
         {"`ANGULAR`", "`POINTS`", "`SETUP`", "`SLOPE`", "STN_NO", "STN_ID", "INST_HT", "CLASS", "FIX"},
         {"not read whole", "without coordinates"}},
        {"LandScape ASC",
         {"stations", "set-ups", "control observations", "coordinates", "attributes"},
         {"decimal commas", "neither coordinates nor an observation", "holding a comma"}},
    };
    return statements;
}

TEST(PublishedLayoutsGuide, TheGuideStatesWhatEachFormatReadsAndLeavesOut) {
    std::ifstream in(vn::test::TestDataPath("../docs/guide/02-field-data.md"));
    // A guide that cannot be opened gives an empty text, and the test stops at the first format's
    // missing row. The parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const FormatStatement& f : Statements()) {
        SCOPED_TRACE(f.format);
        const std::size_t at = guide.find(std::string("| ") + f.format);
        ASSERT_NE(at, std::string::npos) << "the guide has no row for the format";
        // If the row is the last line and has no line end, find() gives npos and the length comes
        // out far too large; substr() then cuts it at the end of the text.
        const std::string row = guide.substr(at, guide.find('\n', at) - at);
        // In a row "| format | read | named |" the first " | " follows the format, as the opening
        // bar has no blank before it, and the last one precedes the final cell, as the closing bar
        // has none after it. Anything between the two counts as read.
        const std::size_t read = row.find(" | "), named = row.rfind(" | ");
        for (const char* record : f.read)
            EXPECT_NE(row.substr(read, named - read).find(record), std::string::npos) << "read: " << record;
        for (const char* record : f.named)
            EXPECT_NE(row.substr(named).find(record), std::string::npos) << "named: " << record;
    }
}

// Makes a newly registered mode or code fail until someone gives it rows or a reason. The numbers
// come from the registries, not from a list kept here.
TEST_F(PublishedLayoutsTest, EveryModeAndCodeHasItsRowsOrSaysWhyNot) {
    std::set<int> modes, codes;
    for (const TableRow& row : Table()) (row.reader.code ? codes : modes).insert(row.reader.number);
    for (std::int32_t mode : RegisteredModes())
        EXPECT_TRUE(modes.count(mode) || ModesOutside().count(mode)) << "mode " << mode << " has no row";
    for (const rawconv::RawFormatCode& row : rawconv::AllRawFormatCodes())
        EXPECT_TRUE(codes.count(row.code) || CodesOutside().count(row.code))
            << "code " << row.code << " has no row";
    // The check in the other direction: once a reader has rows, an old reason for leaving it out
    // would mislead, so it has to go.
    for (int mode : modes) EXPECT_FALSE(ModesOutside().count(mode)) << "mode " << mode << " in and out";
    for (int code : codes) EXPECT_FALSE(CodesOutside().count(code)) << "code " << code << " in and out";
}

// A faulty row is recorded without ending the test, so one run shows every reader and variant that
// fails.
TEST_F(PublishedLayoutsTest, EveryPointComesInAtItsPlaceOrIsNamed) {
    for (const TableRow& row : Table()) {
        const SoundFile file = row.file();
        const Outcome outcome = Import(row.reader, file);
        const std::vector<std::string> faults = Faults(outcome.rows, outcome.told, file);
        if (faults.empty()) continue;
        std::string text;
        for (const std::string& fault : faults) text += "\n  " + fault;
        // The notes are cut at 400 characters to keep the report readable. Setting the environment
        // variable VN_PUBLISHED_FILES adds the whole sound file and, for a code, the job converted
        // from it.
        ADD_FAILURE() << row.reader.Name() << ", " << row.variant << ":" << text
                      << "\n  told: " << outcome.told.substr(0, 400)
                      << (std::getenv("VN_PUBLISHED_FILES") ? "\n" + file.text + "\n" + outcome.job : "");
    }
}

} // namespace published_layouts
} // namespace importer
