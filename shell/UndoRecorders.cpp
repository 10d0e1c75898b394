#include "UndoRecorders.h"

#include "core/QivFiles.h"
#include "core/hosts/CadEntitiesPort.h"
#include "platform/profile/FileContents.h"
#include "survey/OrlithGrid.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

void CadUndoRecorder::StartUndoGroup(std::int32_t id) {
    cad_.StartUndoGroup(id);
}
void CadUndoRecorder::Undo(std::int32_t id) {
    cad_.Undo(id);
}
void CadUndoRecorder::Redo(std::int32_t id) {
    cad_.Redo(id);
}
void CadUndoRecorder::ResetUndo() {
    cad_.ResetUndo();
}
bool CadUndoRecorder::CannotUndo() {
    return cad_.CannotUndo();
}

void GridUndoRecorder::StartUndoGroup(std::int32_t id) {
    grid_.History().StartUndoGroup(id);
    groupStart_ = grid_.History().UndoPosition();
}
void GridUndoRecorder::Undo(std::int32_t id) {
    grid_.History().Undo(id);
}
void GridUndoRecorder::Redo(std::int32_t id) {
    grid_.History().Redo(id);
}
void GridUndoRecorder::ResetUndo() {
    grid_.History().ResetUndo();
}
bool GridUndoRecorder::CannotUndo() {
    return grid_.History().CannotUndo();
}
void GridUndoRecorder::SetRecording(bool on) {
    grid_.History().SetIsUndoEnabled(on);
}
bool GridUndoRecorder::ChangedInGroup() {
    return grid_.History().ChangedSince(groupStart_) || grid_.History().GroupWholeChanged();
}

namespace {

namespace fs = std::filesystem;

std::string UpperText(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsReport(const fs::path& file) {
    return UpperText(file.extension().string()) == ".RPT";
}

// The files of a folder whose upper-case names start with the prefix, with no
// further dot after it when dotted.
void FilesNamed(const fs::path& folder, const std::string& prefix, bool oneExtension,
                std::vector<fs::path>& found) {
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = UpperText(it->path().filename().string());
        if (name.compare(0, prefix.size(), prefix) == 0 &&
            (!oneExtension || name.find('.', prefix.size()) == std::string::npos) && it->is_regular_file(ec))
            found.push_back(it->path());
    }
}

} // namespace

// The current model's files (those of its folder named as the model without
// the extension, any letter case: "SURFACE1.TRI" gives SURFACE1.BXY,
// SURFACE1.TRI, ...) and the work folder's "SURFACE..." files.
std::vector<std::filesystem::path> SurfaceUndoRecorder::tracked() const {
    std::vector<fs::path> found;
    const std::string model = sources_.modelFile ? sources_.modelFile() : std::string();
    if (!model.empty()) {
        const fs::path path(Qivutils::NativePath(model));
        FilesNamed(path.parent_path(), UpperText(path.stem().string()) + ".", true, found);
    }
    if (!folder_.empty()) FilesNamed(fs::path(folder_), "SURFACE", false, found);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

SurfaceUndoRecorder::Files SurfaceUndoRecorder::look(Read read) const {
    Files files;
    const std::vector<fs::path> found = tracked();
    std::error_code ec;
    for (const fs::path& file : found) {
        const bool report = IsReport(file);
        if (!report) {
            const auto size = fs::file_size(file, ec);
            const auto time = fs::last_write_time(file, ec).time_since_epoch().count();
            files.stamp +=
                file.filename().string() + ":" + std::to_string(size) + ":" + std::to_string(time) + ";";
        }
        if (read == Read::All || (read == Read::Reports && report))
            if (std::optional<std::string> bytes = vn::files::ReadWholeFile(file.string()))
                files.contents[file.string()] = std::move(*bytes);
    }
    return files;
}

namespace {
std::map<std::string, std::string> ReportsOf(const SurfaceUndoRecorder::Files& files) {
    std::map<std::string, std::string> reports;
    for (const auto& [path, bytes] : files.contents)
        if (IsReport(path)) reports.emplace(path, bytes);
    return reports;
}
} // namespace

// What changed since the last look goes to the group open then; another work
// folder (a project opened) is only looked at. A report written afresh is
// kept with the group too, so that its undo puts back the report of before,
// but it is no change of the models by itself.
void SurfaceUndoRecorder::settle() {
    const std::string folder = sources_.workFolder ? sources_.workFolder() : std::string();
    if (folder != folder_) {
        folder_ = folder;
        seen_ = look(Read::All);
        return;
    }
    Files now = look(Read::Reports);
    const bool modelsChanged = now.stamp != seen_.stamp;
    if (!modelsChanged && ReportsOf(now) == ReportsOf(seen_)) return;
    if (modelsChanged) {
        now = look(Read::All);
    } else {
        for (const auto& [path, bytes] : seen_.contents)
            if (!IsReport(path)) now.contents.emplace(path, bytes);
    }
    if (recording_ && open_ > 0 && !seen_.contents.empty()) {
        auto [change, added] = changes_.try_emplace(open_);
        if (added) change->second.before = std::move(seen_);
        change->second.after = now;
        change->second.models = change->second.models || modelsChanged;
    }
    seen_ = std::move(now);
}

void SurfaceUndoRecorder::writeBack(const Files& files) {
    std::error_code ec;
    for (const fs::path& path : tracked())
        if (!files.contents.count(path.string())) fs::remove(path, ec);
    for (const auto& [path, bytes] : files.contents)
        vn::files::ReplaceFileContents(path, bytes, nullptr, false);
    seen_ = look(Read::All);
    if (restored_) restored_();
}

// A group opened records again, as the grids do, after an undo stopped it.
void SurfaceUndoRecorder::StartUndoGroup(std::int32_t id) {
    settle();
    open_ = id;
    recording_ = true;
}

void SurfaceUndoRecorder::Undo(std::int32_t id) {
    settle();
    if (auto change = changes_.find(id); change != changes_.end()) writeBack(change->second.before);
}

void SurfaceUndoRecorder::Redo(std::int32_t id) {
    settle();
    if (auto change = changes_.find(id); change != changes_.end()) writeBack(change->second.after);
}

void SurfaceUndoRecorder::ResetUndo() {
    changes_.clear();
    open_ = 0;
    folder_ = sources_.workFolder ? sources_.workFolder() : std::string();
    seen_ = look(Read::All);
}

bool SurfaceUndoRecorder::ChangedInGroup() {
    settle();
    const auto change = changes_.find(open_);
    return change != changes_.end() && change->second.models;
}

// ---- the project's settings ----

// What changed since the last look goes to the listed group open then; what a
// group of no command, or of one that changes no data, changed is only looked at.
void SettingsUndoRecorder::settle() {
    const vn::ProjectSettings& now = settings_();
    if (now == seen_) return;
    if (recording_ && open_ > 0) {
        auto [change, added] = changes_.try_emplace(open_);
        if (added) change->second.first = seen_;
        change->second.second = now;
    }
    seen_ = now;
}

void SettingsUndoRecorder::put(const vn::ProjectSettings& settings) {
    settings_() = settings;
    seen_ = settings;
    if (restored_) restored_();
}

void SettingsUndoRecorder::StartUndoGroup(std::int32_t id, bool listed) {
    settle();
    open_ = listed ? id : 0;
    recording_ = true;
}

void SettingsUndoRecorder::Undo(std::int32_t id) {
    settle();
    open_ = 0;
    if (auto change = changes_.find(id); change != changes_.end()) put(change->second.first);
}

void SettingsUndoRecorder::Redo(std::int32_t id) {
    settle();
    open_ = 0;
    if (auto change = changes_.find(id); change != changes_.end()) put(change->second.second);
}

void SettingsUndoRecorder::ResetUndo() {
    changes_.clear();
    open_ = 0;
    seen_ = settings_();
}

bool SettingsUndoRecorder::ChangedInGroup() {
    settle();
    return open_ > 0 && changes_.count(open_) > 0;
}
