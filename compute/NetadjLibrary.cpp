#include "NetadjLibrary.h"

#include "core/Messages.h"
#include "core/ProgressSteps.h"

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace vn::compute {

namespace {

// The library reports as it goes: each report gives the window its turn when due.
void AppendProgress(const char* text, void* user) {
    if (text && user) *static_cast<std::string*>(user) += text;
    vn::KeepWindowAlive();
}

void ShowLibraryMessage(const char* text, const char* title, void*) {
    VN5::ShowMessage(text ? text : "", vb::OKOnly + vb::Exclamation,
                     title && *title ? title : vn::kProgramTitle);
}

} // namespace

NetadjLibrary& NetadjLibrary::At(const std::string& path) {
    static std::map<std::string, std::unique_ptr<NetadjLibrary>> loaded;
    auto& slot = loaded[path];
    if (!slot) slot.reset(new NetadjLibrary(path));
    return *slot;
}

NetadjLibrary::NetadjLibrary(const std::string& path) {
    std::string name = path.empty() ? "libNetadj.so" : path;
    if (!library_.Open({name})) {
        const std::string& why = library_.Error();
        error_ = "The adjustment library " + name +
                 " could not be loaded: " + (why.empty() ? "unknown reason" : why);
        return;
    }
    run_ = library_.Bind<RunFn>("vb_pktudj");
    callbacks_ = library_.Bind<CallbacksFn>("vb_pktudj_set_callbacks");
    if (!run_ || !callbacks_) {
        run_ = nullptr;
        error_ = "The adjustment library " + name + " does not export vb_pktudj";
    }
}

int NetadjLibrary::Run(const std::string& dataPath, const std::string& listingPath,
                       const std::string& coordinatePath, const std::string& workFolder, int mode,
                       std::string& progress) {
    lastSeconds_ = 0;
    if (!run_) return 255;
    // The data path goes with a NUL after it; the coordinate path is writable.
    std::string data = dataPath + '\0';
    std::vector<char> coordinates(coordinatePath.begin(), coordinatePath.end());
    coordinates.push_back('\0');
    callbacks_(AppendProgress, ShowLibraryMessage, &progress);
    auto start = std::chrono::steady_clock::now();
    int result = run_(0, data.c_str(), listingPath.c_str(), coordinates.data(), workFolder.c_str(),
                      static_cast<short>(mode), 0, 0, 0, 0, 0, 1);
    lastSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    callbacks_(nullptr, nullptr, nullptr);
    return result;
}

} // namespace vn::compute
