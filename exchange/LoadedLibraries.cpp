#include "LoadedLibraries.h"

#include "AppGlobals.h"
#include "Messages.h"
#include "importer/DVN5FileImporter.h"
#include "rawconv/QPLFileIn.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace vn::exchange {

namespace {

std::string ProgramFolder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    return std::filesystem::path(std::string(path, static_cast<std::size_t>(n))).parent_path().string();
}

void* Open(const std::string& fileName, const std::string& built) {
    std::vector<std::string> candidates{ProgramFolder() + "/" + fileName, built, fileName};
    std::string why;
    for (const std::string& candidate : candidates) {
        if (void* library = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
        if (const char* error = ::dlerror()) why = error;
    }
    throw std::runtime_error("The library " + fileName + " could not be loaded: " + why);
}

template <typename Function> Function Bind(void* library, const char* name, const std::string& fileName) {
    auto function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function) throw std::runtime_error("The library " + fileName + " does not export " + name);
    return function;
}

class QplConverter final : public RawConverter {
public:
    QplConverter() {
        void* library = Open("libQPLFileIn.so", VN_QPLFILEIN_LIBRARY);
        convert_ = Bind<ConvertFn>(library, "VNConvertRawFile", "libQPLFileIn.so");
        setCallbacks_ = Bind<CallbacksFn>(library, "QPLFileInSetCallbacks", "libQPLFileIn.so");
    }

    ConversionResult Convert(const std::string& input, const std::string& output,
                             std::int32_t code) override {
        ConversionResult result;
        setCallbacks_(&QplConverter::Message, nullptr, &result);
        result.converted = convert_(input.c_str(), output.c_str(), code) == 1;
        setCallbacks_(nullptr, nullptr, nullptr);
        return result;
    }

private:
    using ConvertFn = std::int32_t (*)(const char*, const char*, std::int32_t);
    using CallbacksFn = void (*)(QplMessageCallback, QplChooserCallback, void*);

    // The converter's messages reach the user through the program's routine
    // and are kept for the import's log.
    static int Message(const char* text, const char* caption, void* user) {
        auto& result = *static_cast<ConversionResult*>(user);
        const std::string line = text ? text : "";
        result.messages += line + "\n";
        const int answer =
            VN5::ShowMessage(line, vb::OKCancel, caption && *caption ? caption : vn::kProgramTitle);
        return answer == vb::Cancel ? 0 : 1;
    }

    ConvertFn convert_ = nullptr;
    CallbacksFn setCallbacks_ = nullptr;
};

struct ImporterLibrary {
    ImporterLibrary() {
        void* library = Open("libprjVN5FileImporter.so", VN_IMPORTER_LIBRARY);
        create =
            Bind<VN5FileImporterCreateFn>(library, VN5FILEIMPORTER_CREATE_NAME, "libprjVN5FileImporter.so");
        destroy =
            Bind<VN5FileImporterDestroyFn>(library, VN5FILEIMPORTER_DESTROY_NAME, "libprjVN5FileImporter.so");
    }
    VN5FileImporterCreateFn create = nullptr;
    VN5FileImporterDestroyFn destroy = nullptr;
};

ImporterLibrary& Importer() {
    static ImporterLibrary library;
    return library;
}

} // namespace

void ImporterDeleter::operator()(DVN5FileImporter* control) const {
    if (control) Importer().destroy(control);
}

RawConverter& ConverterLibrary() {
    static QplConverter converter;
    return converter;
}

ImporterControl CreateImporterControl() {
    ImporterControl control(Importer().create());
    if (!control) throw std::runtime_error("The importer control could not be created");
    return control;
}

} // namespace vn::exchange
