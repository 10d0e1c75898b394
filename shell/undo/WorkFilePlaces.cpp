#include "WorkFilePlaces.h"

#include "core/ProjectFileNames.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

bool WorkFilePlaces::IsReport(const std::string& path) {
    return Upper(fs::path(path).extension().string()) == ".RPT";
}

// What belongs to the project, less what the grids and the drawing have undo
// of their own for and the import's own: only an import, which empties the
// undo list, writes those, and on a large survey they are the largest files there.
bool WorkFilePlaces::Kept(const std::string& relative) {
    const std::string path = fs::path(relative).generic_string();
    return vn::project::BelongsToTheProject(path) && !vn::project::WrittenByTheSave(path) &&
           !vn::project::ImportsOwn(path);
}

void WorkFilePlaces::SetFolder(const std::string& folder) {
    folder_ = folder;
    modelFolder_.clear();
    modelStem_.clear();
}

bool WorkFilePlaces::FollowModel(const std::string& model) {
    const fs::path modelPath(model);
    const std::string stem = model.empty() ? std::string() : Upper(modelPath.stem().string());
    const std::string modelFolder = model.empty() || modelPath.parent_path().string() == folder_
                                        ? std::string()
                                        : modelPath.parent_path().string();
    if (stem == modelStem_ && modelFolder == modelFolder_) return false;
    modelStem_ = stem;
    modelFolder_ = modelFolder;
    return true;
}

bool WorkFilePlaces::Tracked(const std::string& path) const {
    if (!folder_.empty() && path.size() > folder_.size() + 1 &&
        path.compare(0, folder_.size(), folder_) == 0 && path[folder_.size()] == '/')
        return Kept(path.substr(folder_.size() + 1));
    if (modelFolder_.empty()) return false;
    const fs::path file(path);
    const std::string name = Upper(file.filename().string());
    return file.parent_path().string() == modelFolder_ &&
           name.compare(0, modelStem_.size() + 1, modelStem_ + ".") == 0 &&
           name.find('.', modelStem_.size() + 1) == std::string::npos;
}

// A surface model's files (the work folder's "SURFACE..." ones and those of
// the model in use), its report aside, and the files of a ".$$$" folder.
bool WorkFilePlaces::Counts(const std::string& path) const {
    if (IsReport(path)) return false;
    const fs::path file(path);
    const std::string name = Upper(file.filename().string());
    if (!modelStem_.empty() && name.compare(0, modelStem_.size() + 1, modelStem_ + ".") == 0) return true;
    if (file.parent_path().string() != folder_) return true; // in a ".$$$" folder, or the model's own
    return name.compare(0, 7, "SURFACE") == 0;
}

std::vector<std::string> WorkFilePlaces::TrackedFiles() const {
    std::vector<std::string> files;
    std::error_code ec;
    auto take = [&](const fs::path& file) {
        if (Tracked(file.string())) files.push_back(file.string());
    };
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            take(it->path());
        } else if (it->is_directory(ec) &&
                   vn::project::FolderBelongsToTheProject(it->path().filename().string())) {
            std::error_code inner;
            for (fs::recursive_directory_iterator sub(it->path(), inner), subEnd; !inner && sub != subEnd;
                 sub.increment(inner))
                if (sub->is_regular_file(inner)) take(sub->path());
        }
    }
    if (!modelFolder_.empty())
        for (fs::directory_iterator it(modelFolder_, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) take(it->path());
    return files;
}
