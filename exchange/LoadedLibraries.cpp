/*
 * Loads the converter and importer libraries, binds their exports and wraps them in objects the
 * rest of the program can call. Function-local statics load them at first use and keep them for
 * the life of the process, because the bound function pointers are valid only while their library
 * stays loaded. Conversion and control creation throw when a library or an export is missing. The
 * catalogue of readers instead logs the failure and carries on with what the other library
 * declares.
 */
#include "LoadedLibraries.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/ProgressSteps.h"
#include "importer/DVN5FileImporter.h"
#include "platform/loader/SharedLibrary.h"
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

// A missing export is reported here, by name, rather than by calling through a null pointer later.
template <typename Function>
Function Bind(const SharedLibrary& library, const char* name, const std::string& fileName) {
    auto function = library.Bind<Function>(name);
    if (!function) throw std::runtime_error("The library " + fileName + " does not export " + name);
    return function;
}

class QplConverter final : public RawConverter {
public:
    QplConverter() : library_(Open("libQPLFileIn.so", VN_QPLFILEIN_LIBRARY)) {
        convert_ = Bind<ConvertFn>(library_, "VNConvertRawFileWithProgress", "libQPLFileIn.so");
        setCallbacks_ = Bind<CallbacksFn>(library_, "QPLFileInSetCallbacks", "libQPLFileIn.so");
    }

    // Message fills result while the conversion runs, so the messages and the cancelled flag are
    // complete by the time convert_ returns. Only the return value 1 counts as converted.
    ConversionResult Convert(const std::string& input, const std::string& output,
                             std::int32_t code) override {
        ConversionResult result;
        setCallbacks_(&QplConverter::Message, nullptr, &result);
        result.converted =
            convert_(input.c_str(), output.c_str(), code, &QplConverter::Progress, nullptr) == 1;
        // The library holds the address of the local result, so the callbacks are cleared before
        // that object goes out of scope.
        setCallbacks_(nullptr, nullptr, nullptr);
        return result;
    }

private:
    using ConvertFn = std::int32_t (*)(const char*, const char*, std::int32_t, QplProgressCallback, void*);
    using CallbacksFn = void (*)(QplMessageCallback, QplChooserCallback, void*);

    // The conversion runs on the window's thread: each block of its files read or
    // written gives the window its turn (paced by the progress port).
    static void Progress(double, void*) { vn::KeepWindowAlive(); }

    // The converter's messages reach the user through the program's routine
    // and are kept for the import's log.
    static int Message(const char* text, const char* caption, void* user) {
        // This is the pointer that Convert registered with the callbacks, so it must point to a
        // ConversionResult.
        auto& result = *static_cast<ConversionResult*>(user);
        const std::string line = text ? text : "";
        result.messages += line + "\n";
        const int answer =
            VN5::ShowMessage(line, vb::OKCancel, caption && *caption ? caption : vn::kProgramTitle);
        // The flag is never reset, so a Cancel at one message stays recorded even if a later
        // message is answered with OK. The return value, 0 for Cancel and 1 otherwise, tells the
        // converter of each answer.
        if (answer == vb::Cancel) result.cancelled = true;
        return answer == vb::Cancel ? 0 : 1;
    }

    SharedLibrary library_;
    ConvertFn convert_ = nullptr;
    CallbacksFn setCallbacks_ = nullptr;
};

// Holds the create and destroy exports of the same library, so that a control is destroyed by the
// code that made it.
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

// The declarations of one library's readers, read through its two exports.
struct DeclaringLibrary {
    using KindsFn = const char* (*)();
    using LooksLikeFn = std::int32_t (*)(std::int32_t, const char*, std::int32_t);

    DeclaringLibrary(const std::string& fileName, const std::string& built, const char* kindsName,
                     const char* looksLikeName) {
        try {
            library = Open(fileName, built);
            looksLike = Bind<LooksLikeFn>(library, looksLikeName, fileName);
            // The kinds are filled in last, after both other steps have succeeded, so a failure at
            // any step leaves them empty.
            kinds = rawwords::ParseFileKinds(Bind<KindsFn>(library, kindsName, fileName)());
        } catch (const std::exception& e) {
            INIutils::WriteLog(std::string_view(std::string("Readers' files: ") + e.what()));
            // looksLike may already be bound when the kinds export fails; resetting it makes a
            // half-usable library count as absent.
            looksLike = nullptr;
        }
    }
    SharedLibrary library;
    std::vector<FileKind> kinds;
    LooksLikeFn looksLike = nullptr;
};

class LibraryReaders final : public ReaderCatalogue {
public:
    LibraryReaders()
        : importer_("libprjVN5FileImporter.so", VN_IMPORTER_LIBRARY, VN5FILEIMPORTER_FILEKINDS_NAME,
                    VN5FILEIMPORTER_LOOKSLIKE_NAME),
          converter_("libQPLFileIn.so", VN_QPLFILEIN_LIBRARY, "QPLFileInFileKinds", "QPLFileInLooksLike") {
        kinds_ = importer_.kinds;
        kinds_.insert(kinds_.end(), converter_.kinds.begin(), converter_.kinds.end());
    }

    const std::vector<FileKind>& Kinds() const override { return kinds_; }

    // Mode 110 asks the importer and mode 7 the converter. No value means that the question could
    // not be answered, because the library is absent or its answer was negative; false is a real
    // "no".
    std::optional<bool> LooksLike(int mode, std::string_view head) const override {
        // Importer modes are 100 and up, converter codes below.
        const DeclaringLibrary& owner = mode >= 100 ? importer_ : converter_;
        if (!owner.looksLike) return std::nullopt;
        // The length goes along because a string_view need not end in a zero byte.
        const std::int32_t answer =
            owner.looksLike(mode, head.data(), static_cast<std::int32_t>(head.size()));
        if (answer < 0) return std::nullopt;
        return answer == 1;
    }

private:
    DeclaringLibrary importer_, converter_;
    std::vector<FileKind> kinds_;
};

} // namespace

// The constructor catches load failures, so a library that failed here is not tried again in this
// process.
const ReaderCatalogue& LoadedReaders() {
    static const LibraryReaders readers;
    return readers;
}

void ImporterDeleter::operator()(DVN5FileImporter* control) const {
    if (control) Importer().destroy(control);
}

// If the constructor throws, the static stays uninitialised and the next call tries the load
// again.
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
