#pragma once
// The conversion-script runner: a ".php" mode of the file-type table has the
// PHP interpreter (php-cli) turn a collector file into a Geodimeter job. The
// interpreter is started with an argument list, never through a shell: the
// conversion-tools script "php/Orlith_FileConversionTools.php" of the program
// folder, the script's full path, the input and the output. What the scripts do
// with the files is theirs.
//
// The script is looked for in "php/scripts/" of the program folder and in
// "scripts/" of the data root; the data root's copy wins when both exist.
#include <string>

namespace VN5 {

// The interpreter: "php/php" in the program folder when it is there, else
// "php" on the PATH; "" when neither is found.
std::string FindPhpInterpreter(const std::string& programFolder);

// The script's full path, "" when neither folder holds it (with bytes).
std::string FindConversionScript(const std::string& programFolder, const std::string& dataRoot,
                                 const std::string& script);

// Runs the conversion and returns when the interpreter has ended. A missing
// interpreter or script is told the user (and nothing runs); the caller goes
// on either way and finds the output missing.
void RunPHPScript(const std::string& input, const std::string& output, const std::string& script);

} // namespace VN5
