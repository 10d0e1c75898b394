// The dispatcher: opens the files, runs the converter of a raw format code, closes
// the files, and with post-processing folds the job's codes (FoldJobCodes).
#pragma once

#include <string>

namespace rawconv {

// Returns true when the conversion succeeded; false when a file failed (after one
// message naming it), the code has no converter, or the converter returned false.
// With post-processing, code 0 folds the input job itself. The converter's notes are
// shown after the run.
bool RunConverter(const std::string& inputPath, const std::string& outputPath, int code, bool postProcess);

} // namespace rawconv
