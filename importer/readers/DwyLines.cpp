#include "DwyLines.h"
#include "importer/ModeLoader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/QivGeometry.h"
#include "core/QivText.h"
#include "core/SharedUtils.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/VnError.h"
#include "importer/FieldChecks.h"
#include "importer/GridCells.h"
#include "platform/profile/FileContents.h"

namespace importer {

namespace {

constexpr long ErrDwyLine = 45, ErrGPS2Dwy = 47;
constexpr std::size_t kFeatureAt = 4, kRecordCodeAt = 15, kRemarkAt = 45;
constexpr int kLogNameWidth = 20;

std::string Field(std::string_view line, std::size_t at, std::size_t width) {
    return at < line.size() ? std::string(line.substr(at, width)) : std::string();
}
std::string Type(std::string_view line) {
    return Field(line, 0, 2);
}
std::string Pad(std::string_view text, int width) {
    return Qivutils::PadString(text, width);
}
std::string Fixed3(double value) {
    return Qivutils::Format3DP(value);
}
bool IsNumeric(std::string_view text) {
    return vb::ParseNumber(text).has_value();
}
std::string LogEntry(const std::string& name, const std::string& text) {
    return "\r\n" + Pad(vb::Trim(name), kLogNameWidth) + text;
}
// Puts a text over the characters of a record from `at` on.
std::string Overwrite(std::string line, std::size_t at, std::string_view text) {
    if (line.size() >= at + text.size()) line.replace(at, text.size(), text);
    return line;
}

// The source path with another extension; a name without one gets it added, so
// the source itself is never written over.
std::string Beside(const std::string& source, std::string_view extension) {
    const std::string name = Qivutils::GetFileName(source);
    if (name.find('.') == std::string::npos) return source + "." + std::string(extension);
    return INIutils::ChangeExtension(source, extension);
}

// The user's file cannot be converted: a plain message naming it and the line,
// and nothing written (the line files are written at the end).
[[noreturn]] void Fail(ImportContext& ctx, int row, const std::string& reason) {
    throw vn::CommandRefused(ErrGPS2Dwy,
                             "The file " + ctx.source + " was not imported: line " + std::to_string(row + 1) +
                                 ": " + reason,
                             "GPS2Dwy");
}

// A number the conversion cannot do without.
double Strict(ImportContext& ctx, int row, std::string_view name, std::string_view text) {
    std::optional<double> value = vb::ParseNumber(text);
    if (!value) Fail(ctx, row, std::string(name) + " \"" + vb::Trim(text) + "\" " + vb::NumberFault(text));
    return *value;
}

// The fields of a point's code and attributes.
struct PointFields {
    std::string feature, string, remark, height, landUse, log;
};

// Applies the attribute records after the point record; false for a deleted point.
bool ReadAttributes(ImportContext& ctx, int row, const std::string& name, PointFields& f,
                    std::string& deleted) {
    const vn::grid::Grid& in = ctx.grdIN;
    for (int r = row + 1; r < in.Rows(); ++r) {
        const std::string_view line = CellAt(in, r, 0);
        const std::string type = Type(line);
        if (type == "66" || type == "67" || type == "D6") break;
        if (type == "13") {
            if (Field(line, 0, 11) == "13NMDeleted") {
                deleted = "deleted\t\t" + LogEntry(name, Field(line, 4, std::string::npos));
                return false;
            }
            if (Field(line, 0, 13) != "13TSTime Date")
                f.log += LogEntry(name, Field(line, 4, std::string::npos));
        } else if (type == "87") {
            std::string feature = vb::Trim(Field(line, 4, 20));
            if (!feature.empty()) f.feature = feature;
        } else if (type == "88" || type == "89" || type == "92") {
            const std::string attribute = vb::Trim(Field(line, 4, 20));
            const std::string value = vb::Trim(Field(line, 24, type == "88" ? 16 : type == "89" ? 100 : 20));
            if (value.empty()) continue;
            if (type == "88" && attribute == "String") {
                std::optional<double> number = vb::ParseNumber(value);
                if (!number || std::abs(*number) > 32767.5)
                    Fail(ctx, r, "the String attribute \"" + value + "\" is not a whole number");
                f.string = std::to_string(static_cast<int>(vb::RoundHalfEven(*number)));
            } else if (type == "88" && attribute == "Height") {
                f.height = value;
            } else if (type == "89" && attribute == "Remark") {
                f.remark = value;
            } else if (type == "89" && attribute == "LandUse") {
                f.landUse = value;
            } else if (type == "92" && attribute == "String") {
                f.string = value;
            } else {
                f.log += LogEntry(name, "Attribute:" + attribute + "=" + value);
            }
        }
    }
    return true;
}

// Section of the file: a "D6" record's line and its two end poles.
struct Section {
    std::string line, startName, endName;
    Qivutils::pt3d start, end;
};

Section ReadSection(ImportContext& ctx, int row) {
    const std::string_view line = CellAt(ctx.grdIN, row, 0);
    Section s;
    s.line = Field(line, 4, 16);
    s.startName = Field(line, 62, 16);
    s.start = {Strict(ctx, row, "the start east", Field(line, 94, 16)),
               Strict(ctx, row, "the start north", Field(line, 78, 16)),
               Strict(ctx, row, "the start height", Field(line, 110, 16))};
    s.endName = Field(line, 126, 16);
    s.end = {Strict(ctx, row, "the end east", Field(line, 158, 16)),
             Strict(ctx, row, "the end north", Field(line, 142, 16)),
             Strict(ctx, row, "the end height", Field(line, 174, 16))};
    return s;
}

class DwyWriter {
public:
    DwyWriter(ImportContext& ctx, DwyState& state) : ctx_(ctx), in_(ctx.grdIN), state_(state) {}

    void Convert(const std::string& source) {
        // A line of no record (1 MB of junk) fails the conversion, as a bad number does.
        for (int r = 0; r < in_.Rows(); ++r)
            if (const std::size_t size = CellAt(in_, r, 0).size(); size > kLongestRecordLine)
                Fail(ctx_, r, "the line is " + std::to_string(size) + " characters long, no record");
        // A file of no line section has nothing to convert: refused before any
        // file is written, so a Dwy line file and log of the user's stay as they were.
        if (!HoldsASection())
            throw vn::CommandRefused(ErrGPS2Dwy,
                                     "The file " + ctx_.source +
                                         " was not imported: it holds no pole line section (no \"D6\" "
                                         "record), so there is nothing to convert; nothing was written",
                                     "GPS2Dwy");
        header();
        std::vector<std::string> met;
        for (int r = 0; r < in_.Rows(); ++r) {
            if (Type(CellAt(in_, r, 0)) != "D6") continue;
            const std::string name = Field(CellAt(in_, r, 0), 4, 16);
            if (std::find(met.begin(), met.end(), name) != met.end()) continue;
            met.push_back(name);
            section(r);
        }
        add("*05");
        add("*99");
        write(Beside(source, "dat"), 0);
        write(Beside(source, "log"), 2);
    }

private:
    using Row = std::vector<std::string>; // record, height record, log text

    bool HoldsASection() const {
        for (int r = 0; r < in_.Rows(); ++r)
            if (Type(CellAt(in_, r, 0)) == "D6") return true;
        return false;
    }

    void add(const std::string& text) {
        Row row(3);
        std::size_t at = 0;
        for (int c = 0; c < 3; ++c) {
            std::size_t tab = c < 2 ? text.find('\t', at) : std::string::npos;
            row[c] = text.substr(at, tab == std::string::npos ? std::string::npos : tab - at);
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        rows_.push_back(row);
    }

    std::string firstText(const char* type, std::size_t at, std::size_t width) const {
        for (int r = 0; r < in_.Rows(); ++r)
            if (Type(CellAt(in_, r, 0)) == type) return Field(CellAt(in_, r, 0), at, width);
        return {};
    }

    void header() {
        rows_.assign(23, Row(3));
        rows_[0][0] = "*01";
        rows_[16][0] = "*02";
        rows_[19][0] = firstText("10", 4, 16);
        rows_[22][0] = firstText("00", 24, 9);
    }

    void section(int d6) {
        const Section s = ReadSection(ctx_, d6);
        const double bearing = Qivutils::PtBearing(s.start, s.end);
        const double length = Qivutils::PtDist2D(s.start, s.end);
        if (length == 0) Fail(ctx_, d6, "the line section " + Quote(s.line) + " has no length");
        const double grade = (s.end.z - s.start.z) / length;
        ++count_;
        const double deflection = firstSection_ ? 0 : previousBearing_ - bearing;
        previousBearing_ = bearing;
        const std::string bend = deflection == 0 ? " 1" : " 2";
        if (!firstSection_) {
            add("*04");
            add(Pad(std::to_string(count_), 4) + "    " + Pad(vb::Trim(s.line), 10) + bend +
                Pad(vb::FormatFixed(deflection, 7), -10));
            for (int i = 0; i < 15; ++i) add("");
        }
        add("*03");
        const std::string endLine = poles(s, length, bend);
        details(d6, s, grade);
        if (!endLine.empty()) add(endLine);
        chainage_ += length;
    }

    static std::string Quote(const std::string& text) { return "\"" + vb::Trim(text) + "\""; }

    // Adds the start-pole lines; gives the end-pole line.
    std::string poles(const Section& s, double length, const std::string& bend) {
        bool startFound = false, endFound = false;
        std::string endLine;
        for (int r = 0; r < in_.Rows() && !(startFound && endFound); ++r) {
            const std::string_view line = CellAt(in_, r, 0);
            if (Type(line) != "67") continue;
            const std::string name = Field(line, 4, 16);
            if (!startFound && name == s.startName) {
                startFound = true;
                std::string code = vb::Trim(Field(line, 68, 16));
                std::string pole = DwyLine(ctx_, r, chainage_, 0, s.start.z, code, state_);
                if (pole.empty()) continue;
                pole = Overwrite(pole, kFeatureAt, "POLE    ");
                if (firstSection_) {
                    add(Overwrite(pole, kRemarkAt, Pad(code, 20)));
                    pole = Overwrite(pole, kRemarkAt, std::string(20, ' '));
                    firstSection_ = false;
                }
                pole = Overwrite(pole, kRecordCodeAt, " 7");
                add(pole);
                if (bend == " 2") {
                    pole = Overwrite(Overwrite(pole, kFeatureAt, "CP      "), kRecordCodeAt, " 1");
                    add(pole);
                    add(Overwrite(pole, kFeatureAt, "START   "));
                }
            } else if (!endFound && name == s.endName) {
                endFound = true;
                std::string code = vb::Trim(Field(line, 68, 16));
                endLine = DwyLine(ctx_, r, chainage_ + length, 0, s.end.z, code, state_);
                if (!endLine.empty())
                    endLine =
                        Overwrite(Overwrite(Overwrite(endLine, kFeatureAt, "POLE    "), kRecordCodeAt, " 1"),
                                  kRemarkAt, Pad(code, 20));
            }
        }
        firstSection_ = false;
        return endLine;
    }

    void details(int d6, const Section& s, double grade) {
        int pending = -1;
        std::string code;
        bool lineMatch = false;
        double base = 0;
        for (int r = d6; r < in_.Rows(); ++r) {
            const std::string_view line = CellAt(in_, r, 0);
            const std::string type = Type(line);
            if (type == "67") {
                if (pending >= 0) rows_.back()[2] += LogEntry(Field(line, 4, 16), "Duplicate GPS Reading");
                pending = r;
            } else if (type == "B6" && pending >= 0) {
                code = vb::Trim(Field(line, 4, 100));
            } else if (type == "A1" && pending >= 0) {
                if (Field(line, 4, 16) == s.line) {
                    lineMatch = true;
                    base = Strict(ctx_, r, "the base chainage", vb::Trim(Field(line, 21, 16)));
                }
            } else if (type == "A7") {
                if (pending >= 0 && lineMatch) {
                    const double chainage =
                        base + chainage_ -
                        Strict(ctx_, r, "the distance along", vb::Trim(Field(line, 4, 16)));
                    const double level =
                        grade * chainage + s.start.z -
                        Strict(ctx_, r, "the height difference", vb::Trim(Field(line, 36, 16)));
                    const double offset = Strict(ctx_, r, "the offset", vb::Trim(Field(line, 20, 16)));
                    add(DwyLine(ctx_, pending, chainage, offset, level, code, state_));
                }
                pending = -1;
                lineMatch = false;
                code.clear();
            }
        }
    }

    // The file's lines written whole beside it and put in its place (an old
    // file stays whole should the write fail); a file that cannot be written is
    // told as the open failure is, and skipped.
    void write(const std::string& path, int column) {
        std::string text;
        for (const Row& row : rows_) {
            if (column == 0) {
                if (row[0] != "deleted") text += row[0] + "\r\n";
                if (!row[1].empty()) text += row[1] + "\r\n";
            } else if (row[2].size() > 3) {
                text += row[2].substr(2) + "\r\n";
            }
        }
        std::string error;
        if (!vn::files::ReplaceFileContents(path, text, &error))
            VN5::ShowMessage("Error Opening " + path + "\n" + error, vb::OKOnly, vn::kProgramTitle);
    }

    ImportContext& ctx_;
    const vn::grid::Grid& in_;
    DwyState& state_;
    std::vector<Row> rows_;
    double chainage_ = 0, previousBearing_ = 0;
    int count_ = 0;
    bool firstSection_ = true;
};

// The point number field of a name, and the letters and number taken from it.
struct PointNumber {
    std::string field, letters, number;
};

PointNumber NumberPoint(std::string name, const DwyState& state) {
    PointNumber p;
    if (!IsNumeric(name)) {
        for (char& c : name)
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) p.letters += c, c = ' ';
        const std::string rest = vb::Trim(name);
        if (IsNumeric(rest))
            p.number = rest;
        else
            name = vb::NumberText(vb::Val(state.lastPointNumber) + 1);
    }
    p.field = Pad(name, -4);
    return p;
}

std::string Record(const std::string& point, const std::string& feature, const std::string& string,
                   const char* recordCode, double chainage, double offset, double level,
                   const std::string& tail) {
    return point + feature + string + recordCode + "1" + (std::abs(offset) < 1.0 ? "1" : "2") +
           Pad(Fixed3(chainage), -10) + Pad(Fixed3(offset), -8) + Pad(Fixed3(level), -8) + tail;
}

} // namespace

std::string DwyLine(ImportContext& ctx, int row, double chainage, double offset, double level,
                    std::string& code, DwyState& state) {
    return vn::Guarded("DwyLine", ErrDwyLine, [&]() -> std::string {
        const std::string_view record = CellAt(ctx.grdIN, row, 0);
        const std::string name = vb::Trim(Field(record, 4, 16));
        if (code.empty()) code = vb::Trim(Field(record, 68, 16));
        PointFields f;
        f.feature = Qivutils::GetCommaField(0, code);
        f.string = Qivutils::GetCommaField(1, code);
        f.remark = Qivutils::GetCommaField(2, code);
        f.height = Qivutils::GetCommaField(3, code);
        f.landUse = Qivutils::GetCommaField(4, code);
        std::string deleted;
        if (!ReadAttributes(ctx, row, name, f, deleted)) return deleted;

        const PointNumber number = NumberPoint(name, state);
        state.lastPointNumber = number.field;
        std::string feature = !f.feature.empty()           ? f.feature
                              : !number.letters.empty()    ? number.letters
                              : !state.lastFeature.empty() ? state.lastFeature
                                                           : "POL";
        feature = Pad(vb::UCase(feature), 8);
        state.lastFeature = feature;
        std::string string = feature == "POL     "    ? "1"
                             : !f.string.empty()      ? f.string
                             : !number.number.empty() ? number.number
                                                      : "1";
        string = Pad(string, -3);

        std::string line = Record(number.field, feature, string, " 1", chainage, offset, level,
                                  Pad(f.remark, 20) + Pad(f.landUse, 11)) +
                           "\t";
        if (!f.height.empty())
            line += Record(number.field, feature, string, " 7", chainage, offset, level + vb::Val(f.height),
                           std::string(31, ' '));
        if (f.log.size() > 2) line += "\t" + f.log;
        return line;
    });
}

void GPS2Dwy(ImportContext& ctx, const std::string& source, DwyState& state) {
    vn::Guarded("GPS2Dwy", ErrGPS2Dwy, [&] { DwyWriter(ctx, state).Convert(source); });
}

// The mode step of this reader (ModeRegistry.h).
namespace {

void ReadGPSLineDataMode(ModeRun& run) {
    LoadTextInto(run.ctx.grdIN, run.source, '\t');
    run.readers.GPS2Dwy(run.ctx, run.source);
}

} // namespace

IMPORTER_REGISTER_MODE(ModeGPSLineData, ReadGPSLineDataMode, "GPS Overhead Line Data");

} // namespace importer
