// qplconv: runs the converter library from the command line, binding it by name as the
// program does.
//   qplconv IN OUT CODE                       convert by raw format code
//   qplconv --choose NAME [--remember] IN OUT  convert as if NAME were picked in the
//                                             format dialog ("Do not ask me again"
//                                             ticked with --remember), post-processed
// Prints the library's messages and notes; exits 0 when the conversion succeeded
// and its output holds at least one observation. A file in another format than
// the one asked for converts to nothing (or to a job of empty values): that is
// a failure, with a note saying so. The job is written beside OUT and takes its
// name only when the conversion succeeded: a failed run leaves OUT as it was.
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "platform/loader/SharedLibrary.h"
#include "rawconv/JobObservations.h"
#include "rawconv/QPLFileIn.h"

namespace {

struct Choice {
    const char* name = nullptr;
    bool remember = false;
};

// The job is written under a name of its own beside OUT; the library's messages
// name OUT, the file the user asked for, never that name.
struct JobNames {
    std::string written, out;
};
JobNames g_jobNames;
// Whether the library left notes on the file: lines of it it named and left out.
bool g_linesNamed = false;

int PrintMessage(const char* text, const char* caption, void*) {
    std::string shown = text;
    const JobNames& names = g_jobNames;
    if (!names.written.empty())
        for (std::size_t at = shown.find(names.written); at != std::string::npos;
             at = shown.find(names.written, at + names.out.size()))
            shown.replace(at, names.written.size(), names.out);
    std::printf("%s: %s\n", caption, shown.c_str());
    g_linesNamed = g_linesNamed || shown.starts_with("Notes on <");
    return 1;
}

int PickNamed(const char* const* names, int count, int, int* doNotAsk, void* user) {
    const Choice& choice = *static_cast<const Choice*>(user);
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i)
        if (std::strcmp(names[i], choice.name) == 0) found = i;
    for (int i = 0; i < count && found < 0; ++i)
        if (strcasecmp(names[i], choice.name) == 0) found = i;
    if (found < 0) std::fprintf(stderr, "qplconv: no format named \"%s\"\n", choice.name);
    *doNotAsk = choice.remember ? 1 : 0;
    return found;
}

// The converter library beside this program, else where the build made it.
bool LoadLibrary(vn::SharedLibrary& library) {
    if (library.Open(vn::LibraryPlaces("libQPLFileIn.so", QPLFILEIN_LIBRARY_FILE))) return true;
    std::fprintf(stderr, "qplconv: cannot load the converter library: %s\n", library.Error().c_str());
    return false;
}

template <typename Function> Function Bind(const vn::SharedLibrary& library, const char* name) {
    auto function = library.Bind<Function>(name);
    if (!function) std::fprintf(stderr, "qplconv: the library has no %s\n", name);
    return function;
}

int Usage() {
    std::fprintf(stderr, "usage: qplconv IN OUT CODE\n       qplconv --choose NAME [--remember] IN OUT\n");
    return 1;
}

bool ParseCode(const char* text, int& code) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
    code = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The user's locale, as the program runs with it: the library must not depend on it.
    std::setlocale(LC_ALL, "");
    Choice choice;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--choose") == 0) {
        choice.name = argv[2];
        first = 3;
        if (argc > 3 && std::strcmp(argv[3], "--remember") == 0) {
            choice.remember = true;
            first = 4;
        }
        if (argc - first != 2) return Usage();
    } else if (argc != 4) {
        return Usage();
    }
    int code = 0;
    if (!choice.name && !ParseCode(argv[3], code)) return Usage();

    vn::SharedLibrary library;
    if (!LoadLibrary(library)) return 1;
    auto setCallbacks = Bind<decltype(&QPLFileInSetCallbacks)>(library, "QPLFileInSetCallbacks");
    auto convertByCode = Bind<decltype(&VNConvertRawFile)>(library, "VNConvertRawFile");
    auto convertChosen = Bind<decltype(&TMTestConvertRawFile)>(library, "TMTestConvertRawFile");
    if (!setCallbacks || !convertByCode || !convertChosen) return 1;

    setCallbacks(PrintMessage, PickNamed, &choice);
    const char* in = choice.name ? argv[first] : argv[1];
    const char* out = choice.name ? argv[first + 1] : argv[2];
    const std::string written = std::string(out) + ".qplconv-" + std::to_string(getpid());
    g_jobNames = {written, out};
    const int32_t result =
        choice.name ? convertChosen(in, written.c_str()) : convertByCode(in, written.c_str(), code);
    std::fflush(stdout);
    if (result == 1 && !rawconv::JobHoldsAnObservation(written))
        std::fprintf(stderr, "qplconv: %s: no observation was read from %s: %s (%s)\n", out, in,
                     g_linesNamed ? "every record of it was left out, as the notes name them"
                                  : "the file is not in the chosen format",
                     choice.name ? choice.name : argv[3]);
    else if (result == 1 && std::rename(written.c_str(), out) == 0)
        return 0;
    else if (result == 1)
        std::fprintf(stderr, "qplconv: %s: the job could not take its name: %s\n", out, std::strerror(errno));
    std::remove(written.c_str());
    return 1;
}
