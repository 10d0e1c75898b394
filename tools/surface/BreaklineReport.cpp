#include "BreaklineReport.h"

#include "SurfaceErrors.h"
#include "core/QivFiles.h"
#include "core/VnError.h"

#include <algorithm>
#include <cctype>

namespace vn::surface {

namespace {

constexpr const char* kNoFeature = "<!!!!>";

bool ContainsNoCase(std::string text, std::string_view word) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find(word) != std::string::npos;
}

// "  12 <KERB> 1.000 2.000 3.000" -> "1.000,2.000,3.000"
std::string CoordinatesOf(const std::string& pointLine) {
    const size_t bracket = pointLine.find('>');
    std::string text = bracket == std::string::npos ? std::string() : pointLine.substr(bracket + 1);
    if (!text.empty()) text.erase(0, 1);
    std::replace(text.begin(), text.end(), ' ', ',');
    return text;
}

// Blank-separated field n of a text (runs of blanks count as one).
std::string Field(const std::string& text, int n) {
    size_t at = 0;
    for (int i = 0;; ++i) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string::npos) return {};
        const size_t end = std::min(text.find(' ', at), text.size());
        if (i == n) return text.substr(at, end - at);
        at = end;
    }
}

class Files {
public:
    Files(int report, int dup) : report_(report), dup_(dup) {}
    ~Files() {
        Qivutils::CloseFile(report_);
        if (dup_ >= 0) Qivutils::CloseFile(dup_);
    }
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

private:
    int report_, dup_;
};

} // namespace

std::string UpdateBrkLineReport(const std::string& reportPath) {
    return Guarded("UpdateBrkLineReport", kErrUpdateBrkLineReport, [&]() -> std::string {
        const int report = Qivutils::OpenFile(reportPath, Qivutils::InputNotEmpty, true);
        if (report < 0) return {};
        const std::string dupPath = reportPath.substr(0, reportPath.find_last_of('.')) + ".DUP";
        const int dup = Qivutils::OpenFile(dupPath, Qivutils::Output, true);
        Files close(report, dup);
        if (dup < 0) return {};
        int duplicates = 0, crossings = 0;
        for (std::string line; Qivutils::ReadTextLine(report, line);) {
            if (ContainsNoCase(line, "for duplicate")) {
                std::string first, second;
                Qivutils::ReadTextLine(report, first);
                Qivutils::ReadTextLine(report, second);
                if (first.find(kNoFeature) != std::string::npos ||
                    second.find(kNoFeature) != std::string::npos)
                    continue;
                Qivutils::WriteLine(dup, "DUP " + CoordinatesOf(second));
                ++duplicates;
            } else if (ContainsNoCase(line, "crossing")) {
                const std::string rest = line.size() > 9 ? line.substr(9) : std::string();
                Qivutils::WriteLine(dup, "XBL " + Field(rest, 0) + "," + Field(rest, 1));
                ++crossings;
            }
        }
        return std::to_string(duplicates) + " Duplicate Points, " + std::to_string(crossings) +
               " Crossing Breaklines";
    });
}

} // namespace vn::surface
