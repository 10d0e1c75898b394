// What a converter is, what it is given, and how it joins the library.
//
// How a reader or writer plugs in:
//  1. Write it in its own file under readers/ (a raw format to a job) or writers/ (a
//     job to another format), as a function taking a ConverterContext& and returning
//     bool, named as the code table in RawFormatCodes.cpp names it ("ConvertGsi8").
//  2. In the same file, register it by that name:  RAWCONV_REGISTER(ConvertGsi8);
//     The table already maps every code (and its mode) to the name, and the dispatcher
//     finds the function by its name. Registering a name the table does not hold fails
//     the code-table test.
//  3. Add the file to RAWCONV_SOURCES in CMakeLists.txt; that line is the only other
//     edit (scripts/check-sources names a source no list holds).
//  4. Read lines with ReadRawLine and write with WriteJobLabel/WriteRawLine
//     (RawHelpers.h); format and read numbers with CNumbers.h (C locale, always).
//     The input is buffered and seekable (Peek, Tell, SeekTo, LineStart) for look-ahead.
//     Keep all state in locals. Report bad input with context.Note("reason"), which the
//     dispatcher shows after the run as "line N: reason"; never show or throw anything.
//  5. Test it in tests/readers/ or tests/writers/ (files named *Test.cpp are found by
//     name); test.RunOver (tests/RawconvFixtures.h) runs a converter over bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RawFiles.h"
#include "RawHelpers.h"

namespace rawconv {

// Notes a converter leaves about its input, shown to the user after the run.
class ConversionNotes {
public:
    void Add(std::string text) { notes_.push_back(std::move(text)); }
    const std::vector<std::string>& All() const { return notes_; }
    bool Empty() const { return notes_.empty(); }

private:
    std::vector<std::string> notes_;
};

// Everything one conversion works on: the open input, the open output (or temporary
// job), the mode of the code table's row, and the notes.
struct ConverterContext {
    RawInput& input;
    RawOutput& output;
    int mode = 0;
    ConversionNotes& notes;

    // Adds "line N: reason", N being the line ReadRawLine returned last.
    void Note(std::string_view reason) const;
    // Adds "line N: reason" for a line the reader remembered itself.
    void NoteAt(std::int64_t line, std::string_view reason) const;
    // Whether a record may be written: true when `fault` (rawwords/FieldNumber.h
    // NumberFieldsFault or ObservationFault) is empty; otherwise a note
    // "line N: <fault>; the line is left out" and false.
    bool Sound(std::string_view fault) const;
};

using ConverterFunction = bool (*)(ConverterContext&);

// Makes a converter known under its name; returns true so it can set a static.
bool RegisterConverter(std::string_view name, ConverterFunction function);
// The converter registered under a name, or nullptr.
ConverterFunction FindConverter(std::string_view name);
// Every registered name (for the code-table test).
std::vector<std::string> RegisteredConverterNames();

} // namespace rawconv

#define RAWCONV_REGISTER(function)                                                                           \
    [[maybe_unused]] static const bool rawconvRegistered_##function =                                        \
        ::rawconv::RegisterConverter(#function, &function)
