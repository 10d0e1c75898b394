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
    return grid_.History().ChangedSince(groupStart_);
}

namespace {

std::string UpperText(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The files of a model: those of its folder named as the model without the
// extension ("SURFACE1.TRI" gives SURFACE1.BXY, SURFACE1.TRI, ...), any letter
// case, but for the report (".RPT"), which each query of the model writes
// afresh. With contents false only the stamp is made.
SurfaceUndoRecorder::Files ModelFiles(const std::string& model, bool contents) {
    namespace fs = std::filesystem;
    SurfaceUndoRecorder::Files files;
    if (model.empty()) return files;
    const fs::path path(Qivutils::NativePath(model));
    const std::string stem = UpperText(path.stem().string()) + ".";
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = UpperText(it->path().filename().string());
        if (name.compare(0, stem.size(), stem) == 0 && name.find('.', stem.size()) == std::string::npos &&
            name.substr(stem.size()) != "RPT" && it->is_regular_file(ec))
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    for (const fs::path& file : found) {
        const auto size = fs::file_size(file, ec);
        const auto time = fs::last_write_time(file, ec).time_since_epoch().count();
        files.stamp +=
            file.filename().string() + ":" + std::to_string(size) + ":" + std::to_string(time) + ";";
        if (!contents) continue;
        if (std::optional<std::string> bytes = vn::files::ReadWholeFile(file.string()))
            files.contents[file.string()] = std::move(*bytes);
    }
    return files;
}

} // namespace

// What changed since the last look goes to the group open then; another model
// (a project opened) is only looked at.
void SurfaceUndoRecorder::settle() {
    const std::string model = modelFile_ ? modelFile_() : std::string();
    if (model != model_) {
        model_ = model;
        seen_ = ModelFiles(model_, true);
        return;
    }
    if (model_.empty() || ModelFiles(model_, false).stamp == seen_.stamp) return;
    Files now = ModelFiles(model_, true);
    if (recording_ && open_ > 0 && !seen_.contents.empty()) {
        auto [change, added] = changes_.try_emplace(open_);
        if (added) change->second.before = std::move(seen_);
        change->second.after = now;
    }
    seen_ = std::move(now);
}

void SurfaceUndoRecorder::writeBack(const Files& files) {
    for (const auto& [path, bytes] : files.contents)
        vn::files::ReplaceFileContents(path, bytes, nullptr, false);
    seen_ = ModelFiles(model_, true);
    if (restored_) restored_();
}

void SurfaceUndoRecorder::StartUndoGroup(std::int32_t id) {
    settle();
    open_ = id;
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
    model_ = modelFile_ ? modelFile_() : std::string();
    seen_ = ModelFiles(model_, true);
}

bool SurfaceUndoRecorder::ChangedInGroup() {
    settle();
    return changes_.count(open_) > 0;
}
