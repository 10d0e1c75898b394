#include "Cp1252.h"

#include "core/Cp1252Text.h"

namespace vn::ui {

QString ToQString(const std::string& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text)
        out.append(QChar(static_cast<char16_t>(cp1252::CodePointOf(static_cast<unsigned char>(c)))));
    return out;
}

std::string FromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) out += cp1252::ByteOf(c.unicode());
    return out;
}

} // namespace vn::ui
