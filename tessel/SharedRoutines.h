#pragma once
// Small routines every part of the control shares: messages, progress, failure
// codes, comma-separated fields and bearings.
#include <string>
#include <string_view>

#include "FailureCodes.h"

namespace TESSELLib {

struct ModelState;

inline constexpr int kAnswerGoOn = 13; // message answered Yes, or not shown
inline constexpr int kAnswerStop = 27; // answered No: the caller stops with success

// Texts beginning with '#' or "Err" are always shown as Yes/No boxes; any other is a
// debug message, shown only in debug mode. Returns kAnswerStop when answered No.
int ShowMessage(ModelState& m, const std::string& text);

// In debug mode shown with ShowMessage, otherwise fired as the Progress event.
int FireProgress(ModelState& m, const std::string& text);

// Shows "Err : <code>" (always) and closes the model files.
void FailWithCode(ModelState& m, FailureCode code);

// The n-th (0-based) comma-separated field; empty when there are fewer than n commas.
std::string_view CsvField(int n, std::string_view text);
// Everything after the n-th comma; empty when there are fewer.
std::string_view CsvRest(int n, std::string_view text);
// CsvField read as a number: leading blanks skipped, 0 when it starts with no number.
double CsvNumber(int n, std::string_view text);

struct PlanPoint {
    double x;
    double y;
};

// Whole-circle bearing from a to b in radians, clockwise from +y, with the
// control's shortened constants for pi (kLegacyPi, TesselConstants.h).
double Bearing(PlanPoint a, PlanPoint b);

} // namespace TESSELLib
