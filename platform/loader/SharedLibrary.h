#pragma once
// A shared library opened by file name (dlopen) and closed when its owner goes.
// The program binds its libraries this way: Tessel, Alignor, Mensor, Netadj,
// QPLFileIn and the importer control. Each caller says where it looks and words
// its own error from Error().
#include <string>
#include <vector>

namespace vn {

class SharedLibrary {
public:
    SharedLibrary() = default;
    // Opens the first of the files that loads; see Open.
    explicit SharedLibrary(const std::vector<std::string>& files) { Open(files); }
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Tries the files in order (a path, or a bare file name for the system's
    // search) and keeps the first that loads, closing any library held before.
    // False when none loads; Error() then holds the loader's last reason.
    bool Open(const std::vector<std::string>& files);
    // Lets go of the library; it stays mapped until the process ends.
    void Close();

    bool IsOpen() const { return handle_ != nullptr; }
    // The file that was opened.
    const std::string& File() const { return file_; }
    // Why the last Open failed ("" when the loader gave no reason).
    const std::string& Error() const { return error_; }

    // The exported symbol of that name; null when absent or nothing is open.
    void* Symbol(const char* name) const;
    template <typename Function> Function Bind(const char* name) const {
        return reinterpret_cast<Function>(Symbol(name));
    }

private:
    void* handle_ = nullptr;
    std::string file_;
    std::string error_;
};

// The usual places of a library file: beside the program, then `built` (where
// the build made it) when given, then the bare file name for the system's search.
// The one search of the program's libraries: every loader of one goes through it.
std::vector<std::string> LibraryPlaces(const std::string& fileName, const std::string& built = {});

// The first of LibraryPlaces that exists, else the bare file name (for a caller
// that hands one file on to be opened).
std::string LibraryFile(const std::string& fileName, const std::string& built = {});

} // namespace vn
