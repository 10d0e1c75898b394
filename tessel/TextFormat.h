#pragma once
// C-locale text of numbers for the report, the messages and the dumps, whatever
// locale the host process runs in. Text is built with operator<< and manipulators
// that mirror the fixed widths of the report lines:
//   Text() << "Num Points  : " << Pad(npts, -3) << "\n"   // like %-3ld
//   Text() << Fixed(x, 3)                                  // like %.3lf
#include <cstdint>
#include <string>
#include <string_view>

namespace TESSELLib {

struct Fixed {
    double value;
    int decimals;
};

// A whole number in a field of |width| characters, left-justified when width < 0.
struct Pad {
    long long value;
    int width;
};

// Text cut to at most `precision` characters in a field of |width|, left-justified
// when width < 0 (like %-40.40s).
struct PadText {
    std::string_view text;
    int width;
    int precision;
};

class Text {
public:
    Text& operator<<(std::string_view s) {
        out_.append(s);
        return *this;
    }
    Text& operator<<(const char* s) { return *this << std::string_view(s); }
    Text& operator<<(const std::string& s) { return *this << std::string_view(s); }
    Text& operator<<(char c) {
        out_.push_back(c);
        return *this;
    }
    Text& operator<<(long long v) { return *this << Pad{v, 0}; }
    Text& operator<<(long v) { return *this << Pad{v, 0}; }
    Text& operator<<(int v) { return *this << Pad{v, 0}; }
    Text& operator<<(unsigned v) { return *this << Pad{v, 0}; }
    Text& operator<<(Fixed f);
    Text& operator<<(Pad p);
    Text& operator<<(PadText p);

    const std::string& str() const { return out_; }
    operator const std::string&() const { return out_; }
    void clear() { out_.clear(); }

private:
    void Field(std::string_view s, int width);
    std::string out_;
};

// Appends %.Nlf text of the value.
void AppendFixed(std::string& out, double value, int decimals);

} // namespace TESSELLib
