#pragma once
// The converter library QPLFileIn and the importer control prjVN5FileImporter,
// loaded by file name at their first use, as the program binds them: first
// beside the program, then where the build put them, then by the loader's own
// search. A library that cannot be loaded is a clear error naming it.
#include <cstdint>
#include <memory>
#include <string>

#include "ReaderKinds.h"

class DVN5FileImporter;

namespace vn::exchange {

// The converter's messages and notes of one conversion, as they were shown.
struct ConversionResult {
    bool converted = false;
    std::string messages;   // one message a line
    bool cancelled = false; // the user chose Cancel at one of the messages
};

class RawConverter {
public:
    virtual ~RawConverter() = default;
    // Converts input to a Geodimeter job by raw format code (the messages go to
    // the program's message routine and into the result).
    virtual ConversionResult Convert(const std::string& input, const std::string& output,
                                     std::int32_t code) = 0;
};

struct ImporterDeleter {
    void operator()(DVN5FileImporter* control) const;
};
using ImporterControl = std::unique_ptr<DVN5FileImporter, ImporterDeleter>;

// The converter library (loaded once); throws std::runtime_error naming the
// library when it cannot be loaded or lacks its exports.
RawConverter& ConverterLibrary();
// A new importer control from the importer library (loaded once); throws as above.
ImporterControl CreateImporterControl();
// The readers both libraries declare (loaded once each). A library that cannot
// be loaded is written to the program log and declares none.
const ReaderCatalogue& LoadedReaders();

} // namespace vn::exchange
