#pragma once
// The importer's modes and the readers that take them: how a reader joins LoadFile.
//
// How a reader plugs in:
//  1. Write it in its own file under readers/ as a free function over an
//     ImportContext (ctx.grdIN holds the file as its mode step prepared it; rows go
//     out through ctx.out; bad lines are warned about with WarnAtRow, ReaderWarnings.h).
//  2. In the same file write the mode step, a function taking a ModeRun&, that
//     prepares the input (LoadTextInto with the file's separator, or the open file)
//     and calls the reader; register it with the files it reads: the name the
//     options window and the open dialog show, the extensions it is the default
//     reader of ("" for none) and, where the format shows in its first bytes, a
//     rule that tells it:
//       IMPORTER_REGISTER_MODE(ModeTC315, ReadTC315Mode, "TC315", "tc3");
//       IMPORTER_REGISTER_MODE(ModeLeicaIDX, ReadLeicaIDXMode, "Leica IDX", "idx", LooksLikeIdx);
//  3. Give the mode its number in ModeLoader.h. An extension two modes declare
//     fails the registry test.
// The readers that tests stand in for are called through run.readers (ModeReaders.h).
// A mode without a registration (105, 127, any other number) reads nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ImportContext.h"
#include "ModeReaders.h"
#include "rawwords/ReaderFileKinds.h"
#include "readers/Leica1200Folder.h"

namespace importer {

// What a mode step works on: the reader's context, the readers, the source path, and
// for the Leica job folder the control's survey form and its load of each job.
struct ModeRun {
    ImportContext& ctx;
    ModeReaders& readers;
    const std::string& source;
    LeicaFormRoutine showLeicaForm = {};
    LeicaJobLoader loadJob = {};
};

using ModeStep = void (*)(ModeRun&);

// The files a mode reads, as its registration declares them.
struct ModeFiles {
    const char* name = "";                         // shown by the options window and the open dialog
    const char* extensions = "";                   // "xyz;csv": the mode is their default reader
    rawwords::SniffRule sniff = nullptr;           // tells the format by its first bytes, where it can
    bool text = true;                              // false: a binary file or a folder, not checked for text
    bool coordinateList = false;                   // comma text of one point a line (a header line allowed)
    std::array<std::string_view, 3> families = {}; // the format families it reads whole (rawwords::family)
};

// Makes a mode's step and its files known; returns true so it can set a static.
bool RegisterModeStep(std::int32_t mode, ModeStep step, ModeFiles files);
// The step registered for a mode, or nullptr.
ModeStep FindModeStep(std::int32_t mode);
// Every registered mode, in order.
std::vector<std::int32_t> RegisteredModes();
// The modes that read a format family whole, in order.
std::vector<std::int32_t> ModesReading(std::string_view family);
// The modes that read comma text of one point a line, in order.
std::vector<std::int32_t> CoordinateListModes();
// The files of every registered mode, in mode order.
std::vector<rawwords::FileKind> RegisteredFileKinds();
// Whether a file's first bytes are in the mode's format; nothing when the mode
// has no registration or no first-bytes rule.
std::optional<bool> ModeLooksLike(std::int32_t mode, std::string_view head);
// Whether the mode reads a text file (LoadFile refuses a file of random bytes
// before its reader runs); false for a mode without a registration.
bool ModeReadsText(std::int32_t mode);

} // namespace importer

#define IMPORTER_REGISTER_MODE_JOIN(a, b) a##b
#define IMPORTER_REGISTER_MODE_NAME(line) IMPORTER_REGISTER_MODE_JOIN(importerModeRegistered_, line)
// Named by __COUNTER__, not __LINE__: readers compiled in one unity batch may
// register on the same line number of their own files.
#define IMPORTER_REGISTER_MODE(mode, step, ...)                                                              \
    [[maybe_unused]] static const bool IMPORTER_REGISTER_MODE_NAME(__COUNTER__) =                            \
        ::importer::RegisterModeStep(mode, &step, ::importer::ModeFiles{__VA_ARGS__})
