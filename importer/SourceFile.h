#pragma once
// The source file opened for a reader that reads it line by line from a Qivutils
// handle; the handle is closed when the reader is done or fails.
#include <string>

#include "ImporterErrors.h"
#include "core/QivFiles.h"
#include "core/VnError.h"

namespace importer {

class OpenSource {
public:
    explicit OpenSource(const std::string& source)
        : handle_(Qivutils::OpenFile(source, Qivutils::InputNotEmpty, true)) {
        if (handle_ < 0) vn::Raise(FaultFileNotFound, source + ": the file is empty or cannot be opened");
    }
    ~OpenSource() { Qivutils::CloseFile(handle_); }
    OpenSource(const OpenSource&) = delete;
    OpenSource& operator=(const OpenSource&) = delete;
    int handle() const { return handle_; }

private:
    int handle_;
};

} // namespace importer
