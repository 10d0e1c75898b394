#include "Reports.h"

#include "HtmlLines.h"
#include "StationDetermination.h"
#include "StationStatus.h"
#include "StationTable.h"
#include "TableCells.h"
#include "core/Messages.h"
#include "core/ProgramVersion.h"
#include "core/ProgressSteps.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "platform/grid/GridNumberFormat.h"
#include "platform/profile/FileContents.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vn::compute::modVarnelComps {

using vn::grid::CellSetting;
using vn::grid::Grid;

namespace {

constexpr const char* kTableOpening = "TABLE RULES=\"GROUPS\" BORDER=\"5\" FRAME=\"BORDER\" ";

std::string Esc(const std::string& text) {
    return Qivutils::HtmlEscape(text);
}

// A page or listing whole ("" when it cannot be read), a block at a time with
// the window's turn between blocks: a large job's pages run to megabytes.
std::string ReadAll(const std::string& path) {
    const std::string resolved = Qivutils::ResolveFileName(path);
    std::error_code error;
    if (std::filesystem::is_directory(resolved, error)) return {};
    std::ifstream in(resolved, std::ios::binary);
    std::string text;
    std::vector<char> block(1 << 16);
    while (in) {
        vn::KeepWindowAlive();
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        text.append(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    return in.bad() ? std::string() : text;
}

// Whether ReadAll would give any text, without reading a large page.
bool HasText(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(Qivutils::ResolveFileName(path), error);
    return !error && size > 0;
}

// The lines of a text as vn::files::SplitLines gives them (ending in CR, LF or
// CR LF), the window taking its turn as they are cut: a large job's listing
// has many thousand.
std::vector<std::string> LinesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        vn::KeepWindowAlive();
        lines.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// Writes the page whole; the open helper's message when it cannot.
bool PutPage(const std::string& path, const std::string& text) {
    std::string why;
    // Handed to the file a piece at a time, the window taking its turn between.
    constexpr std::size_t kPiece = 1 << 20;
    const auto produce = [&text](const vn::files::ContentSink& sink) {
        for (std::size_t at = 0; at < text.size(); at += kPiece) {
            vn::KeepWindowAlive();
            if (!sink(std::string_view(text).substr(at, kPiece))) return;
        }
    };
    if (vn::files::ReplaceFileContentsWith(path, produce, &why, false)) return true;
    VN5::ShowMessage("Error Opening " + path + "\r\n" + why, vb::OKOnly + vb::Critical);
    return false;
}

// A listing shaped other than expected.
struct ListingShape {};

// The lines of a listing read one after another.
class Listing {
public:
    explicit Listing(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool AtEnd() const { return at_ >= lines_.size(); }
    // Each line read gives the window its turn when due: a large network's
    // listing is long.
    std::string Next() {
        if (AtEnd()) throw ListingShape{};
        vn::KeepWindowAlive();
        return lines_[at_++];
    }
    void Skip(int n) {
        for (int i = 0; i < n; ++i) Next();
    }
    // Reads up to the line that passes the test; false at the end.
    template <class Test> bool ReadUpToLine(Test test) {
        while (!AtEnd()) {
            vn::KeepWindowAlive();
            if (test(lines_[at_++])) return true;
        }
        return false;
    }
    bool ReadUpTo(const std::string& exact) {
        return ReadUpToLine([&](const std::string& line) { return line == exact; });
    }
    const std::string& Last() const { return lines_[at_ - 1]; }
    // The lines up to the first empty one (consumed), or the end.
    std::vector<std::string> Block() {
        return BlockWhile([](const std::string&) { return true; });
    }
    // As Block, also ending before the first line that fails the test (left to read).
    template <class Test> std::vector<std::string> BlockWhile(Test test) {
        std::vector<std::string> block;
        while (!AtEnd()) {
            vn::KeepWindowAlive();
            const std::string& line = lines_[at_];
            if (vb::Trim(line).empty()) {
                ++at_;
                break;
            }
            if (!test(line)) break;
            block.push_back(lines_[at_++]);
        }
        return block;
    }

private:
    std::vector<std::string> lines_;
    size_t at_ = 0;
};

std::vector<std::string> SingleBlankWords(const std::string& line) {
    std::string text = vb::Trim(line);
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        size_t blank = text.find(' ', start);
        words.push_back(text.substr(start, blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    return words;
}

// The non-empty words of a text.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    for (auto& w : SingleBlankWords(text))
        if (!w.empty()) words.push_back(std::move(w));
    return words;
}

// The trimmed text of the columns [from, to) of a fixed-column listing line.
std::string Field(const std::string& line, size_t from, size_t to = std::string::npos) {
    return from < line.size() ? vb::Trim(line.substr(from, to == std::string::npos ? to : to - from)) : "";
}

// A known level of the listing's "LEVEL POINTS:" rows: a point name in the
// first ten columns and a number after it. The listing puts no empty line
// after these rows, so the setting lines that follow them ("SE Vertical Angle
// (secs): 1.0") end the rows instead.
bool IsLevelPointLine(const std::string& line) {
    const std::vector<std::string> after = Words(line.size() > 10 ? line.substr(10) : "");
    return !after.empty() && vb::ParseNumber(after[0]).has_value();
}

// Widths of the page's tables (their header cells).
constexpr size_t kCoordinateCells = 7, kHeightCells = 3, kFixedCoordinateCells = 3, kFixedLevelCells = 2,
                 kPlanObservationCells = 9, kTrigCells = 7, kSpiritCells = 5, kStatisticsCells = 4;

enum class Replace { Never, InRange, Always, PositiveInRange };

class LsqPageWriter {
public:
    LsqPageWriter(Computation& c, HtmlPage& page) : c_(c), page_(page) {}

    void Plan(Listing& in) {
        if (!in.ReadUpTo("Final Coordinates and Error Ellipses:")) return;
        page_.Line("H2", "Computed Coordinates and Error Ellipses");
        page_.Line(kTableOpening);
        page_.Line("TR", "<TH>Station</TH><TH>Easting</TH><TH>Northing</TH><TH>Position SE</TH><TH>ElMaj</TH>"
                         "<TH>ElMin</TH><TH>ElBrg</TH>");
        in.Skip(2);
        for (const auto& line : in.Block()) CoordinateRow(line);
        page_.Line("", "</TABLE>");
        SigmaZero(in);
        if (!in.ReadUpTo("Coordinates:")) throw ListingShape{};
        in.Skip(1);
        page_.Line("H3", "Fixed Coordinates");
        page_.Line(kTableOpening);
        page_.Line("TR", "<TH>Station</TH><TH>Easting</TH><TH>Northing</TH>");
        for (const auto& line : in.Block())
            FirstWordsRow(Without(line, "  <== FIXED COORDINATE"), Replace::Always, kFixedCoordinateCells);
        page_.Line("", "</TABLE>");
        StandardErrors(in, 2);
        const std::string header =
            "  Station      Angle      Corrn      O-C O-C/SE   Distance   Corrn     O-C O-C/SE";
        if (!in.ReadUpTo(header)) throw ListingShape{};
        page_.Line("H3", "Observations");
        for (;;) {
            in.Skip(1);
            page_.Line(kTableOpening);
            page_.Line("TR", "<TH>Station</TH><TH>Angle</TH><TH>Correction</TH><TH>O-C</TH><TH>O-C / SE</TH>"
                             "<TH>Distance</TH><TH>Correction</TH><TH>O-C</TH><TH>O-C / SE</TH>");
            for (const auto& line : in.Block()) {
                if (line == "           G = Fixed Bearing")
                    page_.Line("TR", "<TD></TD><TD COLSPAN=\"3\">G = Fixed Bearing</TD>");
                else
                    PlanObservationRow(line);
            }
            page_.Line("", "</TABLE><BR>");
            if (!in.ReadUpToLine([&](const std::string& l) { return l == header || l == "STATISTICS:"; }))
                return;
            if (in.Last() == "STATISTICS:") break;
        }
        Statistics(in);
    }

    void Levels(Listing& in) {
        if (!in.ReadUpTo("Final Coordinates and Error Ellipses:")) return;
        page_.Line("H2", "Computed Heights");
        page_.Line(kTableOpening);
        page_.Line("TR", "<TH>Station</TH><TH>Elevation</TH><TH>SE Elevation</TH>");
        in.Skip(2);
        for (const auto& line : in.Block()) HeightRow(line);
        page_.Line("", "</TABLE>");
        SigmaZero(in);
        if (!in.ReadUpTo("LEVEL POINTS:")) throw ListingShape{};
        in.Skip(2);
        page_.Line("H3", "Fixed Elevations");
        page_.Line(kTableOpening);
        page_.Line("TR", "<TH>Station</TH><TH>Elevation</TH>");
        for (const auto& line : in.BlockWhile(IsLevelPointLine))
            FirstWordsRow(Without(line, "  <== FIXED LEVEL"), Replace::PositiveInRange, kFixedLevelCells);
        page_.Line("", "</TABLE>");
        StandardErrors(in, 0);
        const std::string spirit = "' Station , Staff Reading      ,  O-C (mm) , SE (mm),  PV '";
        const std::string trig = "  Station    V Angle         Dist   IH/SH    Ht Diff         O-C O-C/SE";
        auto header = [&](const std::string& l) { return l == spirit || l == trig; };
        if (!in.ReadUpToLine(header)) throw ListingShape{};
        page_.Line("H3", "Observations");
        for (;;) {
            page_.Line(kTableOpening);
            if (in.Last() == trig)
                TrigBlock(in);
            else
                SpiritBlock(in);
            page_.Line("", "</TABLE><BR>");
            if (!in.ReadUpToLine([&](const std::string& l) { return header(l) || l == "STATISTICS:"; }))
                return;
            if (in.Last() == "STATISTICS:") break;
        }
        Statistics(in);
    }

private:
    static std::string Without(std::string text, const std::string& part) {
        if (size_t at = text.find(part); at != std::string::npos) text.erase(at, part.size());
        return text;
    }

    std::string Name(const std::string& word, Replace rule) {
        if (rule == Replace::Never) return word;
        const Grid& g = c_.tables.STNGrid;
        double n = vb::Val(word);
        bool inRange =
            n == std::floor(n) && n < g.Rows() && (rule == Replace::PositiveInRange ? n > 0 : n >= 1);
        if (inRange) return g.TextMatrix(static_cast<int>(n), StnName);
        if (rule == Replace::Always) throw ListingShape{};
        return word;
    }

    // A table row of as many cells as its table's header: the cells given, then empty ones.
    void Cells(std::vector<std::string> cells, size_t width) {
        cells.resize(std::max(width, cells.size()));
        page_.Line("", "<TR>");
        for (const std::string& cell : cells)
            cell.empty() ? page_.Line("", "<TD></TD>") : page_.Line("TD", Esc(cell));
        page_.Line("", "</TR>");
    }

    // A listing line as a table row: word 0 the point, then the next words.
    void FirstWordsRow(const std::string& line, Replace rule, size_t width) {
        std::vector<std::string> words = Words(line);
        if (words.empty()) return;
        words[0] = Name(words[0], rule);
        words.resize(std::min(words.size(), width));
        Cells(std::move(words), width);
    }

    // A final coordinate line read by its columns: the point, easting, northing
    // and, from column 46, the position's standard error and its ellipse (four
    // words; the level and its standard error, which a plan table has no
    // column for, left out).
    void CoordinateRow(const std::string& line) {
        std::vector<std::string> cells{Name(Field(line, 0, 10), Replace::InRange), Field(line, 11, 23),
                                       Field(line, 24, 35)};
        const std::vector<std::string> after = Words(Field(line, 46));
        if (after.size() >= 4) cells.insert(cells.end(), after.begin(), after.begin() + 4);
        Cells(std::move(cells), kCoordinateCells);
    }

    // A final height: the point, the level in columns 36 to 44 and the level's
    // standard error, the last word after column 46 when it follows an ellipse
    // (five words) or stands alone.
    void HeightRow(const std::string& line) {
        const std::vector<std::string> after = Words(Field(line, 46));
        const bool hasError = after.size() == 1 || after.size() == 5;
        Cells({Name(Field(line, 0, 10), Replace::PositiveInRange), Field(line, 36, 45),
               hasError ? after.back() : std::string()},
              kHeightCells);
    }

    // A plan observation: the set-up's station line (its name and orientation),
    // a direction and a distance, a direction alone or a distance alone, each in
    // its own columns.
    void PlanObservationRow(const std::string& line) {
        std::vector<std::string> words = Words(line);
        if (words.empty()) return;
        words[0] = Name(words[0], Replace::Always);
        const bool distanceOnly = words.size() == 5 && words[1].find('\'') == std::string::npos;
        if (distanceOnly) words.insert(words.begin() + 1, 4, std::string());
        Cells(std::move(words), kPlanObservationCells);
    }

    void SigmaZero(Listing& in) {
        if (!in.ReadUpTo("Sigma Zero:")) throw ListingShape{};
        in.Skip(2);
        page_.Line("H3", Esc(in.Next()));
    }

    // Lines of a name, a colon and a value; the name from column nameFrom (0-based).
    void StandardErrors(Listing& in, size_t nameFrom) {
        page_.Line("H3", "Standard Errors");
        page_.Line(kTableOpening);
        for (const auto& line : in.Block()) {
            size_t colon = line.find(':');
            if (colon == std::string::npos || colon < nameFrom) throw ListingShape{};
            page_.Line("", "<TR>");
            page_.Line("TD", Esc(line.substr(nameFrom, colon - nameFrom)));
            page_.Line("TD", Esc(vb::Trim(line.substr(colon + 1))));
            page_.Line("", "</TR>");
        }
        page_.Line("", "</TABLE>");
    }

    void TrigBlock(Listing& in) {
        page_.Line("TR", "<TH>Station</TH><TH>V Angle</TH><TH>Distance</TH><TH>IH/SH</TH><TH>Ht Diff</TH>"
                         "<TH>O-C</TH><TH>O-C / SE</TH>");
        in.Skip(1);
        for (const auto& line : in.Block()) {
            if (line.starts_with("Collimation Height ="))
                page_.Line("TR", "<TD COLSPAN=\"3\">" + Esc(line) + "</TD>");
            else
                TrigRow(line);
        }
    }

    void SpiritBlock(Listing& in) {
        // The listing gives each reading its standard error: the table has a column for it.
        page_.Line("TR", "<TH>Station/CP</TH><TH>Reading</TH><TH>O-C</TH><TH>SE</TH><TH>O-C / SE</TH>");
        page_.Line("TR", "<TD COLSPAN=\"3\">" + Esc(in.Next()) + "</TD>");
        in.Skip(1);
        for (const auto& line : in.Block()) {
            std::vector<std::string> words = Words(line);
            if (words.empty()) continue;
            if (Field(line, 0, 10).empty()) // the station's own instrument height: no point name
                words.insert(words.begin(), std::string());
            else if (words.size() != 5)
                words[0] = Name(words[0], Replace::PositiveInRange);
            Cells(std::move(words), kSpiritCells);
        }
    }

    // A trigonometric height: without a distance (five words) its angle and
    // distance cells stay empty; a distance from the coordinates stays in its
    // brackets ("( 123.4)" one cell); a fixed instrument height, which has no
    // point name, goes under "IH/SH".
    void TrigRow(const std::string& line) {
        std::vector<std::string> words = Words(line);
        if (words.empty()) return;
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == "(") words[i] += words[i + 1], words.erase(words.begin() + i + 1);
        if (Field(line, 0, 10).empty() && words.size() == 1)
            words.insert(words.begin(), 3, std::string());
        else
            words[0] = Name(words[0], Replace::PositiveInRange);
        if (words.size() == 5) words.insert(words.begin() + 1, 2, std::string());
        Cells(std::move(words), kTrigCells);
    }

    void Statistics(Listing& in) {
        page_.Line("H3", "Statistics");
        page_.Line(kTableOpening);
        in.Skip(3);
        page_.Line("TR", "<TD></TD><TD>No of Obs</TD><TD>O-C / SE</TD><TD>Error Factor</TD>");
        while (!in.AtEnd()) {
            std::string line = in.Next();
            if (vb::Trim(line).empty()) continue;
            size_t colon = line.find(':');
            if (colon == std::string::npos) throw ListingShape{};
            std::vector<std::string> cells{vb::Trim(line.substr(0, colon))};
            for (auto& word : Words(line.substr(colon + 1))) cells.push_back(std::move(word));
            Cells(std::move(cells), kStatisticsCells);
        }
        page_.Line("", "</TABLE>");
    }

    Computation& c_;
    HtmlPage& page_;
};

void AddListing(Computation& c, HtmlPage& page, const std::string& path, bool plan) {
    std::string text = ReadAll(path);
    if (text.empty()) return;
    Listing in(LinesOf(text));
    LsqPageWriter writer(c, page);
    // A listing shaped other than expected keeps what was written of it.
    try {
        plan ? writer.Plan(in) : writer.Levels(in);
    } catch (const ListingShape&) {
    }
}

// The non-empty lines of a page, as they stand.
void CopyPage(HtmlPage& page, const std::string& path) {
    for (const auto& line : LinesOf(ReadAll(path)))
        if (!line.empty()) page.Line("", line);
}

std::string CellMarks(const Grid& g, int row, int col, std::string text, bool levelTwoHead) {
    int level = g.Outline().Level(row);
    if (level == 1)
        text = "<BIG><B>" + text + "</B></BIG>";
    else if (levelTwoHead)
        text = "<STRONG>" + text + "</STRONG>";
    else if (level == 3)
        text = "<SMALL>" + text + "</SMALL>";
    if (g.Cell(CellSetting::FontItalic, row, col).AsBoolean()) text = "<I>" + text + "</I>";
    if (ForeColour(g, row, col) == kRed) {
        // Red goes inside the italics: "<I><FONT ...>text</FONT></I>".
        if (text.starts_with("<I>"))
            text = "<I><FONT COLOR=\"RED\">" + text.substr(3, text.size() - 7) + "</FONT></I>";
        else
            text = "<FONT COLOR=\"RED\">" + text + "</FONT>";
    }
    return text;
}

} // namespace

std::string HTMLElement(const std::string& tag, const std::string& content) {
    if (tag.empty()) return content;
    return "<" + tag + ">" + content + "</" + tag.substr(0, tag.find(' ')) + ">";
}

void HtmlPage::Line(const std::string& tag, const std::string& content) {
    if (!tag.empty() && !content.empty())
        text_ += HTMLElement(tag, content);
    else if (!tag.empty())
        text_ += "<" + tag + ">";
    else
        text_ += content;
    text_ += "\r\n";
}

// A cell's text as the table on screen shows it: the column's number format
// applied below the header rows (the cell keeps full precision).
std::string DisplayedText(const Grid& g, int row, int col) {
    const std::string& format = g.Columns().Format(col);
    if (row < g.FixedRows() || format.empty()) return g.TextMatrix(row, col);
    return vn::grid::FormatNumberText(g.TextView(row, col), format);
}

void HtmlPage::Table(const Grid& g) {
    Line(kTableOpening);
    int last = g.Cols() - 1;
    std::string header;
    bool anyHeader = false;
    for (int col = 1; col <= last; ++col) {
        std::string text = g.Rows() > 0 ? g.TextMatrix(0, col) : "";
        anyHeader |= !text.empty();
        header += "<TH>" + Esc(text) + "</TH>";
    }
    if (anyHeader) {
        Line("THEAD", "<TR>" + header + "</TR>");
        Line("TFOOT", "<TR>" + header + "</TR>");
    }
    Line("TBODY");
    for (int r = 1; r < g.Rows(); ++r) {
        vn::KeepWindowAlive(); // a large job's tables have a row a set-up or more
        int level = g.Outline().Level(r);
        if (level == 1) {
            Line("", "</TBODY>");
            Line("", "<TR><TD COLSPAN=\"" + std::to_string(last) + "\"></TD></TR>");
            Line("TBODY");
        }
        Line(BackColour(g, r, std::min(2, last)) > 0 ? "TR BGCOLOR=\"YELLOW\"" : "TR");
        bool levelTwoHead = level == 2 && r + 1 < g.Rows() && g.Outline().Level(r + 1) == 3;
        for (int col = 1; col <= last; ++col) {
            auto checked = g.Cell(CellSetting::Checked, r, col).AsInteger();
            if (checked == kTicked)
                Line("TD", "<INPUT TYPE=\"checkbox\" CHECKED>");
            else if (checked == kUnticked)
                Line("TD", "<INPUT TYPE=\"checkbox\">");
            else if (const std::string shown = DisplayedText(g, r, col); shown.empty())
                Line("", "<TD></TD>");
            else
                Line("TD", CellMarks(g, r, col, Esc(shown), levelTwoHead));
        }
        Line("", "</TR>");
    }
    Line("", "</TBODY>");
    Line("", "</TABLE>");
}

void TableHTMLFile(const std::string& path, const Grid& grid) {
    Guarded("TableHTMLFile", 1770, [&] {
        if (path.empty()) return;
        HtmlPage page;
        page.Table(grid);
        std::ofstream out(path, std::ios::binary | std::ios::app);
        if (!(out << page.Text())) vn::Raise(75, "cannot write " + path);
    });
}

void AddReportLine(const Computation&, const std::string& path, const std::string& text) {
    Guarded("AddReportLine", 1722, [&] {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        if (!out) {
            VN5::ShowMessage("Error Opening " + path, vb::OKOnly + vb::Critical);
            return;
        }
        out << text;
    });
}

void LoadReports(Computation& c) {
    Guarded("LoadReports", 1767, [&] {
        if (!c.strTempTrav.empty() && !HasText(c.strTempTrav)) {
            HtmlPage trav;
            std::string notes = c.strTempTrav;
            if (size_t at = notes.rfind("Trav.html"); at != std::string::npos)
                notes.replace(at, 9, "Report.txt");
            for (const auto& line : LinesOf(ReadAll(notes)))
                if (!line.empty()) trav.Line("BR", Esc(line));
            PutPage(c.strTempTrav, trav.Text());
        }
        if (c.strTempLSQ.empty()) return;
        HtmlPage page;
        std::string folder = c.workFolder.empty() ? "." : c.workFolder;
        AddListing(c, page, folder + "/BPlan.txt", true);
        AddListing(c, page, folder + "/BElev.txt", false);
        PutPage(c.strTempLSQ, page.Text());
    });
}

namespace {

// The stations the run held, with the coordinates held and where they came
// from, so that a surveyor sees which control the results stand on.
void FixedStations(Computation& c, HtmlPage& page) {
    const Grid& stations = c.tables.STNGrid;
    std::vector<int> heldRows;
    std::vector<std::string> heldNames;
    for (int row = 1; row < stations.Rows(); ++row)
        if (const StationStatus held(stations.TextView(row, StnStatus));
            held.IsPlanFixed() || held.HasHeightMark()) {
            heldRows.push_back(row);
            heldNames.push_back(stations.TextMatrix(row, StnName));
        }
    const std::unordered_map<std::string, std::string> sources = FixedStationSources(c.Raw(), heldNames);
    std::string rows;
    for (std::size_t k = 0; k < heldRows.size(); ++k) {
        vn::KeepWindowAlive();
        const int row = heldRows[k];
        const std::string status = stations.TextMatrix(row, StnStatus);
        const std::string& name = heldNames[k];
        const auto found = sources.find(name);
        const std::string source = found != sources.end() ? found->second : "accepted by an earlier run";
        auto coordinate = [&](int col) {
            const double value = CellNumber(stations, row, col);
            return value == kNoValue ? std::string() : vb::FormatFixed(value, 3);
        };
        std::string cells;
        for (const std::string& text :
             {name, coordinate(StnE), coordinate(StnN), coordinate(StnZ), status, source})
            cells += HTMLElement("TD", Esc(text));
        rows += HTMLElement("TR", cells);
    }
    page.Line("H2", "FIXED STATIONS");
    if (rows.empty()) {
        page.Line("P", "No station was held: the survey stands on assumed coordinates.");
        return;
    }
    page.Line(
        "", HTMLElement(kTableOpening, HTMLElement("TR", "<TH>Station</TH><TH>Easting</TH><TH>Northing</TH>"
                                                         "<TH>Elevation</TH><TH>Status</TH><TH>Source</TH>") +
                                           rows));
}

// The stations the run leaves without coordinates, so that the report says
// which set-ups and targets the survey could not place.
void StationsLeftWithout(Computation& c, HtmlPage& page) {
    std::unordered_map<std::string, std::string> why;
    for (const UndeterminedGroup& group : WhyUndetermined(c))
        for (const std::string& name : group.stations)
            why[name] = "not fixed to the fixed stations by the observations: " + group.why;
    std::string rows;
    for (const std::string& name : StationsLeftWithoutCoordinates(c)) {
        const auto found = why.find(name);
        rows += HTMLElement("TR", HTMLElement("TD", Esc(name)) +
                                      HTMLElement("TD", found != why.end() ? Esc(found->second)
                                                                           : "placed by no observation"));
    }
    if (rows.empty()) return;
    page.Line("H2", "STATIONS LEFT WITHOUT COORDINATES");
    page.Line("", HTMLElement(kTableOpening, HTMLElement("TR", "<TH>Station</TH><TH>Why</TH>") + rows));
}

// Where "Report.html" goes when no path is given: the data root, else the work
// folder, else the program's temporary folder; never the folder the process
// was started from.
std::string DefaultReportFolder(const Computation& c) {
    if (!c.dataRoot.empty()) return c.dataRoot;
    if (!c.workFolder.empty()) return c.workFolder;
    return Qivutils::FindTempFolder();
}

} // namespace

bool MakeReport(Computation& c, std::string& path, const ReportSections& s,
                const DiagramPictureWriter& picture) {
    return Guarded("MakeReport", 1732, [&] {
        if (path.empty()) path = DefaultReportFolder(c) + "/Report.html";
        std::string upper = vb::UCase(path);
        if (!upper.ends_with(".HTM") && !upper.ends_with(".HTML")) path += ".html";
        struct Section {
            bool on;
            const char* name;
        };
        const Section index[] = {{s.settings, "Settings"},
                                 {s.rawData, "Raw Data"},
                                 {s.horizDist, "Horizontal Distances"},
                                 {s.trigHts, "Trig Heights"},
                                 {s.ha, "Horizontal Angles"},
                                 {s.levelling, "Spirit Levelling"},
                                 {s.diagram, "Diagram"},
                                 {s.results, "Traverse Results"},
                                 {s.lsq, "Least Squares"},
                                 {s.stations, "Final Coordinates"}};
        std::string anchors;
        for (const Section& section : index)
            if (section.on)
                anchors += "<A HREF=\"#" + std::string(section.name) + "\">" + section.name + "</A> ";
        HtmlPage page;
        page.Line("", anchors);
        auto anchor = [](const char* name, const char* title) {
            return "<A NAME=\"" + std::string(name) + "\">" + title + "</A>";
        };
        const CompTables& t = c.tables;
        if (s.settings) page.Line("H1", anchor("Settings", "SETTINGS")), page.Table(t.VSSettings);
        if (s.rawData) page.Line("H1", anchor("Raw Data", "RAW DATA")), page.Table(t.gridCONTROL);
        if (s.horizDist || s.trigHts || s.ha) page.Line("H1", "REDUCED DATA");
        auto reduced = [&](bool on, const Grid& g, const char* name) {
            if (on && g.Rows() > 1) page.Line("H2", anchor(name, name)), page.Table(g);
        };
        reduced(s.horizDist, t.VSHDist, "Horizontal Distances");
        reduced(s.trigHts, t.VSVDist, "Trig Heights");
        reduced(s.ha, t.VSHA, "Horizontal Angles");
        reduced(s.levelling, t.VSLevel, "Spirit Levelling");
        if (s.results && !c.strTempTrav.empty() && HasText(c.strTempTrav))
            page.Line("H1", anchor("Traverse Results", "Traverse Results")), CopyPage(page, c.strTempTrav);
        if (s.lsq) {
            page.Line("H1", anchor("Least Squares", "Least Squares"));
            if (!c.strTempLSQ.empty()) CopyPage(page, c.strTempLSQ);
        }
        if (s.stations) {
            FixedStations(c, page);
            StationsLeftWithout(c, page);
            page.Line("H2", anchor("Final Coordinates", "FINAL COORDINATES")), page.Table(t.STNGrid);
        }
        if (s.diagram) {
            page.Line("H2", anchor("Diagram", "Diagram"));
            std::string jpg = path + ".jpg";
            if (picture && picture(jpg))
                page.Line(
                    "", HTMLElement("TABLE BORDER=\"1\" CELLPADDING=\"15\" WIDTH=\"50%\"",
                                    HTMLElement("TR", HTMLElement("TD", "<IMG SRC=\"" +
                                                                            Esc(Qivutils::GetFileName(jpg)) +
                                                                            "\" ALT=\"Diagram\">"))));
        }
        page.Line("H5", "Varnel Computations  v" + std::to_string(kVersionMajor) + "." +
                            std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision));
        return PutPage(path, page.Text());
    });
}

int ReportZoomLevel(int level, int step) {
    return std::clamp(level + step, 0, 4);
}

} // namespace vn::compute::modVarnelComps
