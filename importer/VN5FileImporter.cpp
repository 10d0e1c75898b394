#include "VN5FileImporter.h"

#include "ImporterErrors.h"
#include "ImporterLog.h"
#include "KnownPointSightings.h"
#include "ModeConverter.h"
#include "ModeLoader.h"
#include "ModeNames.h"
#include "ReaderWarnings.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VnError.h"
#include "platform/grid/GridFile.h"
#include "rawwords/TextBytes.h"

#include <ctime>
#include <filesystem>

using namespace importer;

namespace {
constexpr const char* kLoadFailedText = "The File Importer Encountered an Error.";
constexpr const char* kConvertFailedText = "The File Importer could not write the export file.";

std::chrono::year_month_day LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::year{local.tm_year + 1900} / std::chrono::month(local.tm_mon + 1) /
           std::chrono::day(local.tm_mday);
}

// The source a data group records: a file inside the folder of the output grid
// (the project's work folder, where the import keeps its copies and the jobs it
// converted) by its place there ("RawData.$$$/Site.gsi.job"), which stays true
// wherever the project is opened next; any other file by its path as given.
std::string StoredSourceName(const std::string& source, const std::string& outputGrid) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::absolute(fs::path(outputGrid).parent_path(), ec).lexically_normal();
    const fs::path file = fs::absolute(fs::path(source), ec).lexically_normal();
    if (ec || folder.empty()) return source;
    const fs::path inside = file.lexically_relative(folder);
    if (inside.empty() || *inside.begin() == "..") return source;
    return inside.generic_string();
}
} // namespace

VN5FileImporter::VN5FileImporter(std::unique_ptr<ModeReaders> readers)
    : readers_(readers ? std::move(readers) : std::make_unique<ModeReaders>()), log_(ImporterLogPath()) {}

ImportContext VN5FileImporter::context(const std::string& source) {
    return ImportContext{grdIN_, writer_, bar_, source};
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
        outputMatchesFile_ = false; // Start may have added the header row or kind column
    } catch (...) {
        outputGridFile_.clear();
        ReportFailure("GridOutFile", "The output grid file could not be loaded.");
    }
}

namespace {

// Random bytes, or junk around one sound line, are no file of any text format:
// refused whole before the reader could take a line that looks like a record.
void RefuseUnlessText(const std::string& source, std::int32_t mode) {
    if (!ModeReadsText(mode)) return;
    if (const std::string reason = rawwords::NotTextReason(source); !reason.empty())
        throw vn::CommandRefused(ErrConvertFile, "The file " + source + " was not imported: " + reason,
                                 "LoadFile");
}

} // namespace

bool VN5FileImporter::LoadFile(std::string strSource, std::int32_t& iMode) {
    ImporterLogScope scope(log_);
    const RawGridWriter::Mark before = writer_.Remember();
    outputMatchesFile_ = false;
    refusal_.clear();
    try {
        if (outputGridFile_.empty())
            vn::Raise(FaultNoOutputGrid, "no output grid file is set to read " + strSource + " into");
        std::string label = "-1", value = StoredSourceName(strSource, outputGridFile_);
        writer_.AddDataItem(label, value);
        ImportContext ctx = context(strSource);
        if (iMode != ModeLeica1200Folder && Qivutils::GetFileLen(strSource) == 0)
            WarnAboutFile(ctx, "the file is empty; nothing was read");
        RefuseUnlessText(strSource, iMode);
        ModeRun run{ctx, *readers_, strSource, leicaFormRoutine(), leicaJobLoader()};
        const int firstRow = writer_.CurrentRow() + 1;
        RunImporterMode(run, iMode);
        SightingsOfKnownPointsAsControl(writer_.grid(), firstRow, writer_.CurrentRow());
        FinishWarnings(ctx);
        writer_.Trim();
        writer_.grid().SaveGrid(outputGridFile_);
        outputMatchesFile_ = true;
        return true;
    } catch (const vn::CommandRefused& refused) {
        // The file is not what its kind says: the user's, not the program's. A
        // plain message naming the file (and line), and nothing written.
        outputMatchesFile_ = false;
        writer_.RollBack(before);
        refusal_ = refused.description();
        std::string entry = "LoadFile: " + refused.description();
        log_.WriteLog(entry);
        VN5::ShowMessage(refused.description(), vb::OKOnly + vb::Exclamation, vn::kProgramTitle);
        return false;
    } catch (const LeicaImportStopped& stopped) {
        outputMatchesFile_ = false;
        // The converter failed (its message was shown). Jobs already loaded were
        // saved by their own loads and stay; without any, nothing changed.
        if (stopped.jobsLoaded == 0) writer_.RollBack(before);
        return stopped.jobsLoaded > 0;
    } catch (...) {
        outputMatchesFile_ = false;
        writer_.RollBack(before);
        ReportFailure("LoadFile", kLoadFailedText);
        return false;
    }
}

bool VN5FileImporter::TakeOutputGrid(vn::grid::Grid& grid) {
    if (outputGridFile_.empty()) return false;
    vn::grid::Grid taken;
    if (outputMatchesFile_) {
        taken = writer_.Take();
        vn::grid::NormalizeAsLoaded(taken);
    } else {
        // A load stopped part way (a Leica folder's converter failing after some
        // jobs) may leave rows the file does not hold: the file is what counts.
        ImporterLogScope scope(log_);
        try {
            vn::grid::LoadGridFile(taken, outputGridFile_);
        } catch (...) {
            ReportFailure("GridOutFile", "The output grid file could not be loaded.");
            return false;
        }
        writer_.Take();
    }
    outputGridFile_.clear();
    outputMatchesFile_ = false;
    grid.TakeContentsOf(std::move(taken));
    return true;
}

LeicaFormRoutine VN5FileImporter::leicaFormRoutine() {
    return [this](frmLeica& form, const std::string& selectionFile) {
        if (!leicaForm_) return;
        const std::optional<std::vector<bool>> ticks = leicaForm_(form.Surveys());
        if (!ticks) return;
        for (std::size_t row = 0; row < ticks->size() && row < form.Surveys().size(); ++row)
            form.SetTicked(row, (*ticks)[row]);
        form.btnGo_Click(selectionFile);
    };
}

LeicaJobLoader VN5FileImporter::leicaJobLoader() {
    return [this](const std::string& job) {
        std::int32_t mode = ModeGeodimeterJob;
        return LoadFile(job, mode);
    };
}

bool VN5FileImporter::ConvertFile(std::string strSource, std::string& strNewFile, std::int32_t& iMode) {
    ImporterLogScope scope(log_);
    outputMatchesFile_ = false; // the output grid may change without being saved
    if (iMode > 0) iMode = -iMode;
    try {
        ImportContext io = context(strSource);
        ExportContext ctx{io, *readers_, today_ ? today_() : LocalToday()};
        RunExportMode(ctx, iMode, strSource, strNewFile);
        return true;
    } catch (const vn::CommandRefused& refused) {
        // The user's disk refused the file: a plain message naming the file
        // and the reason; the file already there is kept.
        std::string entry = "ConvertFile: " + refused.description();
        log_.WriteLog(entry);
        VN5::ShowMessage(refused.description(), vb::OKOnly + vb::Exclamation, vn::kProgramTitle);
        return false;
    } catch (...) {
        ReportFailure("ConvertFile", kConvertFailedText);
        return false;
    }
}

void VN5FileImporter::SetClock(std::function<std::chrono::year_month_day()> today) {
    today_ = std::move(today);
}

std::int32_t VN5FileImporter::vn4AddSTNentry(std::string&, std::string& StnID, double& e, double& n,
                                             double& z, std::string) {
    ImporterLogScope scope(log_);
    outputMatchesFile_ = false; // the output grid may change without being saved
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
    outputMatchesFile_ = false; // the output grid may change without being saved
    try {
        ImportContext ctx = context();
        readers_->ReadGIOfile(ctx, h, iFunc);
    } catch (...) {
        ReportFailure("ReadGIOfile", kLoadFailedText);
    }
}

void VN5FileImporter::Read700file() {
    ImporterLogScope scope(log_);
    outputMatchesFile_ = false; // the output grid may change without being saved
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
__attribute__((visibility("default"))) const char* VN5FileImporterFileKinds() {
    static const std::string text = rawwords::FormatFileKinds(importer::RegisteredFileKinds());
    return text.c_str();
}
__attribute__((visibility("default"))) std::int32_t
VN5FileImporterLooksLike(std::int32_t mode, const char* head, std::int32_t length) {
    if (!head || length < 0) return -1;
    const std::optional<bool> looks = importer::ModeLooksLike(mode, std::string_view(head, length));
    return looks ? (*looks ? 1 : 0) : -1;
}
}
