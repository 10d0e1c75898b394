#include "TextFormat.h"

#include <charconv>
#include <cmath>

namespace TESSELLib {

void AppendFixed(std::string& out, double value, int decimals) {
    char buf[400]; // room for the widest fixed double (about 310 digits) and the decimals
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    out.append(buf, r.ptr);
}

void Text::Field(std::string_view s, int width) {
    size_t w = static_cast<size_t>(width < 0 ? -width : width);
    size_t fill = s.size() < w ? w - s.size() : 0;
    if (width > 0) out_.append(fill, ' ');
    out_.append(s);
    if (width < 0) out_.append(fill, ' ');
}

Text& Text::operator<<(Fixed f) {
    std::string s;
    AppendFixed(s, f.value, f.decimals);
    out_.append(s);
    return *this;
}

Text& Text::operator<<(Pad p) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, p.value);
    Field(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), p.width);
    return *this;
}

Text& Text::operator<<(PadText p) {
    std::string_view s = p.text.substr(0, static_cast<size_t>(p.precision));
    Field(s, p.width);
    return *this;
}

} // namespace TESSELLib
