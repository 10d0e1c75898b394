#include "LandScapeAscReader.h"
#include "core/QivText.h"

#include <array>
#include <cmath>
#include <optional>
#include <regex>
#include <set>
#include <unordered_map>

#include "core/Messages.h"
#include "core/VbNumberFields.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/ImporterErrors.h"
#include "importer/ImporterNumber.h"
#include "importer/ModeLoader.h"
#include "importer/ReaderWarnings.h"

namespace importer {

namespace {

constexpr const char* kSectionMark = "==========";
// The position LSGetCoords gives a point whose listing holds no coordinates.
constexpr const char* kNoPosition = "0,0,-999";

std::regex Pattern(std::string_view listingNotation) {
    return std::regex(LandScapePattern(listingNotation));
}

// Tag i of the first match; nothing when the pattern does not match.
std::optional<std::string> TagOf(const std::string& text, const std::regex& pattern, int i = 0) {
    std::smatch match;
    if (!std::regex_search(text, match, pattern) || static_cast<int>(match.size()) <= i + 1)
        return std::nullopt;
    return match[i + 1].str();
}

std::string TagOrEmpty(const std::string& text, const std::regex& pattern) {
    return TagOf(text, pattern).value_or(std::string());
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The listing writes the degree mark as "ø" (Latin-1 or UTF-8); angles use "." there.
std::string DegreesAsDots(std::string angle) {
    ReplaceAll(angle, "\xC3\xB8", ".");
    ReplaceAll(angle, "\xF8", ".");
    return angle;
}

std::string AngleTag(const std::string& text, const std::regex& pattern) {
    return DegreesAsDots(TagOrEmpty(text, pattern));
}

// The whole number that starts the text after a marker; nothing without the marker.
std::optional<long> NumberAfter(const std::string& text, std::string_view marker, std::size_t from = 0) {
    const std::size_t at = text.find(marker, from);
    if (at == std::string::npos) return std::nullopt;
    return static_cast<long>(std::trunc(ImporterVal(std::string_view(text).substr(at + marker.size()))));
}

const std::regex& TargetHeightPattern() {
    static const std::regex re = Pattern(",Pogo from [^ ]+ of {[^(]+}(M),");
    return re;
}

std::string DistanceTag(const std::string& text) {
    static const std::regex horizontal = Pattern(",Horiz {[^(]+}");
    static const std::regex slope = Pattern(",Slope {[^(]+}");
    if (auto found = TagOf(text, horizontal)) return *found;
    return TagOrEmpty(text, slope);
}

// A shot's target height, horizontal and vertical angle and distance, each
// whole: a value holding a comma ("5,123") stays one value, to be refused.
std::array<std::string, 4> RawDataFields(const std::string& text) {
    static const std::regex horizontal = Pattern(",HA {[^(]+}");
    static const std::regex vertical = Pattern(",VA {[^(]+}");
    return {TagOrEmpty(text, TargetHeightPattern()), AngleTag(text, horizontal), AngleTag(text, vertical),
            DistanceTag(text)};
}

// The listing in the input grid and the passes over it.
class AscListing {
public:
    explicit AscListing(ImportContext& ctx) : ctx_(ctx), grid_(ctx.grdIN) {}

    // A line too long for the listing is named and emptied, so no pass reads it.
    void NameOverlongLines() {
        for (int row = 0; row < grid_.Rows(); ++row) {
            if (grid_.TextView(row, 0).size() <= kLongestRecordLine) continue;
            NameOverlongLine(ctx_, row, grid_.TextView(row, 0));
            grid_.SetTextMatrix(row, 0, {});
        }
    }

    void ExtractNumbers() {
        vn::Guarded("ExtractNumbers", ErrExtractNumbers, [&] {
            const int open = grid_.FindRow(kSectionMark, 1, 0);
            if (open < 0) return;
            const int close = grid_.FindRow(kSectionMark, open + 1, 0);
            const int last = close < 0 ? grid_.Rows() - 1 : close - 1;
            for (int row = open + 1; row <= last; ++row) numberRow(row);
        });
    }

    void DoStations() {
        vn::Guarded("DoStations", ErrDoStations, [&] {
            static const std::regex station =
                Pattern("STATION {[^ ]+} [^,]+,{[^(]+}[^,]+,{[^(]+}[^,]+,{[^(]+}[^,]+");
            for (int row = 1; row < grid_.Rows(); ++row) {
                const std::string text = grid_.TextMatrix(row, 0);
                if (text.find_first_not_of(' ') != text.find("STATION")) continue;
                std::smatch match;
                if (!std::regex_search(text, match, station)) continue;
                std::string name = match[1], code, east = match[2], north = match[3], height = match[4];
                // Coordinates with decimal commas split at the wrong commas: the
                // station is left out, named, rather than placed at a wrong point.
                // (An unknown height, "???", is the listing's own.)
                if (!RequireNumber(ctx_, row, "station easting", east) ||
                    !RequireNumber(ctx_, row, "station northing", north))
                    continue;
                ctx_.out.AddStnInfo(name, code);
                ctx_.out.AddCoords(east, north, height);
            }
        });
    }

    void DoStrings() {
        vn::Guarded("DoStrings", ErrDoStrings, [&] {
            const int index = grid_.FindRow("string index:", 0, 0);
            if (index < 0) return;
            const int close = grid_.FindRow(kSectionMark, index + 3, 0);
            const int last = close < 0 ? grid_.Rows() - 1 : close - 1;
            int stringNumber = 1;
            for (int row = index + 2; row <= last; ++row) {
                const std::string text = grid_.TextMatrix(row, 0);
                if (auto first = NumberAfter(text, "),- in ")) tagString(*first, stringNumber++);
            }
        });
    }

    void ExtractData() {
        vn::Guarded("ExtractData", ErrExtractData, [&] {
            static const std::regex record = Pattern("),{.+} in {[0-9]+}");
            const int index = grid_.FindRow("seqential index:", 0, 0);
            if (index < 0) return;
            const int close = grid_.FindRow(kSectionMark, index + 2, 0);
            const int last = close < 0 ? grid_.Rows() - 1 : close;
            for (int row = index + 2; row <= last; ++row) {
                const std::string text = grid_.TextMatrix(row, 0);
                std::smatch match;
                if (!std::regex_search(text, match, record)) continue;
                dispatch(row, match[1], std::stol(match[2]));
            }
        });
    }

    // Each set-up's backsight correction moves onto the rows observed from it.
    void LSUpdateSetupHA(int firstOutputRow) {
        vn::Guarded("LSUpdateSetupHA", ErrLSUpdateSetupHA, [&] {
            vn::grid::Grid& out = ctx_.out.grid();
            const int haPlus = out.Columns().Index("HA+");
            if (haPlus < 0) return;
            const int end = ctx_.out.CurrentRow() + 1;
            for (int row = std::max(firstOutputRow, out.FixedRows()); row < end; ++row) {
                if (!out.Outline().IsSubTotal(row) || out.TextView(row, 0) != "SETUP") continue;
                const std::string correction = out.TextMatrix(row, haPlus);
                out.SetTextMatrix(row, haPlus, "1");
                if (correction.empty()) continue;
                const int subtreeEnd = std::min(out.Outline().NodeSubtreeEnd(row), end);
                for (int observed = row + 1; observed < subtreeEnd; ++observed)
                    out.SetTextMatrix(observed, haPlus, correction);
            }
        });
    }

private:
    // Content of the entity numbered n; nothing when no row carries that number.
    std::optional<std::string> entity(long n) const {
        auto found = rowOfNumber_.find(n);
        if (found == rowOfNumber_.end()) return std::nullopt;
        return grid_.TextMatrix(found->second, 0);
    }
    std::optional<int> entityRow(long n) const {
        auto found = rowOfNumber_.find(n);
        return found == rowOfNumber_.end() ? std::nullopt : std::optional<int>(found->second);
    }
    // A reference chain may loop; it never needs more steps than there are entities.
    std::size_t mostSteps() const { return rowOfNumber_.size() + 1; }

    void numberRow(int row) {
        std::string line = grid_.TextMatrix(row, 0);
        if (line.empty()) return;
        // A number past what a long holds is no entity's: the row is numbered 0
        // and nothing refers to it.
        const double value = std::trunc(ImporterVal(line));
        const bool numbered = std::isfinite(value) && std::fabs(value) < 1e15;
        const long number = numbered ? static_cast<long>(value) : 0;
        grid_.SetRowData(row, vn::grid::GridValue(static_cast<double>(number)));
        if (numbered) rowOfNumber_.emplace(number, row);
        underscoreDescriptions(line, row);
        const std::size_t colon = line.find(':');
        grid_.SetTextMatrix(row, 0, colon == std::string::npos ? line : line.substr(colon + 1));
    }

    void underscoreDescriptions(std::string& line, int row) {
        for (std::size_t at = line.find("Descr \""); at != std::string::npos;
             at = line.find("Descr ", at + 1)) {
            const std::size_t start = at + 7;
            const std::size_t close = start <= line.size() ? line.find('"', start) : std::string::npos;
            if (close == std::string::npos)
                vn::Raise(ErrExtractNumbers, "line " + std::to_string(row + 1) + " of " + ctx_.source +
                                                 ": a description has no closing double quote");
            for (std::size_t i = start; i < close; ++i)
                if (line[i] == ' ') line[i] = '_';
        }
    }

    // The point at one end of a string element: the number before "->" (start) or
    // after it (end), in ",descr @" and failing that in ", (" (where a computed
    // point stands for the point it was computed from).
    std::optional<int> elementEnd(const std::string& element, bool atEnd) const {
        auto number = [&](std::string_view marker) -> std::optional<long> {
            const std::size_t at = element.find(marker);
            if (at == std::string::npos) return std::nullopt;
            if (!atEnd) return NumberAfter(element, marker);
            return NumberAfter(element, "->", at + marker.size());
        };
        if (auto n = number(",descr @"))
            if (auto row = entityRow(*n)) return row;
        auto n = number(", (");
        if (!n) return std::nullopt;
        auto row = entityRow(*n);
        if (row) {
            if (auto from = NumberAfter(grid_.TextMatrix(*row, 0), ",comp from &"))
                if (auto computed = entityRow(*from)) return computed;
        }
        return row;
    }

    void tagPoint(std::optional<int> row, const std::string& description, int stringNumber,
                  const std::string& attribute) {
        if (!row || description.empty()) return;
        std::string content = grid_.TextMatrix(*row, 0);
        const std::string quoted = "\"" + description + "\"";
        const std::size_t at = content.find(quoted);
        if (at == std::string::npos) return;
        content.replace(at, quoted.size(),
                        "\"" + description + "(" + std::to_string(stringNumber) + ") " + attribute + "\"");
        grid_.SetTextMatrix(*row, 0, content);
    }

    std::string attributeOf(const std::string& element) const {
        const std::size_t at = element.find(",ATTR[");
        if (at == std::string::npos) return {};
        const std::size_t close = element.find(']', at + 6);
        if (close == std::string::npos)
            vn::Raise(ErrDoStrings,
                      "a string element of " + ctx_.source + " has no \"]\" after its attribute");
        return element.substr(at + 6, close - at - 6);
    }

    void tagString(long firstElement, int stringNumber) {
        long number = firstElement;
        std::optional<std::string> element = entity(number);
        for (std::size_t step = 0; element && step < mostSteps(); ++step) {
            const std::size_t open = element->find('"');
            const std::size_t close = open == std::string::npos ? open : element->find('"', open + 1);
            const std::string description =
                close == std::string::npos ? std::string() : element->substr(open + 1, close - open - 1);
            const std::string attribute = soundAttribute(number, attributeOf(*element));
            tagPoint(elementEnd(*element, false), description, stringNumber, attribute);
            if (auto next = NumberAfter(*element, ",next @")) {
                element = entity(number = *next);
                continue;
            }
            tagPoint(elementEnd(*element, true), description, stringNumber, attribute);
            return;
        }
    }

    // A string's attribute joins its points' codes, which a comma separates: an
    // attribute holding one ("W=0,1", a decimal comma) is named and left out,
    // never split into a code of its own.
    std::string soundAttribute(long element, const std::string& attribute) {
        if (attribute.find(',') == std::string::npos) return attribute;
        if (const std::optional<int> row = entityRow(element))
            WarnAtRow(ctx_, *row,
                      "the string attribute " + Quoted(attribute) +
                          " holds a comma (a decimal comma?); the attribute is left out");
        return {};
    }

    void dispatch(int row, const std::string& kind, long n) {
        static const std::set<std::string> control = {"20", "21", "31"};
        static const std::set<std::string> points = {"24", "25", "34", "35", "28", "2A", "38"};
        static const std::set<std::string> ignored = {"0", "1", "2", "8"};
        if (control.count(kind)) return LSAddControl(n);
        if (points.count(kind)) return LSAddPoint(n);
        if (ignored.count(kind) || !reportedKinds_.insert(kind).second) return;
        WarnAtRow(ctx_, row,
                  "the record kind " + Quoted(kind) + " is not known; records of that kind are left out");
    }

    void LSAddControl(long n) {
        vn::Guarded("LSAddControl", ErrLSAddControl, [&] {
            static const std::regex at = Pattern("AT {[^,]+},");
            static const std::regex instrument = Pattern(",Inst {[^(]+}(M),");
            static const std::regex correction = Pattern(",ROCORRN {[^,]+},");
            static const std::regex coords = Pattern(",coords @{[^,]+},");
            static const std::regex observed = Pattern(",RO CTRL {[^,]+},");
            static const std::regex horizontal = Pattern(",HA {[^(]+}");
            static const std::regex vertical = Pattern(",VA {[^(]+}");
            const std::optional<std::string> content = entity(n);
            if (!content) return;
            std::string code;
            if (auto station = TagOf(*content, at)) {
                // A set-up whose height or position is refused cannot be placed:
                // it is left out with its observations.
                std::string height = TagOrEmpty(*content, instrument);
                std::optional<std::string> position;
                if (TagOf(*content, coords)) position = checkedCoords(n, LSGetCoords(*content));
                if (!sound(n, {{"instrument height", height, false}}) ||
                    (TagOf(*content, coords) && !position))
                    return ctx_.out.LeaveOutSetup();
                ctx_.out.AddSetup(*station, height, code);
                auto backsight = TagOf(*content, correction);
                if (backsight && *backsight != "????") {
                    std::string label = "HA+", value = DegreesAsDots(*backsight);
                    ctx_.out.AddDataItem(label, value);
                }
                if (position) addCoords(*position);
            } else if (auto point = TagOf(*content, observed)) {
                std::string target = TagOrEmpty(*content, TargetHeightPattern());
                std::string ha = AngleTag(*content, horizontal), va = AngleTag(*content, vertical);
                std::string distance = DistanceTag(*content);
                if (!soundObservation(n, Sighting::Control, ha, va, distance, target)) return;
                ctx_.out.AddRO(*point, code);
                ctx_.out.AddRawData(ha, va, distance, target);
            }
        });
    }

    void LSAddPoint(long n) {
        vn::Guarded("LSAddPoint", ErrLSAddPoint, [&] {
            static const std::regex bracketed("\\[[0-9]+\\]");
            static const std::regex pointName = Pattern(",PT {[^,]+},");
            const std::optional<std::string> content = entity(n);
            if (!content) return;
            const std::string joined = followMoreAt(*content);
            const std::array<std::string, 4> raw =
                vn::Guarded("LSGetRawData", ErrLSGetRawData, [&] { return RawDataFields(joined); });
            // A shot's refused position, or an observation of it not read whole,
            // leaves the shot out: it would stand at a place the file does not give.
            const std::optional<std::string> position = checkedCoords(n, LSGetCoords(joined));
            if (!position) return;
            const bool observed = !(raw[0] + raw[1] + raw[2] + raw[3]).empty();
            if (observed && !soundObservation(n, Sighting::Shot, raw[1], raw[2], raw[3], raw[0])) return;
            if (!placedOrObserved(n, joined, *position, observed)) return;
            std::string coordinates = *position;
            const std::string plain = std::regex_replace(*content, bracketed, "");
            std::string point = TagOrEmpty(plain, pointName), code;
            ctx_.out.AddPoint(point, code);
            if (observed) {
                std::string target = raw[0], ha = raw[1], va = raw[2], distance = raw[3];
                ctx_.out.AddRawData(ha, va, distance, target);
            }
            if (coordinates.size() > 4) {
                std::string label = "373839";
                ctx_.out.AddDataItem(label, coordinates);
            }
            addCodes(plain);
        });
    }

    // A point whose listing gives coordinates that the reader cannot take whole
    // ("E 1,000,N 2,000": decimal commas), or that has neither coordinates nor
    // an observation, has no place: it is named and left out, never put at 0,0.
    bool placedOrObserved(long n, const std::string& text, const std::string& position, bool observed) {
        if (position != kNoPosition) return true;
        const std::optional<int> row = entityRow(n);
        std::string given = text;
        if (const auto at = NumberAfter(text, "coords @"))
            if (const auto target = entity(*at)) given = *target;
        if (given.find(",N ") != std::string::npos && given.find(",HT ") != std::string::npos) {
            if (row)
                WarnAtRow(ctx_, *row,
                          "the coordinates are not read whole (a decimal comma?); the line is left out");
            return false;
        }
        if (observed) return true;
        if (row)
            WarnAtRow(ctx_, *row, "the point has neither coordinates nor an observation; it is left out");
        return false;
    }

    // Whether the values of entity n may be written (FieldChecks.h): a value that
    // is not wholly a number ("1,550", "inf", "1e308") is named on the entity's
    // line and its record left out, never an instrument height of inf or a point
    // 300 digits away.
    bool sound(long n, std::initializer_list<NumberField> fields) {
        const std::optional<int> row = entityRow(n);
        return !row || SoundNumbers(ctx_, *row, fields);
    }

    // An observation of entity n: its angles (the listing's degree text) present,
    // its distance and target height checked as numbers.
    bool soundObservation(long n, Sighting sighting, const std::string& ha, const std::string& va,
                          const std::string& distance, const std::string& target) {
        const bool shot = sighting == Sighting::Shot, measured = !vb::Trim(distance).empty();
        const char* missing = ha.empty()                         ? "horizontal angle"
                              : va.empty() && (shot || measured) ? "vertical angle"
                                                                 : "";
        if (*missing) {
            if (const std::optional<int> row = entityRow(n))
                WarnAtRow(ctx_, *row, "no " + std::string(missing) + "; the line is left out");
            return false;
        }
        return sound(n, {{"distance", distance, shot}, {"target height", target, false}});
    }

    // Easting, northing and height checked and joined "E,N,H"; nothing when the
    // easting or northing is not wholly a number. A height that is not is named
    // and unknown, as the listing's own "???" is (-999): the position stands
    // without a level, never at a made-up one.
    std::optional<std::string> checkedCoords(long n, std::array<std::string, 3> f) {
        if (!sound(n, {{"easting", f[0], false}, {"northing", f[1], false}})) return std::nullopt;
        if (const std::string fault = rawwords::NumberFieldsFault({{"height", f[2], false}});
            !fault.empty()) {
            if (const std::optional<int> row = entityRow(n))
                WarnAtRow(ctx_, *row, fault + "; it is left out");
            f[2] = "-999";
        }
        return f[0] + "," + f[1] + "," + f[2];
    }

    // The text with each "more at n" replaced by the content of entity n.
    std::string followMoreAt(std::string text) const {
        static const std::regex moreAt = Pattern("more at {[0-9]+}");
        std::smatch match;
        for (std::size_t step = 0; step < mostSteps() && std::regex_search(text, match, moreAt); ++step) {
            const std::string continuation = entity(std::stol(match[1])).value_or(std::string());
            text.replace(match.position(0), match.length(0), continuation);
        }
        return text;
    }

    // Every description of the point and its continuations, as one code list.
    void addCodes(std::string text) {
        static const std::regex description("Descr \"([^\"]+)\"");
        static const std::regex moreAt = Pattern("more at {[0-9]+}");
        std::string codes;
        for (std::size_t step = 0; step < mostSteps(); ++step) {
            for (std::sregex_iterator it(text.begin(), text.end(), description), end; it != end; ++it)
                codes += "," + (*it)[1].str();
            std::smatch match;
            if (!std::regex_search(text, match, moreAt)) break;
            std::optional<std::string> next = entity(std::stol(match[1]));
            if (!next) break;
            text = *next;
        }
        std::string label = "4", value = codes.empty() ? codes : codes.substr(1);
        ctx_.out.AddDataItem(label, value);
    }

    void addCoords(const std::string& coordinates) {
        std::vector<std::string> f = Qivutils::SplitFields(coordinates);
        f.resize(3);
        ctx_.out.AddCoords(f[0], f[1], f[2]);
    }

    // The three coordinates each whole (a value holding a comma stays one value).
    std::array<std::string, 3> LSGetCoords(std::string text) const {
        return vn::Guarded("LSGetCoords", ErrLSGetCoords, [&] {
            static const std::regex coordsAt = Pattern("coords @{[0-9]+}");
            static const std::regex station = Pattern("{STATION}");
            static const std::regex stationCoords = Pattern(",{[^(]+}(M),{[^(]+}(M),{[^(]+}(M),");
            static const std::regex pointCoords = Pattern("E {[^,]+},N {[^,]+},HT {[^(]+}(");
            if (auto n = TagOf(text, coordsAt))
                if (auto target = entity(std::stol(*n))) text = *target;
            const std::regex& pattern = std::regex_search(text, station) ? stationCoords : pointCoords;
            std::smatch match;
            if (!std::regex_search(text, match, pattern)) return std::array<std::string, 3>{"0", "0", "-999"};
            std::array<std::string, 3> result = {match[1].str(), match[2].str(), match[3].str()};
            for (std::string& value : result) ReplaceAll(value, "???", "-999");
            return result;
        });
    }

    ImportContext& ctx_;
    vn::grid::Grid& grid_;
    std::unordered_map<long, int> rowOfNumber_;
    std::set<std::string> reportedKinds_;
};

} // namespace

std::string LandScapePattern(std::string_view pattern) {
    std::string re;
    bool inSet = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            re += c;
            re += pattern[++i];
        } else if (inSet) {
            re += c;
            inSet = c != ']';
        } else if (c == '[') {
            re += c;
            inSet = true;
        } else if (c == '{' || c == '}') {
            re += c == '{' ? '(' : ')';
        } else if (std::string_view("()?*|$^").find(c) != std::string_view::npos) {
            re += '\\';
            re += c;
        } else {
            re += c;
        }
    }
    return re;
}

std::string LSGetRawData(std::string_view view) {
    return vn::Guarded("LSGetRawData", ErrLSGetRawData, [&] {
        const std::array<std::string, 4> f = RawDataFields(std::string(view));
        return f[0] + "," + f[1] + "," + f[2] + "," + f[3] + ",";
    });
}

bool LS2VN5(ImportContext& ctx, const std::string& source) {
    return vn::Guarded("LS2VN5", ErrLS2VN5, [&] {
        LoadTextInto(ctx.grdIN, source, '\t');
        const int firstOutputRow = ctx.out.CurrentRow();
        AscListing listing(ctx);
        listing.NameOverlongLines();
        listing.ExtractNumbers();
        listing.DoStations();
        listing.DoStrings();
        listing.ExtractData();
        listing.LSUpdateSetupHA(firstOutputRow);
        return true;
    });
}

// The mode step of this reader (ModeRegistry.h).
namespace {

void ReadLandScapeAscMode(ModeRun& run) {
    run.readers.LS2VN5(run.ctx, run.source);
}

} // namespace

IMPORTER_REGISTER_MODE(ModeLandScapeAsc, ReadLandScapeAscMode, "LandScape ASC", "asc");

} // namespace importer
