#pragma once
// The Geodimeter job reader: lines of "label=value" pairs into the output raw grid.
//
// A line may hold several pairs ("5=101 4=KERB"). Only the last pair's label is
// read as a number (05 gives 5, 2.0 gives 2, text gives 0, free text); a pair
// followed by another ends at the last blank before the next "=", or, without a
// blank, one character before it ("5=1014=KERB" is 5=101 and 4=KERB). A leading
// ">" is dropped; lines under three characters, lines without "=" and pairs
// with an empty value give nothing. Label 21 is read as 7.
#include <string>
#include <string_view>
#include <vector>

#include "importer/ImportContext.h"

namespace importer {

struct JobPair {
    std::string label;
    std::string value; // trimmed, never empty
    bool operator==(const JobPair&) const = default;
};

// Hands each pair of one job line, in order, to take(JobPair&).
template <class Take> void ForEachJobPair(std::string_view line, Take&& take);

// The pairs of one job line, in order.
std::vector<JobPair> JobLinePairs(std::string_view line);

// Reads the job in ctx.grdIN (one line a row, split at tabs: the cells are joined
// again, as a value runs to the end of its line) through ctx.out, moving the
// progress bar. A value that cannot be written adds a warning naming its line.
void Job2VN5(ImportContext& ctx);
// The same over a job file read line by line, never held whole: a job of
// millions of lines costs no grid of them. ctx.grdIN is left empty.
void ReadJobFile(ImportContext& ctx, const std::string& path);
// The import's check of a job file, whole, before anything is read into the
// grid: a line that is no job line (binary bytes, no "=", a label that is no
// number) throws vn::CommandRefused naming the file and the line. A bar, when
// given, lets the host's window take its turn during the pass.
void CheckJobFile(const std::string& path, const ProgressBar* bar = nullptr);
// A coordinate record without a code and without observations whose point is a
// station of the job (a set-up's or a backsight's point) gives that station's
// known coordinates: its row, among the rows first to last of the output grid,
// becomes a station-information row ("STNINFO"), as label 102 starts one. As a
// shot it would be placed, and levelled, by the computations from the
// observations to the station.
void MarkStationCoordinates(vn::grid::Grid& out, int first, int last);

namespace detail {
// One pair from the front of rest; rest keeps what follows it (empty after the last).
// False when rest holds no "=".
bool TakeJobPair(std::string& rest, JobPair& pair);
} // namespace detail

template <class Take> void ForEachJobPair(std::string_view line, Take&& take) {
    if (line.size() < 3) return;
    if (line.front() == '>') line.remove_prefix(1);
    std::string rest(line);
    JobPair pair;
    while (detail::TakeJobPair(rest, pair)) {
        if (pair.value.empty()) continue;
        if (pair.label == "21") pair.label = "7";
        take(pair);
    }
}

} // namespace importer
