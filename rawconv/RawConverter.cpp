// The registry of converters by name.
#include "RawConverter.h"

#include <map>

namespace rawconv {

namespace {

// Filled by the static registrations of the converter files before main runs.
std::map<std::string, ConverterFunction, std::less<>>& Registry() {
    // Built on the first call, so a registration running during static initialisation finds the
    // map ready whatever order the files are initialised in.
    static std::map<std::string, ConverterFunction, std::less<>> registry;
    return registry;
}

} // namespace

void ConverterContext::Note(std::string_view reason) const {
    // The number is that of the line read last, so a reader that has looked ahead should use
    // NoteAt with the number it kept.
    NoteAt(input.LineNumber(), reason);
}

void ConverterContext::NoteAt(std::int64_t line, std::string_view reason) const {
    notes.Add("line " + std::to_string(line) + ": " + std::string(reason));
}

bool ConverterContext::Sound(std::string_view fault) const {
    if (fault.empty()) return true;
    Note(std::string(fault) + "; the line is left out");
    return false;
}

bool RegisterConverter(std::string_view name, ConverterFunction function) {
    // A second registration under the same name replaces the first.
    Registry()[std::string(name)] = function;
    return true;
}

ConverterFunction FindConverter(std::string_view name) {
    // The map's transparent comparison looks the view up without building a string.
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<std::string> RegisteredConverterNames() {
    std::vector<std::string> names;
    for (const auto& [name, function] : Registry()) names.push_back(name);
    return names;
}

} // namespace rawconv
