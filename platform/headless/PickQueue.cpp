/*
 * Supplies drawing points to input that would otherwise wait for the mouse. Load checks each
 * non-blank line with PickFault, gathers the picks and passes them to Set in one go; Take then
 * hands them out from the front and logs the outcome. ParsePick uses the same check, so it judges
 * a line as Load does.
 */
#include "PickQueue.h"

#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/VnError.h"
#include "platform/profile/FileContents.h"

#include <cstdio>

namespace vn::ui {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void LogPick(std::string line) {
    vn::GetProgramLog().WriteLog(line);
}

std::string PickText(const Pick& p) {
    // A coordinate at the 100000000 limit prints in at most 17 characters, so three with two
    // commas and the end mark need 54; snprintf cuts anything longer than the buffer.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.6f,%.6f,%.6f", p.x, p.y, p.z);
    return buffer;
}

} // namespace

std::string PickFault(std::string_view line, Pick& pick) {
    static constexpr const char* kNames[] = {"easting", "northing", "level"};
    std::vector<std::string_view> fields;
    // Empty parts are kept: "10,,30" gives three fields, the middle one empty, and "" gives one,
    // which the count below refuses.
    for (std::size_t comma; (comma = line.find(',')) != std::string_view::npos; line.remove_prefix(comma + 1))
        fields.push_back(line.substr(0, comma));
    fields.push_back(line);
    if (fields.size() < 2 || fields.size() > 3) return "is not a pick (x,y or x,y,z)";
    double values[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (std::string fault = vb::CoordinateTextFault(kNames[i], Trim(fields[i])); !fault.empty())
            return fault;
        values[i] = *vb::ParseNumber(fields[i]);
    }
    // Written only after every field has passed, so a refused line leaves the caller's pick alone.
    pick = {values[0], values[1], values[2]};
    return {};
}

bool ParsePick(std::string_view line, Pick& pick) {
    return PickFault(line, pick).empty();
}

PickQueue& PickQueue::Instance() {
    static PickQueue queue;
    return queue;
}

bool PickQueue::Load(const std::string& path, std::string& error) {
    std::string reason;
    std::optional<std::string> text = vn::files::ReadWholeFile(path, &reason);
    if (!text) {
        error = "Cannot read the picks file " + path + ": " + reason;
        return false;
    }
    // Collected apart from the queue, so a bad line further down cannot leave it half replaced.
    std::vector<Pick> picks;
    const std::vector<std::string> lines = vn::files::SplitLines(*text);
    // Blank lines still advance i, so the reported number matches the file.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Trim(lines[i]).empty()) continue;
        Pick pick;
        if (const std::string fault = PickFault(lines[i], pick); !fault.empty()) {
            const char* joint = fault.starts_with("is ") ? " " : ": ";
            error =
                "The picks file " + path + " line " + std::to_string(i + 1) + joint + fault + ": " + lines[i];
            return false;
        }
        picks.push_back(pick);
    }
    Set(std::move(picks));
    return true;
}

void PickQueue::Set(std::vector<Pick> picks) {
    picks_.assign(picks.begin(), picks.end());
}

bool PickQueue::Take(std::string_view prompt, Pick& pick) {
    std::string entry = "Pick: " + std::string(prompt) + " -> ";
    if (picks_.empty()) {
        LogPick(entry + "cancelled (no picks left)");
        return false;
    }
    pick = picks_.front();
    picks_.pop_front();
    LogPick(entry + PickText(pick));
    return true;
}

} // namespace vn::ui
