#pragma once
// ConvertFile's mode step: loads the source grid file into the input grid and
// writes the target in the export mode's format. The modes are negative (the
// caller negates a positive one first); -104 and unknown modes write an empty
// target. -105 reads the source as tab text and writes the Dwy line file beside
// it (the target is not used). -108 prepares a raw grid file for a conversion
// script: the grid whole, header row of column keys and kind column included, as
// tab-separated text (in place when source and target are one file).
// Failures are thrown to ConvertFile; a target is never left half-written.
#include <chrono>
#include <cstdint>
#include <string>

#include "ImportContext.h"
#include "ModeReaders.h"

namespace importer {

enum ExportMode : std::int32_t {
    ExportAre = -100,
    ExportCommaText = -101,
    ExportUpload400 = -102,
    ExportXYZText = -103,
    ExportNothing = -104,
    ExportDwyLines = -105,
    ExportSRT = -106,
    ExportRecords = -107,
    ExportRawGridForScript = -108,
};

// What one conversion works on: the input grid and progress bar (through ctx), the
// readers (the Dwy line writer is one) and today's date for the files that carry it.
struct ExportContext {
    ImportContext& io;
    ModeReaders& readers;
    std::chrono::year_month_day today;
};

void RunExportMode(ExportContext& ctx, std::int32_t mode, const std::string& source,
                   const std::string& target);

} // namespace importer
