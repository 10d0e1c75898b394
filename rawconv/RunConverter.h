// The dispatcher: opens the files, runs the converter of a raw format code, closes
// the files, and with post-processing folds the job's codes (FoldJobCodes).
#pragma once

#include "RawFiles.h"

#include <string>

namespace rawconv {

// Returns true when the conversion succeeded; false when a file failed (after one
// message naming it), the code has no converter, or the converter returned false.
// With post-processing, code 0 folds the input job itself. The converter's notes are
// shown after the run; Cancel there makes the run fail. progress (optional) hears
// how far the run is at each block of its files read or written; notesLeft
// (optional) is set when the run left notes (lines of the input named).
bool RunConverter(const std::string& inputPath, const std::string& outputPath, int code, bool postProcess,
                  ConversionProgress* progress = nullptr, bool* notesLeft = nullptr);

} // namespace rawconv
