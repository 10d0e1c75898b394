#include "LoadedLibraries.h"

#include "AppGlobals.h"
#include "Messages.h"
#include "SharedLibrary.h"
#include "importer/DVN5FileImporter.h"
#include "rawconv/QPLFileIn.h"

#include <stdexcept>

namespace vn::exchange {

namespace {

SharedLibrary Open(const std::string& fileName, const std::string& built) {
    SharedLibrary library(LibraryPlaces(fileName, built));
    if (!library.IsOpen())
        throw std::runtime_error("The library " + fileName + " could not be loaded: " + library.Error());
    return library;
}

template <typename Function>
Function Bind(const SharedLibrary& library, const char* name, const std::string& fileName) {
    auto function = library.Bind<Function>(name);
    if (!function) throw std::runtime_error("The library " + fileName + " does not export " + name);
    return function;
}

class QplConverter final : public RawConverter {
public:
    QplConverter() : library_(Open("libQPLFileIn.so", VN_QPLFILEIN_LIBRARY)) {
        convert_ = Bind<ConvertFn>(library_, "VNConvertRawFile", "libQPLFileIn.so");
        setCallbacks_ = Bind<CallbacksFn>(library_, "QPLFileInSetCallbacks", "libQPLFileIn.so");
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

    SharedLibrary library_;
    ConvertFn convert_ = nullptr;
    CallbacksFn setCallbacks_ = nullptr;
};

struct ImporterLibrary {
    ImporterLibrary() : library(Open("libprjVN5FileImporter.so", VN_IMPORTER_LIBRARY)) {
        create =
            Bind<VN5FileImporterCreateFn>(library, VN5FILEIMPORTER_CREATE_NAME, "libprjVN5FileImporter.so");
        destroy =
            Bind<VN5FileImporterDestroyFn>(library, VN5FILEIMPORTER_DESTROY_NAME, "libprjVN5FileImporter.so");
    }
    SharedLibrary library;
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
