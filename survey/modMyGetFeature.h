#pragma once
// The field-code parser: reads one field code against the feature library and
// fills a FeatureDefinition with the feature it names merged with the library's
// settings for the feature, its field code and every global code on the line,
// the string number read by the library's numbering style, the dimensions and
// further words of the line, and warnings about attributes that do not fit.
//
// The grammar: the first word names a feature (the longest field code or feature
// name at its start, case ignored) followed by a string number as the numbering
// style reads it, and, with "Spaces between Global Codes" off, global codes
// joined to its end; "K#12" is a string identifier; the following words are
// global codes, up to three dimensions and user words; a code of generation
// method 19 takes the rest of the line as text.
//
// The numbering style (global cell 3, "2" when empty) and the global-spaces
// option (global cell 9, "1" on) are read from the table at every call; the
// parser keeps no other state than the table initGetFeature bound. Look-ups go
// through the table's hash index and skip texts longer than its longest code,
// so a code costs time in proportion to its length, not to the library's size.
//
// Failures follow the error convention: a step logs its name and raises its own
// number (830 to 838), and MyGetFeature logs again and raises 839.
#include <string>
#include <string_view>

#include "FeatureDefinition.h"
#include "LibraryTable.h"

namespace modMyGetFeature {

// Numbering styles (global cell 3).
enum NumberingStyle : int {
    NoStringNumbers = 0,
    FullStringNumberSuffix = 1,
    Combined = 2,
    AlphaStringNumbers = 3,
};

// Warnings, each appended to FeatureDefinition::Warnings.
inline constexpr const char* kWarnNoStringNumber = ",String has no String Number";
inline constexpr const char* kWarnStringEnd = ",String End Attribute Detected";
inline constexpr const char* kWarnPointBreakline = ",Point Feature has Breakline Attribute";
inline constexpr const char* kWarnPointCurve = ",Point Feature has Curve Attribute";
inline constexpr const char* kWarnPointStringEnd = ",Point Feature has String End Attribute";

// Binds the library table the parser reads (the spare table is not used).
void initGetFeature(const LibraryTable& table, const vn::grid::Grid* spare = nullptr);

// Parses a code into the record against the bound table: true when the first
// word names a library feature (or is global codes only). The code comes back
// trimmed of blanks, and empty when the code's method is 19. Fields the code does
// not touch keep their values; an empty or blank code changes nothing.
bool MyGetFeature(std::string& code, FeatureDefinition& record);
// The same against a given table.
bool MyGetFeature(const LibraryTable& table, std::string& code, FeatureDefinition& record);

// As VN5::ResetFeature, but InitialAttributes also keeps its value.
void ResetFeature(FeatureDefinition& record);

// The steps, for the callers and tests that need them.
// The string number at the end of a text (")", then digits, then one "(" or "#"
// cut off with them); acts only when forced or in styles 1 and 2.
std::string GetStringID(std::string& text, bool forced, int style);
// The same on a view: the view is shortened, and the number is a view of the cut-off part.
std::string_view GetStringID(std::string_view& text, bool forced, int style);
// Splits a text before its first character from "0" to ":"; false when none.
bool MxGuess(std::string_view text, std::string& before, std::string& after);

} // namespace modMyGetFeature
