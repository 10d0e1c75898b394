#pragma once
// Program text is 8-bit Windows-1252 kept as bytes; Qt shows Unicode. These
// convert between the two for every text that a dialog shows or returns.
#include <QString>
#include <string>

namespace vn::ui {

QString ToQString(const std::string& text);
// Characters outside Windows-1252 become "?".
std::string FromQString(const QString& text);

} // namespace vn::ui
