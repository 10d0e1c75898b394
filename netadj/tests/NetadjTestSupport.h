// Runs adjustments over fixtures in a temporary work folder and records what the
// run reports.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "netadj/AdjustmentRun.h"

namespace Netadj::Testing {

inline std::string DataPath(const std::string& name) {
    return std::string(NETADJ_TEST_DATA) + "/" + name;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct RecordedRun {
    RunOutcome outcome;
    std::string progress;
    std::vector<std::string> messages; // text of each message box
    std::vector<Point> points;
    std::vector<PassSummary> passes;
    std::string coordinatePath; // as the run left it
};

// A scratch folder per test. ctest runs tests in parallel processes, where the
// same object address and counter can come round again: the process id keeps
// two tests from sharing (and removing) one folder.
class WorkFolder {
public:
    WorkFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("netadj_" + std::to_string(::getpid()) + "_" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~WorkFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::filesystem::path Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& content) const {
        std::ofstream(path_ / name, std::ios::binary) << content;
        return File(name);
    }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

inline RunRequest RequestFor(const WorkFolder& work, const std::string& dataPath, int mode) {
    RunRequest request;
    request.dataPath = dataPath;
    request.listingPath = work.File("listing.txt");
    request.coordinatePath = work.File("coords.txt");
    request.workFolder = work.Path().string();
    request.mode = RunModeOf(mode);
    return request;
}

inline RecordedRun RunAdjustment(const RunRequest& request) {
    ResetLibrarySettings();
    RecordedRun recorded;
    RunSinks sinks;
    sinks.progress = [&](std::string_view text) { recorded.progress += text; };
    sinks.message = [&](std::string_view text, std::string_view) { recorded.messages.emplace_back(text); };
    AdjustmentRun run(request, sinks);
    recorded.outcome = run.Run();
    recorded.points = run.Points().points;
    recorded.passes = run.Passes();
    recorded.coordinatePath = run.CoordinatePath();
    return recorded;
}

} // namespace Netadj::Testing

namespace Netadj::Testing {

// Data file lines in the layout the survey computations write.
inline std::string Column(const std::string& text, size_t width) {
    std::string s = text.substr(0, width);
    return s + std::string(width - s.size(), ' ');
}

inline std::string Zeros(double value, int width, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*.*f", width, decimals, value);
    return buf;
}

inline const char* KnownHeader() {
    return "' PKT.NR  ,   N meter  ,   E meter  ,   KOTE   , Type  , Mf  punkt , Mf  kote '";
}
inline const char* ProvisionalHeader() {
    return "' PKT.NR  ,   N meter  ,   E meter  ,   KOTE   , Type / Bem\x91rkning' ";
}
inline const char* PlanHeader() {
    return "'Art , Pkt.Nr. ,  Kode ,Retning ,  Zdist ,Skr\x86 afst, Sh. , Anm\x91rkning          '";
}

// A point line of the known or provisional list: name, N, E (plan) or the level.
inline std::string PlanPointLine(const std::string& name, double n, double e) {
    return " " + Column(name, 9) + " " + Zeros(n, 12, 3) + " " + Zeros(e, 12, 3);
}

inline std::string SetUpLine(const std::string& station) {
    return "OPST  " + Column(station, 9) + std::string(37, ' ') + "1.500";
}

inline std::string DirectionLine(const std::string& target, double direction, double distance = -1,
                                 int set = 1) {
    std::string line = "SATS" + std::to_string(set) + " " + Column(target, 9) + std::string(9, ' ') +
                       Zeros(direction, 8, 4) + " 100.0000 ";
    line += distance > 0 ? Zeros(distance, 9, 4) : std::string(9, ' ');
    return line + " 1.500";
}

// A plan data file: known points fixed, provisional points, then set-ups.
inline std::string PlanFile(const std::vector<std::string>& known,
                            const std::vector<std::string>& provisional,
                            const std::vector<std::string>& measurements) {
    std::string text = "OVERSKRIFT:\r\nTest network\r\n&_Coordinate System: LOCAL\r\n&_Decimals E,N: 3\r\n"
                       "KENDTE KOORDINATER OG KOTER:\r\n" +
                       std::string(KnownHeader()) + "\r\n";
    for (const auto& line : known) text += line + "\r\n";
    text += "FOREL\x9d"
            "BIGE KOORDINATER OG KOTER:\r\n" +
            std::string(ProvisionalHeader()) + "\r\n";
    for (const auto& line : provisional) text += line + "\r\n";
    text += "M\x8f"
            "LEDATA OG APRIORIMIDDELFEJL:\r\n&_SE Horizontal Angle (secs): 3.0\r\n"
            "&_SE Slope Distance (ppm): 10\r\n";
    for (const auto& line : measurements) text += line + "\r\n";
    return text;
}

} // namespace Netadj::Testing
