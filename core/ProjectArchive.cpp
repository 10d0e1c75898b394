#include "ProjectArchive.h"

#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "AppGlobals.h"
#include "FolderListing.h"
#include "Messages.h"
#include "QivFiles.h"
#include "VnError.h"
#include "WildcardMatch.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPackedSubFolderEnd = ".$$$";
constexpr const char* kBackupMark = "~bak";
constexpr zip_uint32_t kStrongest = 9;

std::string Quoted(const fs::path& p) {
    std::string quoted(1, '\'');
    quoted.append(p.string()).push_back('\'');
    return quoted;
}

[[noreturn]] void Fail(const std::string& text) {
    throw std::runtime_error(text);
}

// ---- zip handles ------------------------------------------------------------

struct ZipDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string ZipErrorText(zip_t* z) {
    return zip_error_strerror(zip_get_error(z));
}

// An archive of length 0 is an empty archive: nullptr, no members.
ZipPtr OpenForReading(const fs::path& archive) {
    if (!fs::exists(archive)) vn::Raise(53, "The project archive " + Quoted(archive) + " does not exist.");
    if (fs::file_size(archive) == 0) return nullptr;
    int code = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z)
        Fail("The project archive " + Quoted(archive) + " cannot be read (" + ZipErrorText(code) +
             "); it is damaged or not a project archive.");
    return ZipPtr(z);
}

// ---- members and where they go ----------------------------------------------

struct Member {
    zip_uint64_t index;
    std::string name; // with "/" separators
    bool isFolder;
    zip_uint64_t size; // unpacked, as its header declares
};

bool LeavesTarget(const std::string& name) {
    if (name.empty() || name.front() == '/') return true;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// Every member of the archive, refused as a whole when one would land outside the target.
std::vector<Member> MembersOf(zip_t* z, const fs::path& archive) {
    std::vector<Member> members;
    if (!z) return members;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw)
            Fail("The project archive " + Quoted(archive) + " has an unreadable member: " + ZipErrorText(z));
        std::string name = vn::WithSlashes(raw);
        if (LeavesTarget(name))
            Fail("The project archive " + Quoted(archive) + " holds the member '" + raw +
                 "', whose path leaves the folder it is unpacked into; nothing was unpacked.");
        const bool isFolder = name.back() == '/';
        if (isFolder) name.pop_back();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            Fail("The project archive " + Quoted(archive) + " has a member without a size: '" + raw + "'.");
        members.push_back({static_cast<zip_uint64_t>(i), name, isFolder, stat.size});
    }
    return members;
}

void WriteMember(zip_t* z, const Member& m, const fs::path& dest, const fs::path& archive) {
    const std::string damaged =
        "The member '" + m.name + "' of the project archive " + Quoted(archive) + " cannot be unpacked (";
    zip_file_t* in = zip_fopen_index(z, m.index, 0);
    if (!in) Fail(damaged + ZipErrorText(z) + ").");
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(in, zip_fclose);
    std::ofstream out(dest, std::ios::binary | std::ios::trunc);
    if (!out) Fail("Cannot write " + Quoted(dest) + " while unpacking " + Quoted(archive) + ".");
    std::vector<char> buffer(1 << 20);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(in, buffer.data(), buffer.size());
        if (n < 0) Fail(damaged + zip_error_strerror(zip_file_get_error(in)) + ").");
        if (n == 0) break;
        total += static_cast<zip_uint64_t>(n);
        // A member may not unpack to more than its header declares: the free space
        // was checked against the declared sizes.
        if (total > m.size)
            Fail(damaged + "it unpacks to more than the " + std::to_string(m.size) + " bytes it declares).");
        out.write(buffer.data(), n);
    }
    if (!out.flush()) Fail("Cannot write " + Quoted(dest) + " while unpacking " + Quoted(archive) + ".");
}

// Writes the members whose names match the pattern (empty: all) under the target
// folder; returns the names of the files written.
// Refuses, before anything is written, members whose declared sizes together
// exceed the free space of the target's disk.
void CheckFreeSpace(const std::vector<const Member*>& members, const fs::path& target, const fs::path& archive) {
    zip_uint64_t needed = 0;
    for (const Member* m : members) needed += m->size;
    std::error_code ec;
    fs::path existing = target;
    while (!existing.empty() && !fs::exists(existing, ec)) existing = existing.parent_path();
    const fs::space_info space = fs::space(existing.empty() ? fs::path(".") : existing, ec);
    if (!ec && needed > space.available)
        Fail("The project archive " + Quoted(archive) + " unpacks to " + std::to_string(needed) +
             " bytes, more than the " + std::to_string(space.available) + " bytes free for " + Quoted(target) +
             "; nothing was unpacked.");
}

std::vector<std::string> Unpack(zip_t* z, const std::vector<Member>& members, const fs::path& target,
                                const std::string& pattern, const fs::path& archive) {
    std::vector<const Member*> chosen;
    for (const Member& m : members)
        if (!m.isFolder && (pattern.empty() || vn::MatchesWildcard(m.name, pattern))) chosen.push_back(&m);
    CheckFreeSpace(chosen, target, archive);
    std::vector<std::string> written;
    for (const Member& m : members) {
        if (!pattern.empty() && !vn::MatchesWildcard(m.name, pattern)) continue;
        const fs::path dest = target / m.name;
        if (m.isFolder) {
            fs::create_directories(dest);
            continue;
        }
        fs::create_directories(dest.parent_path());
        WriteMember(z, m, dest, archive);
        written.push_back(m.name);
    }
    return written;
}

// ---- packing ------------------------------------------------------------------

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void AddFile(zip_t* z, const fs::path& file, const std::string& memberName) {
    if (access(file.c_str(), R_OK) != 0) Fail("Cannot read " + Quoted(file) + " to pack it.");
    zip_source_t* source = zip_source_file(z, file.c_str(), 0, 0);
    if (!source) Fail("Cannot pack " + Quoted(file) + ": " + ZipErrorText(z));
    const zip_int64_t index =
        zip_file_add(z, memberName.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
    if (index < 0) {
        zip_source_free(source);
        Fail("Cannot pack " + Quoted(file) + ": " + ZipErrorText(z));
    }
    if (zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kStrongest) != 0)
        Fail("Cannot pack " + Quoted(file) + ": " + ZipErrorText(z));
}

bool IsSameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return !b.empty() && fs::equivalent(a, b, ec);
}

// The files of the folder under the inner path; a ".$$$" sub-folder's files under
// its own name. The archive being written is left out when it lies in the folder.
void AddFolder(zip_t* z, const fs::path& folder, const std::string& innerPath, const fs::path& beingWritten) {
    for (const vn::FolderEntry& e : vn::ListFolder(folder)) {
        if (e.isFolder) {
            if (EndsWith(e.name, kPackedSubFolderEnd)) AddFolder(z, folder / e.name, e.name, beingWritten);
        } else if (e.name.find(kBackupMark) == std::string::npos &&
                   !IsSameFile(folder / e.name, beingWritten)) {
            AddFile(z, folder / e.name, innerPath.empty() ? e.name : innerPath + "/" + e.name);
        }
    }
}

// A new, empty file beside the target, removed again unless kept.
class TempFileBeside {
public:
    explicit TempFileBeside(const fs::path& target) {
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name(1, '.');
            name.append(target.filename().string()).append(".").append(std::to_string(getpid()));
            name.append("-").append(std::to_string(std::rand())).append(".tmp");
            path_ = folder / name;
            const int fd = ::open(path_.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            if (errno != EEXIST) break;
        }
        Fail("Cannot make a temporary file in " + Quoted(folder) + " to save " + Quoted(target) + ".");
    }
    ~TempFileBeside() {
        std::error_code ignored;
        if (!kept_) fs::remove(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    fs::path path_;
    bool kept_ = false;
};

void PackNew(const fs::path& archive, const fs::path& folder) {
    TempFileBeside temp(archive);
    int code = 0;
    ZipPtr z(zip_open(temp.path().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!z) Fail("Cannot start the project archive " + Quoted(archive) + ": " + ZipErrorText(code));
    AddFolder(z.get(), folder, {}, temp.path());
    const bool empty = zip_get_num_entries(z.get(), 0) == 0;
    if (zip_close(z.get()) != 0)
        Fail("Cannot save the project archive " + Quoted(archive) + ": " + ZipErrorText(z.get()));
    z.release();
    if (empty) std::ofstream(temp.path(), std::ios::binary); // an empty folder packs to a file of length 0
    std::error_code noOldArchive;
    const fs::perms oldPerms = fs::status(archive, noOldArchive).permissions();
    if (!noOldArchive && fs::exists(archive)) fs::permissions(temp.path(), oldPerms);
    fs::rename(temp.path(), archive);
    temp.Keep();
}

void AddToExisting(const fs::path& archive, const fs::path& folder, const std::string& innerPath) {
    int code = 0;
    ZipPtr z(zip_open(archive.c_str(), ZIP_CREATE, &code));
    if (!z) Fail("Cannot open the project archive " + Quoted(archive) + ": " + ZipErrorText(code));
    AddFolder(z.get(), folder / innerPath, vn::WithSlashes(innerPath), archive);
    if (zip_close(z.get()) != 0)
        Fail("Cannot save the project archive " + Quoted(archive) + ": " + ZipErrorText(z.get()));
    z.release();
}

// ---- restoring ----------------------------------------------------------------

// A fresh hidden folder inside the work folder (so on the same file system), removed at the end.
class StagingFolder {
public:
    explicit StagingFolder(const fs::path& inside) {
        std::string pattern = (inside / ".unpacking-XXXXXX").string();
        if (!mkdtemp(pattern.data())) Fail("Cannot make a folder to unpack into in " + Quoted(inside) + ".");
        path_ = pattern;
    }
    ~StagingFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Refuses a restore that would have to put a file where a folder is, or a folder
// where a file is kept (files directly in the work folder are replaced anyway).
void CheckFits(const fs::path& unpacked, const fs::path& folder, bool top) {
    for (const fs::directory_entry& e : fs::directory_iterator(unpacked)) {
        const fs::path dest = folder / e.path().filename();
        if (!fs::exists(dest)) continue;
        const bool destIsFolder = fs::is_directory(dest);
        if (e.is_directory() && destIsFolder) {
            CheckFits(e.path(), dest, false);
        } else if (e.is_directory() ? !top : destIsFolder) {
            Fail("The archive member " + Quoted(e.path().filename()) + " clashes with " + Quoted(dest) +
                 "; nothing was restored.");
        }
    }
}

void DeleteFilesIn(const fs::path& folder) {
    for (const vn::FolderEntry& e : vn::ListFolder(folder))
        if (!e.isFolder) fs::remove(folder / e.name);
}

void MoveInto(const fs::path& from, const fs::path& folder) {
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const fs::path dest = folder / e.path().filename();
        if (e.is_directory() && fs::is_directory(dest))
            MoveInto(e.path(), dest);
        else
            fs::rename(e.path(), dest);
    }
}

bool IsNonEmptyFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0 && !ec;
}

// The archive's file name without folder and extension; "\" counts as a separator too.
std::string TitleOf(const fs::path& archive) {
    return archive.stem().string();
}

} // namespace

namespace VN5 {

void ArchiveFolder(const std::string& archive, const std::string& folder, const std::string& innerPath) {
    vn::Guarded("ArchiveFolder", 1428, [&] {
        const fs::path target = Qivutils::NativePath(archive);
        if (innerPath.empty())
            PackNew(target, Qivutils::NativePath(folder));
        else
            AddToExisting(target, Qivutils::NativePath(folder), innerPath);
    });
}

void RestoreFolder(const std::string& archive, const std::string& folder) {
    vn::Guarded("RestoreFolder", 1430, [&] {
        const fs::path source = Qivutils::NativePath(archive);
        const fs::path work = Qivutils::NativePath(folder);
        ZipPtr z = OpenForReading(source);
        if (!z) return;
        const std::vector<Member> members = MembersOf(z.get(), source);
        fs::create_directories(work);
        StagingFolder staging(work);
        Unpack(z.get(), members, staging.path(), {}, source);
        CheckFits(staging.path(), work, true);
        DeleteFilesIn(work);
        MoveInto(staging.path(), work);
    });
}

std::string ExtractLinkedFile(const std::string& archive, const std::string& member, bool rename,
                              const std::string& workFolder) {
    return vn::Guarded("ExtractLinkedFile", 1431, [&] {
        const fs::path source = Qivutils::NativePath(archive);
        const fs::path target = fs::path(Qivutils::NativePath(workFolder)) / TitleOf(source);
        fs::create_directories(target);
        ZipPtr z = OpenForReading(source);
        const std::string pattern = vn::WithSlashes(member);
        const std::vector<std::string> written =
            Unpack(z.get(), MembersOf(z.get(), source), target, pattern, source);

        // A plain name matched without regard to case: the result is the member as the archive spells it.
        const bool plainName = pattern.find_first_of("*?") == std::string::npos;
        fs::path result = target / (plainName && written.size() == 1 ? written.front() : pattern);
        if (rename) {
            const fs::path renamed = target / (TitleOf(source) + result.extension().string());
            std::error_code ignored;
            fs::remove(renamed, ignored);
            if (IsNonEmptyFile(result)) fs::rename(result, renamed);
            result = renamed;
        }
        return IsNonEmptyFile(result) ? result.string() : std::string();
    });
}

std::string ExtractLinkedFile(const std::string& archive, const std::string& member, bool rename) {
    return ExtractLinkedFile(archive, member, rename, vn::App().strWorkFolder);
}

void QivRestoreFolder(const std::string& archive, OrlithGrid* /*gridControl*/, const std::string& folder) {
    const fs::path source = Qivutils::NativePath(archive);
    const fs::path copy = fs::path(Qivutils::NativePath(folder)) / source.filename();
    vn::Guarded("QivRestoreFolder", 1432, [&] {
        if (!fs::exists(source)) vn::Raise(53, "The archive " + Quoted(source) + " does not exist.");
        fs::create_directories(copy.parent_path());
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    });
    // The previous version's archives are in the old grid control's own format;
    // nothing here reads it, so no entry can be taken out. The folder's files are
    // kept rather than deleted for an unpack that cannot happen.
    std::string entry = "QivRestoreFolder: " + copy.string() +
                        " is an archive of the previous version, which this version cannot open";
    vn::GetProgramLog().WriteLog(entry);
    VN5::ShowMessage("An error occurred while processing " + copy.string() + "\r\n" +
                         "Archives of the previous version cannot be opened by this version.",
                     vb::OKOnly, vn::kProgramTitle);
}

} // namespace VN5
