/*
 * Reads the leading options in one pass, joins whatever follows them into the project path, and
 * checks last that the options fit together.
 */
#include "ProgramOptions.h"

namespace vn::shell {

bool ParseProgramOptions(const std::vector<std::string>& arguments, ProgramOptions& options,
                         std::string& error) {
    // A reused object carries nothing over from an earlier call; after a failure it holds what was
    // read before the fault.
    options = ProgramOptions{};
    std::size_t i = 0;
    // The first other word ends the options for good: in "Job.VN5 --headless" the second word
    // becomes part of the path.
    for (; i < arguments.size() && (arguments[i].rfind("--", 0) == 0 || arguments[i] == "-h"); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            return true; // nothing after it is read: the usage is all that is asked for
        }
        if (option == "--headless") {
            options.headless = true;
            continue;
        }
        if (option == "--list-unbuilt") {
            options.listUnbuilt = true;
            continue;
        }
        if (option == "--list-keywords") {
            options.listKeywords = true;
            continue;
        }
        std::string* value = option == "--script"    ? &options.script
                             : option == "--answers" ? &options.answers
                             : option == "--picks"   ? &options.picks
                                                     : nullptr;
        if (!value) {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 >= arguments.size()) {
            error = option + " needs a file";
            return false;
        }
        *value = arguments[++i];
    }
    // A path split at its spaces is put together again: "My" and "Job.VN5" give "My Job.VN5".
    for (; i < arguments.size(); ++i) options.project += (options.project.empty() ? "" : " ") + arguments[i];
    // Checked after the loop, so --script may stand before or after --headless.
    if (options.headless && options.script.empty()) {
        error = "--headless needs --script FILE";
        return false;
    }
    return true;
}

} // namespace vn::shell
