#pragma once
// Program text is 8-bit Windows-1252 kept as bytes; Qt shows Unicode. These
// convert between the two for every text that a dialog shows or returns.
#include <QString>
#include <string>

namespace vn::ui {

// A file name's UTF-8 inside the text (as the file system holds it) shows as
// its characters (cp1252::ShownAsUtf8).
QString ToQString(const std::string& text);
// Characters outside Windows-1252 become "?".
std::string FromQString(const QString& text);

// A path chosen in a dialog, as the file system names it (UTF-8 bytes), so that
// a folder or file named beyond ASCII opens.
std::string PathFromQString(const QString& path);

} // namespace vn::ui
