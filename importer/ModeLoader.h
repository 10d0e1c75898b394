#pragma once
// LoadFile's mode step: runs the step its reader file registered for the importer
// mode (ModeRegistry.h), which prepares the input grid from the source file as the
// mode needs it and runs the reader. A mode without a step reads nothing.
// Failures are thrown to LoadFile.
#include <cstdint>
#include <string>

#include "ImportContext.h"
#include "ModeRegistry.h"

namespace importer {

// Importer modes of LoadFile.
enum ImporterMode : std::int32_t {
    ModeGeodimeterJob = 100,
    ModeXYZ = 101,
    ModeNikon700 = 102,
    ModeUnnamedCoordinates = 103,
    ModeGenio = 104,
    ModeNothing = 105,
    ModeGPSLineData = 106,
    ModePreviousRawGrid = 107,
    ModeNikon400 = 108,
    ModeGenioFile = 109,
    ModeLandScapeAsc = 110,
    ModeOldTrimbleDC = 111,
    ModePointXYZCode = 112,
    ModeTrimbleDCJob = 113,
    ModeLeicaIDX = 114,
    ModeLeica1200Folder = 115,
    ModeLeicaGsi16 = 116,
    ModeTrimbleDC = 117,
    ModeXYZWithHeader = 118,
    ModeLeicaGsi8 = 119,
    ModeTrimbleDCCsv = 120,
    ModeSDRCoordinates = 121,
    ModeTC315 = 122,
};

// The separator line between a DC file's records and its second part.
inline constexpr const char* kDCPartSeparator = "**********";

// Empties the grid and loads the text file one line a row, cells split at the separator.
void LoadTextInto(vn::grid::Grid& grid, const std::string& source, char separator);

void RunImporterMode(ModeRun& run, std::int32_t mode);

} // namespace importer
