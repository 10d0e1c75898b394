#include "Cp1252.h"

#include "core/Cp1252Text.h"

namespace vn::ui {

QString ToQString(const std::string& text) {
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return QString::fromStdString(cp1252::ShownAsUtf8(text));
}

std::string FromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) out += cp1252::ByteOf(c.unicode());
    return out;
}

std::string PathFromQString(const QString& path) {
    return path.toStdString();
}

} // namespace vn::ui
