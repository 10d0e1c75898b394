#pragma once
// The network adjustment library, bound by name at its first call as the
// computations window binds it. Its progress lines go to a text the window may
// show (the hidden progress box), its message boxes to the message routine.
#include "platform/loader/SharedLibrary.h"

#include <string>

namespace vn::compute {

class NetadjLibrary {
public:
    // The library loaded from path ("libNetadj.so" found the usual way when
    // empty); kept loaded until the program ends.
    static NetadjLibrary& At(const std::string& path = {});

    bool Loaded() const { return run_ != nullptr; }
    const std::string& Error() const { return error_; }

    // Runs an adjustment (mode 1 levels, 2 plan): the library's result, 0 when
    // the listing was written; 255 without the library. Progress is appended to
    // progress.
    int Run(const std::string& dataPath, const std::string& listingPath, const std::string& coordinatePath,
            const std::string& workFolder, int mode, std::string& progress);
    // Seconds spent inside the library by the last run.
    double LastRunSeconds() const { return lastSeconds_; }

private:
    explicit NetadjLibrary(const std::string& path);
    using RunFn = short (*)(int, const char*, const char*, char*, const char*, short, int, int, short, short,
                            short, short);
    using CallbacksFn = void (*)(void (*)(const char*, void*), void (*)(const char*, const char*, void*),
                                 void*);
    SharedLibrary library_;
    RunFn run_ = nullptr;
    CallbacksFn callbacks_ = nullptr;
    std::string error_;
    double lastSeconds_ = 0;
};

} // namespace vn::compute
