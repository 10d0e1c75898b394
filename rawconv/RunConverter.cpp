// The dispatcher over the raw format codes.
#include "RunConverter.h"

#include "ConversionMessages.h"
#include "JobValueGuard.h"
#include "RawConverter.h"
#include "RawFormatCodes.h"
#include "rawwords/TextBytes.h"
#include "readers/JobNormaliser.h"
#include "ui/WaitCursor.h"

namespace rawconv {

namespace {

// At most this many notes are listed in the message after a run; the rest are counted.
constexpr std::size_t kNotesShown = 20;

// Shows the notes of a run; false when the user chose Cancel, which stops the
// conversion (the caller keeps nothing of it).
bool ShowNotes(const std::string& inputPath, const ConversionNotes& notes) {
    if (notes.Empty()) return true;
    std::string text = "Notes on <" + inputPath + ">:";
    const auto& all = notes.All();
    for (std::size_t i = 0; i < all.size() && i < kNotesShown; ++i) text += "\n" + all[i];
    if (all.size() > kNotesShown) text += "\n... and " + std::to_string(all.size() - kNotesShown) + " more";
    return ShowConversionText(text) != 0;
}

// Whether the code's converter writes a job (a raw format read, or a job tool),
// not another program's format.
bool WritesJob(int code) {
    return code > 0;
}

// Runs the code's converter from input to output; false when it has none or fails.
bool RunCode(int code, RawInput& input, RawOutput& output, ConversionNotes& notes) {
    const RawFormatCode* row = FindRawFormatCode(code);
    ConverterFunction converter = row ? FindConverter(row->converter) : nullptr;
    if (!converter) {
        notes.Add("no converter for raw format code " + std::to_string(code));
        return false;
    }
    ConverterContext context{input, output, row->mode, notes};
    return converter(context);
}

// The job at jobPath, whose check found a spoilt value, written again by the
// same conversion with each line traced to the input's line, then without the
// spoilt records (named in the notes). The check of the first run costs a scan
// of each block written; the tracing, only when a value is spoilt.
bool LeaveOutSpoiltRecords(const std::string& inputPath, const std::string& jobPath, int code,
                           ConversionNotes& notes) {
    RawInput input;
    RawOutput job;
    if (!input.Open(inputPath) || !job.Create(jobPath)) {
        notes.Add("a value the conversion wrote is not a number, and the file could not be read again to "
                  "leave it out");
        return false;
    }
    JobValueGuard traced(input);
    job.GuardWith(&traced, true);
    ConversionNotes again; // the first run's notes stand
    RunCode(code, input, job, again);
    input.Close();
    if (!job.Close()) {
        notes.Add("the job could not be written again without its spoilt values: " + job.FailureReason());
        return false;
    }
    return traced.LeaveOutSpoilt(jobPath, notes);
}

bool RefuseSameFile(const std::string& inputPath, const std::string& outputPath) {
    if (!SameFile(inputPath, outputPath)) return false;
    ShowConversionMessage("Input and output are the same file <%s>", outputPath.c_str());
    return true;
}

// The share of a run with post-processing that its conversion takes; the fold of
// the job takes the rest.
constexpr double kConvertShare = 0.8;

bool ConvertDirect(RawInput& input, const std::string& outputPath, int code, ConversionNotes& notes,
                   ConversionProgress& progress) {
    RawOutput output;
    if (!output.Create(outputPath)) {
        ShowFileFailure("Output File Failed", outputPath, output.FailureReason());
        return false;
    }
    output.ReportTo(&progress);
    progress.Stage(0.0, 1.0);
    WaitCursor wait;
    JobValueGuard check;
    if (WritesJob(code)) output.GuardWith(&check);
    const bool result = RunCode(code, input, output, notes);
    input.Close();
    if (!output.Close()) {
        ShowFileFailure("Output File Failed", outputPath, output.FailureReason());
        return false;
    }
    return (!check.Finish() || LeaveOutSpoiltRecords(input.Path(), outputPath, code, notes)) && result;
}

// Folds the job at jobPath into the output.
bool FoldInto(const std::string& jobPath, const std::string& outputPath, ConversionNotes& notes,
              ConversionProgress& progress) {
    RawInput job;
    if (!job.Open(jobPath)) {
        ShowConversionMessage("Temporary File Failed <%s>", jobPath.c_str());
        return false;
    }
    RawOutput output;
    if (!output.Create(outputPath)) {
        ShowFileFailure("Output File Failed", outputPath, output.FailureReason());
        return false;
    }
    job.ReportTo(&progress);
    output.ReportTo(&progress);
    progress.Stage(kConvertShare, 1.0);
    ConverterContext context{job, output, 0, notes};
    const bool result = FoldJobCodes(context);
    if (!output.Close()) {
        ShowFileFailure("Output File Failed", outputPath, output.FailureReason());
        return false;
    }
    return result;
}

bool ConvertAndFold(RawInput& input, const std::string& outputPath, int code, ConversionNotes& notes,
                    ConversionProgress& progress) {
    if (code == 0) { // the input already is a job
        WaitCursor wait;
        input.Close();
        return FoldInto(input.Path(), outputPath, notes, progress);
    }
    // The temporary job sits beside the output under a name of its own, so it can never
    // be the output or the input.
    RawOutput job;
    if (!job.CreateUnique(outputPath, ".tmp")) {
        ShowFileFailure("Temp File Failed", outputPath + ".tmp", job.FailureReason());
        return false;
    }
    job.ReportTo(&progress);
    progress.Stage(0.0, kConvertShare);
    WaitCursor wait;
    JobValueGuard check;
    job.GuardWith(&check);
    bool converted = RunCode(code, input, job, notes);
    input.Close();
    const bool written = job.Close();
    bool folded = false;
    if (!written)
        ShowFileFailure("Temp File Failed", job.Path(), job.FailureReason());
    else {
        if (check.Finish())
            converted = LeaveOutSpoiltRecords(input.Path(), job.Path(), code, notes) && converted;
        folded = FoldInto(job.Path(), outputPath, notes, progress);
    }
    RemoveFile(job.Path());
    return converted && folded;
}

} // namespace

bool RunConverter(const std::string& inputPath, const std::string& outputPath, int code, bool postProcess,
                  ConversionProgress* progress, bool* notesLeft) {
    RawInput input;
    if (!input.Open(inputPath)) {
        ShowConversionMessage("Import File Failed <%s>", inputPath.c_str());
        return false;
    }
    if (RefuseSameFile(inputPath, outputPath)) return false;
    // Every raw format the codes from 1 on read is text of short lines: random
    // bytes, junk around one sound line, or a line of 1 MB are refused before a
    // reader could take a line of them or pass over one without a word. The job
    // tools' and writers' input is a job, text too (but for the binary TML
    // decoder's): random bytes are no job.
    const RawFormatCode* row = FindRawFormatCode(code);
    const std::string reason = code > 0 ? rawwords::TextOfShortLinesFault(inputPath)
                               : row == nullptr || !row->readsBinary ? rawwords::NotTextReason(inputPath)
                                                                     : std::string();
    if (!reason.empty()) {
        ShowConversionMessage("The file <%s> was not converted: %s", inputPath.c_str(), reason.c_str());
        return false;
    }
    ConversionProgress silent;
    ConversionProgress& told = progress ? *progress : silent;
    input.ReportTo(&told);
    ConversionNotes notes;
    const bool result = postProcess ? ConvertAndFold(input, outputPath, code, notes, told)
                                    : ConvertDirect(input, outputPath, code, notes, told);
    if (notesLeft) *notesLeft = !notes.Empty();
    const bool goOn = ShowNotes(inputPath, notes);
    return result && goOn;
}

} // namespace rawconv
