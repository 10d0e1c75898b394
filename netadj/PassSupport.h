// Small helpers shared by the passes over the data file.
#pragma once

#include "LsqDataFile.h"
#include "NetworkAdjustment.h"

namespace Netadj {

// The set number of a "SATS" record (its fifth character), 0 when none.
inline int SetNumberOf(const LsqDataFile& file) {
    const std::string& t = file.Text();
    return t.size() > 4 && t[4] >= '0' && t[4] <= '9' ? t[4] - '0' : 0;
}

// Records a failure at the current record of the file.
inline Failure FailAt(FailureDetail& detail, Failure failure, const LsqDataFile& file) {
    detail.failure = failure;
    detail.line = file.LineNumber();
    detail.what = file.Text();
    return failure;
}

} // namespace Netadj
