// The check of the values a converter writes into its job.
#include "JobValueGuard.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "JobLines.h"
#include "RawConverter.h"
#include "RawFiles.h"
#include "RawHelpers.h"
#include "rawwords/FieldNumber.h"

namespace rawconv {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The labels whose values are numbers, as the importer reads a job: heights of
// instrument and target, angles, distances and coordinates.
bool HoldsNumber(std::string_view label) {
    label = TrimBlanks(label);
    if (label.empty() || label.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const std::size_t digit = label.find_first_not_of('0');
    const std::string_view number = digit == std::string_view::npos ? "0" : label.substr(digit);
    for (std::string_view held : {"3", "6", "7", "8", "9", "10", "11", "17", "18", "37", "38", "39"})
        if (number == held) return true;
    return false;
}

// The job's lines as written.
std::vector<std::string> JobLinesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

// A record starts at a station (2), a point (5) or a reference shot (62).
int RecordStart(std::string_view line) {
    const int label = JobLabelNumber(line);
    return label == 2 || label == 5 || label == 62 ? label : 0;
}

// What is left out with a record: "point 1001", "station S1 and its observations".
std::string RecordName(std::string_view line) {
    const std::string_view value = TrimBlanks(line.substr(line.find('=') + 1));
    const std::string id = value.empty() ? std::string() : " " + std::string(value.substr(0, 40));
    switch (RecordStart(line)) {
    case 2:
        return "station" + id + " and its observations are";
    case 5:
        return "point" + id + " is";
    case 62:
        return "reference shot" + id + " is";
    default:
        return "the line is";
    }
}

} // namespace

namespace {

// The usual job line, one pair of a plain number or a text value, told
// sound without the pair splitter: "7=90.12345", "5=1001", "4=KERB". False
// for any other line (a blank, a tab or a second "=" in a number's pair),
// which the full check reads.
bool PlainlySound(std::string_view line) {
    std::size_t at = 0;
    int label = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at < 4)
        label = label * 10 + (line[at++] - '0');
    if (at == 0 || at >= line.size() || line[at] != '=') return false;
    const std::string_view value = line.substr(at + 1);
    switch (label) {
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 17:
    case 18:
    case 37:
    case 38:
    case 39:
        break;
    default:
        // A text value: sound unless another pair follows on the line.
        return value.find('=') == std::string_view::npos;
    }
    // An empty value is absent; else a number: an optional sign, digits with
    // one point, a digit somewhere.
    if (value.empty()) return true;
    std::size_t i = value.starts_with('-') || value.starts_with('+') ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < value.size(); ++i) {
        const char c = value[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    // Longer numbers are the full rule's to judge (their range).
    return digits > 0 && digits <= 15;
}

} // namespace

std::string JobValueGuard::ValueFault(std::string_view line) {
    if (PlainlySound(line)) return {};
    line = line.substr(0, line.find('\t'));
    // A line too short to hold a label and a value is the importer's to pass over.
    if (TrimBlanks(line).size() < 3) return {};
    if (line.starts_with('>')) line.remove_prefix(1);
    JobPairSplitter pairs(line);
    JobPair pair;
    while (pairs.Next(pair)) {
        // An empty value is absent, as the importer passes it over: a station
        // without coordinates, a point without a level.
        if (!HoldsNumber(pair.label) || TrimBlanks(pair.value).empty()) continue;
        if (const std::string why = rawwords::FieldNumberFault(pair.value); !why.empty())
            return "the value " + std::string(TrimBlanks(pair.label)) + "=" +
                   std::string(TrimBlanks(pair.value).substr(0, 40)) + " " + why;
    }
    return {};
}

void JobValueGuard::Bytes(std::string_view bytes) {
    for (std::size_t lf = bytes.find('\n'); lf != std::string_view::npos; lf = bytes.find('\n')) {
        std::string_view line = bytes.substr(0, lf);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (pending_.empty()) {
            Line(line);
        } else {
            pending_.append(bytes.substr(0, lf));
            if (pending_.ends_with('\r')) pending_.pop_back();
            Line(pending_);
            pending_.clear();
        }
        bytes.remove_prefix(lf + 1);
    }
    pending_.append(bytes);
}

void JobValueGuard::Line(std::string_view text) {
    if (!PlainlySound(text)) {
        if (std::string fault = ValueFault(text); !fault.empty())
            spoilt_.push_back({lines_, input_ ? input_->LineNumber() : 0, std::move(fault)});
    }
    ++lines_;
}

bool JobValueGuard::Finish() {
    if (!pending_.empty()) Line(std::exchange(pending_, std::string()));
    return !spoilt_.empty();
}

bool JobValueGuard::LeaveOutSpoilt(const std::string& path, ConversionNotes& notes) {
    if (!Finish()) return true;
    const std::vector<std::string> lines = JobLinesOf(path);
    const auto noteAll = [&](const std::string& tail) {
        for (const SpoiltValue& s : spoilt_)
            notes.Add("line " + std::to_string(s.source) + ": " + s.fault + tail);
    };
    if (lines.size() != lines_) {
        noteAll(" (the job could not be read back to leave it out)");
        return false;
    }
    // Each spoilt value's record: from its start line to the next record's (a
    // station's to the next station).
    std::vector<bool> out(lines.size(), false);
    std::vector<std::string> named;
    for (const SpoiltValue& s : spoilt_) {
        std::size_t start = s.jobLine;
        while (start > 0 && RecordStart(lines[start]) == 0) --start;
        if (RecordStart(lines[start]) == 0) start = s.jobLine;
        const bool station = RecordStart(lines[start]) == 2;
        std::size_t end = s.jobLine + 1;
        while (end < lines.size() && (station ? RecordStart(lines[end]) != 2 : RecordStart(lines[end]) == 0))
            ++end;
        for (std::size_t i = start; i < end; ++i) out[i] = true;
        named.push_back(RecordName(lines[start]));
    }
    RawOutput job;
    if (job.Create(path)) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!out[i]) WriteRawLine(job, lines[i]);
    }
    if (!job.Close()) {
        noteAll(" (the job could not be written without it: " + job.FailureReason() + ")");
        return false;
    }
    for (std::size_t i = 0; i < spoilt_.size(); ++i)
        notes.Add("line " + std::to_string(spoilt_[i].source) + ": " + spoilt_[i].fault + "; " + named[i] +
                  " left out");
    return true;
}

} // namespace rawconv
