/*
 * Sizes up the data file, builds the list of provisional points and finds the point of each data
 * record once for all later readers. Scan reads the file and keeps its records in a log; Load then
 * fills the points and the name index and writes the look-ups into that log. OpenData replays the
 * log when the path is the scanned one and opens the file otherwise, so Load also works without a
 * scan. PointOf uses the logged index if there is one and searches by name if not.
 */
#include <algorithm>

#include "LsqDataFile.h"
#include "LsqSections.h"
#include "NetworkAdjustment.h"
#include "ParallelWork.h"
#include "PassSupport.h"

namespace Netadj {

namespace {

bool IsGroupOpener(const LsqDataFile& file) {
    return file.StartsWith("OPST") || file.StartsWith("NET") || file.StartsWith("GEOM") ||
           file.StartsWith("BLOK");
}

} // namespace

Failure RunPoints::Scan(const std::string& dataPath, ScanResult& scan, FailureDetail& detail) {
    scan = {};
    // The old log is dropped first, so a scan that fails leaves none behind and later readers open
    // the file itself.
    scannedPath_.clear();
    scannedLog_.reset();
    LsqDataFile file;
    if (!file.Open(dataPath)) {
        detail.failure = Failure::OpenData;
        return Failure::OpenData;
    }
    auto log = std::make_shared<RecordLog>();
    file.RecordInto(log);
    SectionTracker tracker;
    int linesInGroup = 0;
    for (RecordKind kind = file.Next(); kind != RecordKind::End; kind = file.Next()) {
        if (kind == RecordKind::BadHeader || kind == RecordKind::TooLong) {
            return FailAt(detail, Failure::BadHeader, file);
        }
        bool marker = tracker.Update(kind, file);
        if (kind != RecordKind::Data) continue;
        switch (tracker.Current()) {
        case Section::Known:
            if (!marker && !file.StartsWith("KENDT")) ++scan.knownPoints;
            break;
        case Section::Provisional:
            if (!marker) ++scan.provisionalPoints;
            break;
        case Section::Measurement:
            if (IsGroupOpener(file)) {
                // The added one is the opening record: a set-up followed by five lines counts as
                // 6. POL records are not counted at all.
                scan.largestGroup = std::max(scan.largestGroup, linesInGroup + 1);
                linesInGroup = 0;
            } else if (!file.StartsWith("POL")) {
                ++linesInGroup;
            }
            break;
        default:
            break;
        }
    }
    // The last group has no opener after it, so it is measured here. The known points form one
    // group in the passes and count as such.
    scan.largestGroup = std::max({scan.largestGroup, linesInGroup + 1, scan.knownPoints});
    // A file without provisional points is reported in the same way as one that cannot be opened.
    if (scan.provisionalPoints == 0) {
        detail.failure = Failure::OpenData;
        return Failure::OpenData;
    }
    // The whole file was read: the later passes read its records from the log.
    scannedPath_ = dataPath;
    scannedLog_ = std::move(log);
    return Failure::None;
}

Failure RunPoints::Load(const std::string& dataPath, FailureDetail& detail) {
    points.clear();
    byName_.clear();
    // Logged indices refer to the old list, so they are withdrawn before the new one is read.
    ForgetLoggedPoints();
    LsqDataFile file;
    if (!OpenData(dataPath, file)) {
        detail.failure = Failure::OpenData;
        return Failure::OpenData;
    }
    SectionTracker tracker;
    for (RecordKind kind = file.Next(); kind != RecordKind::End; kind = file.Next()) {
        bool marker = tracker.Update(kind, file);
        // The measurement section is the file's last: no point list follows it.
        if (tracker.Current() == Section::Measurement) break;
        if (kind != RecordKind::Data || marker) continue;
        if (tracker.Current() == Section::Known) {
            // Numbers of the known list are checked here; their values are taken by the
            // first observation pass.
            for (Role role : {Role::First, Role::Second, Role::Level, Role::Heights, Role::LevelError}) {
                if (file.Number(role).state == FieldState::Invalid) {
                    return FailAt(detail, Failure::ProvisionalNumber, file);
                }
            }
            continue;
        }
        if (tracker.Current() != Section::Provisional) continue;
        FieldNumber e = file.Number(Role::First), n = file.Number(Role::Second), z = file.Number(Role::Level);
        if (e.state == FieldState::Invalid || n.state == FieldState::Invalid ||
            z.state == FieldState::Invalid) {
            return FailAt(detail, Failure::ProvisionalNumber, file);
        }
        Point p;
        p.name = file.Name().substr(0, kNameLength);
        p.pointColumn = std::string(file.Field(Role::Point));
        p.type = std::string(TrimSpaces(file.Field(Role::Code)));
        p.e = e.value;
        p.n = n.value;
        p.z = z.value;
        // The index is the place the point is about to get. With a repeated name emplace keeps the
        // first, so later points of that name stay in the list but are not found by it.
        if (!p.name.empty()) byName_.emplace(p.name, static_cast<int>(points.size()));
        points.push_back(std::move(p));
    }
    // The look-ups need the complete name index, so they wait until the whole list has been read.
    LogPoints();
    return Failure::None;
}

// Each data record's point is looked up once, for all the passes that follow.
void RunPoints::LogPoints() {
    if (!scannedLog_) return;
    RecordLog& log = *scannedLog_;
    // Each record's look-up is its own: the records are shared out in blocks.
    constexpr int kRecordsPerTask = 4096;
    const int records = static_cast<int>(log.records.size());
    // The division rounds up: 10000 records give three tasks, the last from 8192 to the end. Tasks
    // share the name index for reading and write to separate records, so they need no lock.
    ParallelFor((records + kRecordsPerTask - 1) / kRecordsPerTask, [&](int task) {
        // Each task has its own buffers, reused from record to record.
        std::string text, name;
        const int to = std::min(records, (task + 1) * kRecordsPerTask);
        for (int i = task * kRecordsPerTask; i < to; ++i) {
            RecordLog::Record& r = log.records[static_cast<size_t>(i)];
            if (r.kind != RecordKind::Data || r.layout < 0) continue;
            log.TextOf(r, text);
            name = TrimSpaces(FieldOf(text, log.layouts[static_cast<size_t>(r.layout)], Role::Point));
            // An empty name gets its own mark, distinct from the -1 of a name that is not in the
            // list, so PointOf can tell the two apart.
            r.point = name.empty() ? RecordLog::kNoName : Find(name);
        }
    });
    pointsLogged_ = true;
}

void RunPoints::ForgetLoggedPoints() {
    if (!scannedLog_ || !pointsLogged_) return;
    for (RecordLog::Record& r : scannedLog_->records) r.point = RecordLog::kNotLookedUp;
    pointsLogged_ = false;
}

bool RunPoints::OpenData(const std::string& dataPath, LsqDataFile& file) const {
    // The log stands for one file, so any other path is read from disk.
    if (!scannedLog_ || dataPath != scannedPath_) return file.Open(dataPath);
    file.Use(std::shared_ptr<const RecordLog>(scannedLog_));
    return true;
}

int RunPoints::Find(const std::string& name) const {
    if (name.empty()) return -1;
    auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

// Returns -1 both for a record without a name and for an unknown name; named, when given, tells
// which of the two it was.
int RunPoints::PointOf(const LsqDataFile& file, bool* named) const {
    const int logged = file.LoggedPoint();
    if (logged != RecordLog::kNotLookedUp) {
        if (named) *named = logged != RecordLog::kNoName;
        return logged < 0 ? -1 : logged;
    }
    const std::string name = file.Name();
    if (named) *named = !name.empty();
    return Find(name);
}

} // namespace Netadj
