/*
 * Splits a stored status text once, in the constructor, into a plan word and two flags, from which
 * the later questions are answered. Written and AfterReset leave the object as it is and parse the
 * text they build into a new one, so word and flags cannot drift from the text. The station table
 * stores the text of that new status.
 */
#include "StationStatus.h"

#include <algorithm>
#include <cctype>

namespace vn::compute {

namespace {

// Searches again from the start after each cut until nothing is found. part must not be empty: an
// empty one would be found for ever.
std::string Without(std::string text, std::string_view part) {
    for (std::size_t at; (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
    return text;
}

constexpr std::string_view kHeightSuffix = "(FIX-Z)";

} // namespace

StationStatus::StationStatus(std::string_view stored) : text_(stored) {
    leastSquares_ = text_.find(kLsq) != std::string::npos;
    heightMark_ = text_.find(kFixZ) != std::string::npos;
    // "RES(FIX-Z)" less "FIX-Z" leaves "RES()"; the empty brackets go too.
    word_ = Without(Without(Without(text_, kLsq), kFixZ), "()");
}

std::string StationStatus::UserChoices() {
    std::string choices;
    for (std::string_view word : {kFix, kFixEN, kFixZ, kFree})
        choices += (choices.empty() ? "" : "|") + std::string(word);
    return choices;
}

bool StationStatus::IsAssumedInAnyCase() const {
    return word_.size() == kUnk.size() &&
           std::equal(word_.begin(), word_.end(), kUnk.begin(),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

bool StationStatus::IsTraverseControl() const {
    return IsPlanFixed() || Is(kAdj) || Is(kTrv) || Is(kUnk);
}

int StationStatus::Weight() const {
    return Is(kFix) ? 100 : Is(kFixEN) ? 80 : Is(kUnk) ? 60 : Is(kTrv) ? 40 : Is(kAdj) ? 20 : 0;
}

// "FIX-Z" written over "RES" gives "RES(FIX-Z)", and "INT" written over that gives "INT(FIX-Z)".
// "FIX-EN" over "FIX-Z" builds "FIX-EN(FIX-Z)", which becomes "FIX".
StationStatus StationStatus::Written(std::string_view word) const {
    std::string next;
    if (text_ == kFix || text_ == kFixEN)
        next = word == kFix ? std::string(word) : text_;
    else if (word != kFixZ)
        next = heightMark_ ? std::string(word) + std::string(kHeightSuffix) : std::string(word);
    else if (heightMark_)
        next = text_;
    else
        next = text_.empty() ? std::string(kFixZ) : text_ + std::string(kHeightSuffix);
    // Plan and height both fixed is "FIX": the height mark adds nothing to it.
    if (next == std::string(kFixEN) + std::string(kHeightSuffix) ||
        next == std::string(kFix) + std::string(kHeightSuffix))
        next = kFix;
    return StationStatus(next);
}

// "RES(FIX-Z)" falls back to "FIX-Z", while "TRV(FIX-Z)" stays whole with keepTraverse.
StationStatus StationStatus::AfterReset(bool keepTraverse) const {
    // A word a least-squares run marked is a computed result: it goes.
    const bool kept = IsPlanFixed() || (keepTraverse && !leastSquares_ && (Is(kTrv) || Is(kAdj)));
    std::string next = kept ? word_ : std::string();
    if (heightMark_) next = next.empty() ? std::string(kFixZ) : next + std::string(kHeightSuffix);
    return StationStatus(next);
}

// The old mark is cut before the new one is added, so a second run does not double it:
// "RES(LSQ)(FIX-Z)" gives "RES(LSQ)".
std::string StationStatus::AdjustedText() const {
    return Without(Without(text_, kLsq), kHeightSuffix) + std::string(kLsq);
}

} // namespace vn::compute
