// The converter's own check of the job it writes: a number value that is not
// wholly a number ("8=." from a word cut short, "7=NaN") is caught where the
// job is written, named by the line of the user's file it came from, and the
// record it stands in is left out of the job, so that the importer never meets
// it in a temporary file the user has never seen. An empty value is absent, as
// the importer reads it (a station without coordinates, a point without a
// level): it is sound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rawconv {

class ConversionNotes;
class RawInput;

class JobValueGuard {
public:
    // Without an input, the job is only checked (Spoilt); with one, each value
    // is traced to the line of `input` read last when it was written.
    JobValueGuard() = default;
    explicit JobValueGuard(const RawInput& input) : input_(&input) {}

    // Bytes of the job as written (lines end in LF or CR LF).
    void Bytes(std::string_view bytes);
    // Whether a value was spoilt, the job's last line (one without a line end) checked too.
    bool Finish();
    // Rewrites the job at path without each record that holds a spoilt value
    // (a station's with its observations), naming the user's line of each in
    // the notes; false when the job could not be rewritten (the notes say why).
    bool LeaveOutSpoilt(const std::string& path, ConversionNotes& notes);

    // Why a job line is no sound job line for the importer: "the value 8=. is
    // not a number"; "" when it is sound.
    static std::string ValueFault(std::string_view line);

private:
    struct SpoiltValue {
        std::size_t jobLine; // from 0
        std::int64_t source; // the user's line
        std::string fault;
    };
    void Line(std::string_view text);

    const RawInput* input_ = nullptr;
    std::string pending_; // the line being written
    std::size_t lines_ = 0;
    std::vector<SpoiltValue> spoilt_;
};

} // namespace rawconv
