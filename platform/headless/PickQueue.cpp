#include "PickQueue.h"

#include "core/VnError.h"
#include "platform/profile/FileContents.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vn::ui {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool ParseNumber(std::string_view text, double& value) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

void LogPick(std::string line) {
    vn::GetProgramLog().WriteLog(line);
}

std::string PickText(const Pick& p) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.6f,%.6f,%.6f", p.x, p.y, p.z);
    return buffer;
}

} // namespace

bool ParsePick(std::string_view line, Pick& pick) {
    double values[3] = {0.0, 0.0, 0.0};
    int count = 0;
    while (true) {
        const size_t comma = line.find(',');
        if (count == 3 || !ParseNumber(line.substr(0, comma), values[count])) return false;
        ++count;
        if (comma == std::string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    if (count < 2) return false;
    pick = {values[0], values[1], values[2]};
    return true;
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
    std::vector<Pick> picks;
    const std::vector<std::string> lines = vn::files::SplitLines(*text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Trim(lines[i]).empty()) continue;
        Pick pick;
        if (!ParsePick(lines[i], pick)) {
            error = "The picks file " + path + " line " + std::to_string(i + 1) +
                    " is not a pick (x,y or x,y,z): " + lines[i];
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
