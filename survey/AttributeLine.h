#pragma once
// Attribute lines: a point's tokens "<KEY>:<value>" separated by blanks, a value
// with blanks between apostrophes (or double quotes). One reader, one writer of
// keyed tokens.
#include <string>

namespace AttributeLine {

// The value of one key of a line; "" when absent. The request may be "KEY:",
// "$KEY$" (the same token), "$KEY$*factor" (the value times the factor), a bare
// key (the text right after it, its colon included, when the bare key occurs),
// or a key with a word index ("USER2": the second word of the "USER:" value).
// The request is altered in place as it is resolved.
std::string ExtractAttribute(std::string& request, const std::string& line);

// Appends " <key><value>" unless the key text already occurs in the line (any case).
void AddAttributeToken(std::string& line, const std::string& key, const std::string& value);

// Adds or replaces one token (the key with its colon, "WIDL:"); a token that ends
// the line is replaced too.
void SetAttributeValue(std::string& line, const std::string& key, const std::string& value);

} // namespace AttributeLine
