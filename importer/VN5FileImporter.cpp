#include "VN5FileImporter.h"

#include "GridFile.h"
#include "ImporterErrors.h"
#include "ImporterLog.h"
#include "Messages.h"
#include "ModeLoader.h"
#include "ModeNames.h"
#include "VnError.h"

using namespace importer;

namespace {
constexpr const char* kLoadFailedText = "The File Importer Encountered an Error.";
} // namespace

VN5FileImporter::VN5FileImporter(std::unique_ptr<ModeReaders> readers)
    : readers_(readers ? std::move(readers) : std::make_unique<ModeReaders>()), log_(ImporterLogPath()) {}

ImportContext VN5FileImporter::context() {
    return ImportContext{grdIN_, writer_, bar_};
}

void VN5FileImporter::SetProgressCallback(std::function<void(float)> callback) {
    bar_.SetCallback(std::move(callback));
}

void VN5FileImporter::SetMessageRoutine(vn::MessageRoutine* routine) {
    vn::SetMessageRoutine(routine);
}

std::string VN5FileImporter::ImportTypes() const {
    return ImportTypesList();
}

std::string VN5FileImporter::ExportTypes() const {
    return ExportTypesList();
}

// A grid file that cannot be loaded leaves no output grid file set, so no later
// LoadFile can save over a file that is no grid file.
void VN5FileImporter::SetGridOutFile(const std::string& path) {
    ImporterLogScope scope(log_);
    try {
        vn::grid::Grid loaded;
        vn::grid::LoadGridFile(loaded, path);
        writer_.Start(std::move(loaded));
        outputGridFile_ = path;
    } catch (...) {
        outputGridFile_.clear();
        ReportFailure("GridOutFile", "The output grid file could not be loaded.");
    }
}

bool VN5FileImporter::LoadFile(std::string strSource, std::int32_t& iMode) {
    ImporterLogScope scope(log_);
    const RawGridWriter::Mark before = writer_.Remember();
    try {
        if (outputGridFile_.empty())
            vn::Raise(FaultNoOutputGrid, "no output grid file is set to read " + strSource + " into");
        std::string label = "-1", value = strSource;
        writer_.AddDataItem(label, value);
        ImportContext ctx = context();
        RunImporterMode(ctx, *readers_, iMode, strSource);
        writer_.Trim();
        writer_.grid().SaveGrid(outputGridFile_);
        return true;
    } catch (...) {
        writer_.RollBack(before);
        ReportFailure("LoadFile", kLoadFailedText);
        return false;
    }
}

// The export writers are not part of this build yet: a call is reported as a
// failure naming the target, never passed over in silence.
bool VN5FileImporter::ConvertFile(std::string strSource, std::string& strNewFile, std::int32_t& iMode) {
    ImporterLogScope scope(log_);
    try {
        vn::Raise(ErrConvertFile, "export mode " + std::to_string(iMode) + " cannot write " + strNewFile + " from " +
                                      strSource + " yet");
    } catch (...) {
        ReportFailure("ConvertFile", kLoadFailedText);
    }
    return false;
}

std::int32_t VN5FileImporter::vn4AddSTNentry(std::string&, std::string& StnID, double& e, double& n, double& z,
                                             std::string) {
    ImporterLogScope scope(log_);
    try {
        writer_.vn4AddSTNentry(StnID, e, n, z);
        return 0;
    } catch (...) {
        ReportFailure("vn4AddSTNentry", kLoadFailedText);
        return ErrVn4AddSTNentry;
    }
}

void VN5FileImporter::ReadGIOfile(std::int16_t& h, std::int16_t& iFunc) {
    ImporterLogScope scope(log_);
    try {
        ImportContext ctx = context();
        readers_->ReadGIOfile(ctx, h, iFunc);
    } catch (...) {
        ReportFailure("ReadGIOfile", kLoadFailedText);
    }
}

void VN5FileImporter::Read700file() {
    ImporterLogScope scope(log_);
    try {
        ImportContext ctx = context();
        readers_->Read700file(ctx);
    } catch (...) {
        ReportFailure("Read700file", kLoadFailedText);
    }
}

extern "C" {
__attribute__((visibility("default"))) DVN5FileImporter* VN5FileImporterCreateControl() {
    try {
        return new VN5FileImporter();
    } catch (...) {
        return nullptr;
    }
}
__attribute__((visibility("default"))) void VN5FileImporterDestroyControl(DVN5FileImporter* control) {
    delete control;
}
}
