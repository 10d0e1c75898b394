#include "SharedLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <utility>

namespace vn {

namespace {

// The folder of the running program ("" when the system cannot tell).
std::string ExecutableFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : program.parent_path().string();
}

} // namespace

SharedLibrary::~SharedLibrary() {
    Close();
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), file_(std::move(other.file_)),
      error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        file_ = std::move(other.file_);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool SharedLibrary::Open(const std::vector<std::string>& files) {
    Close();
    error_.clear();
    for (const std::string& file : files) {
        // Once loaded, a library stays mapped (Close forgets the handle): the
        // libraries one of ours pulls in with it are not all made to be unloaded
        // (libgomp, below Qt's, loses what its start-up allocated).
        handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle_) {
            file_ = file;
            return true;
        }
        if (const char* why = ::dlerror()) error_ = why;
    }
    return false;
}

void SharedLibrary::Close() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
    file_.clear();
}

void* SharedLibrary::Symbol(const char* name) const {
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

std::vector<std::string> LibraryPlaces(const std::string& fileName, const std::string& built) {
    std::vector<std::string> places;
    const std::string folder = ExecutableFolder();
    if (!folder.empty()) places.push_back(folder + "/" + fileName);
    if (!built.empty()) places.push_back(built);
    places.push_back(fileName);
    return places;
}

std::string LibraryFile(const std::string& fileName, const std::string& built) {
    const std::vector<std::string> places = LibraryPlaces(fileName, built);
    std::error_code ec;
    for (size_t k = 0; k + 1 < places.size(); ++k)
        if (std::filesystem::exists(places[k], ec)) return places[k];
    return fileName;
}

} // namespace vn
