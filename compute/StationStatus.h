#pragma once
// A station's status as the station table stores it in its "Status" column: a
// word ("FIX", "FIX-EN", "UNK", "FLY", ...) with its suffixes. "(FIX-Z)" behind
// a plan word says the height is fixed as well ("FIX-Z" alone: the height only,
// no plan position); "(LSQ)" says a least-squares run adjusted the station.
// The stored text is kept as it is; the questions the computation asks of a
// status (fixed? placed? assumed?) are answered here, suffixes understood, so
// that no caller compares the text itself.
#include <string>
#include <string_view>

namespace vn::compute {

class StationStatus {
public:
    // The words of the status column.
    static constexpr std::string_view kFix = "FIX";      // easting, northing and elevation fixed
    static constexpr std::string_view kFixEN = "FIX-EN"; // easting and northing fixed
    static constexpr std::string_view kFixZ = "FIX-Z";   // elevation fixed (alone or as a suffix)
    static constexpr std::string_view kUnk = "UNK";      // position assumed
    static constexpr std::string_view kFly = "FLY";      // polar from a placed station
    static constexpr std::string_view kRes = "RES";      // resected
    static constexpr std::string_view kInt = "INT";      // intersected
    static constexpr std::string_view kTrv = "TRV";      // along a traverse, not adjusted
    static constexpr std::string_view kAdj = "ADJ";      // along a traverse, adjusted
    static constexpr std::string_view kTemp = "Temp";    // a temporary level point
    static constexpr std::string_view kFree = "Free";    // released by the user: the reset clears it
    static constexpr std::string_view kLsq = "(LSQ)";    // adjusted by least squares
    // The words the status cell offers the user, as its drop-down list holds
    // them: "FIX|FIX-EN|FIX-Z|Free".
    static std::string UserChoices();

    StationStatus() = default;
    explicit StationStatus(std::string_view stored);

    // The stored text, suffixes included.
    const std::string& Text() const { return text_; }
    // The plan word without its suffixes: "" for a station not yet solved or
    // with a fixed height only.
    const std::string& Word() const { return word_; }
    bool Is(std::string_view word) const { return word_ == word; }
    bool IsEmpty() const { return word_.empty() && !heightMark_; }

    // Fixed in plan by the user's control ("FIX" or "FIX-EN").
    bool IsPlanFixed() const { return Is(kFix) || Is(kFixEN); }
    // Fixed in height ("FIX", or "FIX-Z" alone or as a suffix).
    bool IsHeightFixed() const { return Is(kFix) || heightMark_; }
    bool HasHeightMark() const { return heightMark_; }
    // Has a plan position the computation may build on.
    bool IsPlaced() const { return !word_.empty(); }
    // Placed at assumed coordinates (the start conditions or a guessed distance).
    bool IsAssumed() const { return Is(kUnk); }
    // The same, the word read in any letter case: how the assumed start counts
    // the assumed stations it spaces a new one from.
    bool IsAssumedInAnyCase() const;
    // A temporary level point, which a reset removes ("Temp" exactly).
    bool IsTemporary() const { return text_ == kTemp; }
    bool AdjustedByLeastSquares() const { return leastSquares_; }
    // A word a traverse may end on, and a reference a fixed bearing may be
    // taken through: control, adjusted, or the assumed start.
    bool IsTraverseControl() const;
    // How much a traverse search prefers to start from the station: fixed
    // control most, then the assumed start, then traverse results.
    int Weight() const;

    // The status after the word is written over it: a fixed plan word is only
    // replaced by "FIX"; "FIX-Z" is added as a suffix behind another word and
    // kept behind a new one; plan and height both fixed read "FIX".
    StationStatus Written(std::string_view word) const;
    // The status a reset leaves: the fixed words (with keepTraverse also "TRV"
    // and "ADJ") kept, every other word cleared, the height mark kept.
    StationStatus AfterReset(bool keepTraverse) const;
    // The word marked as adjusted by least squares, the height mark dropped
    // (the writer puts it back behind).
    std::string AdjustedText() const;

private:
    std::string text_;
    std::string word_;
    bool heightMark_ = false;
    bool leastSquares_ = false;
};

} // namespace vn::compute
