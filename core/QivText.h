#pragma once
// Text fields and the small string helpers every parser of the program shares.
//
// A field list is a text and a separator; fields are numbered from 0 and field n
// lies between the n-th and the (n+1)-th separator. An empty text has one empty
// field 0. Texts are 8-bit and kept as bytes. None of these helpers shows a
// message; a fault (such as testing the first character of an empty text) is
// raised to the caller's own error handling.
#include <string>
#include <string_view>
#include <vector>

namespace Qivutils {

// Field n (from 0) of the text; an empty text when there are fewer than n separators.
std::string GetField(int n, std::string_view text, std::string_view separator);
std::string GetCommaField(int n, std::string_view text);
std::string GetBarField(int n, std::string_view text);

// Comma field n read by the leading-number rule; 0 when missing or not a number.
double GetCommaFieldVal(int n, std::string_view text);

// Length of comma field n: -1 when there are fewer than n commas, 0 for an empty
// text. Field 0 is measured up to the first comma, so a non-empty text without
// any comma gives -1 (the old callers test for that).
int GetCommaFieldLen(int n, std::string_view text);

// The text with comma field n replaced by the value; unchanged when there are
// fewer than n commas. A number is written as its general number text.
std::string SetCommaField(int n, std::string_view text, std::string_view value);
std::string SetCommaField(int n, std::string_view text, double value);

// Every field of the text, empty ones kept (an empty text has one empty field).
std::vector<std::string> SplitFields(std::string_view text, char separator = ',');
// The fields that are not empty, in order ("a,,b," gives "a", "b").
std::vector<std::string> NonEmptyFields(std::string_view text, char separator = ',');

// Text made safe inside HTML text and double-quoted attributes: & < > " as entities.
std::string HtmlEscape(std::string_view text);

// Everything after the n-th separator (empty when there are fewer; n = 0 is the whole text).
std::string GetFieldsAfter(int n, std::string_view text, std::string_view separator);

// Occurrences of the substring, overlapping ones counted ("aa" occurs 3 times in "aaaa").
// An empty substring occurs 0 times.
int CountOccurrences(std::string_view text, std::string_view substring);

// "," <-> "-comma-", for texts kept inside comma-separated records.
std::string EncodeCommas(std::string_view text);
std::string DecodeCommas(std::string_view text);

// The text up to its first NUL character.
std::string StripNulls(std::string_view text);

// Position (from 1) of the second text in the first, ignoring letter case; 0 when absent.
int InStrNoCase(std::string_view text, std::string_view sought);

// Width > 0: left-justified in exactly width characters (padded or cut at the right);
// width < 0: right-justified in -width characters (padded or cut at the left); 0: unchanged.
std::string PadString(std::string_view text, int width);

// Removes every leading character that belongs to the set.
std::string TrimLeadingChars(std::string_view text, std::string_view set);

// True when every character is a digit, "." or "-" (an empty text is true).
bool IsNumericText(std::string_view text);

// First character a digit or ":" / a letter A-Z, a-z. An empty text raises error 5.
bool StartsWithNumber(std::string_view text);
bool StartsWithLetter(std::string_view text);

bool HasNumbers(std::string_view text);

// The text without its digits and without ":".
std::string StripNumbers(std::string_view text);

// The last run of digits ("STN12A" gives "12"); empty when there is none or when a
// blank comes anywhere before that run ("STN 12" gives "").
std::string GetTrailingNumber(std::string_view text);

// Replaces every occurrence of `from` (non-empty) by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

} // namespace Qivutils
