// Line, field and angle helpers of the converter.
#include "RawHelpers.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "CNumbers.h"
#include "rawwords/GsiWord.h"

namespace rawconv {

namespace {

// Degrees in one radian, to the digits the job files have always been written with.
constexpr double kDegreesPerRadian = 57.29577951308232;
// Degrees in one gon.
constexpr double kDegreesPerGon = 0.9;

// The result is a view into the caller's text, so that text must outlive it.
std::string_view TrimWhiteSpace(std::string_view s, bool left, bool right) {
    if (right)
        while (!s.empty() && IsCSpace(s.back())) s.remove_suffix(1);
    if (left)
        while (!s.empty() && IsCSpace(s.front())) s.remove_prefix(1);
    return s;
}

// "%03.0f.%02d%02d" of whole degrees and the minutes and seconds (0 to 59), without
// printf for the usual angle; a huge or negative zero count of degrees goes to printf.
std::string DmsText(double degrees, int minutes, int seconds) {
    constexpr double kLargestFast = 1e15;
    // Written as a negated comparison so that NaN goes to printf as well. The sign bit is tested
    // because negative zero is not below zero yet prints with a minus sign.
    if (!(degrees < kLargestFast) || std::signbit(degrees))
        return FormatC("%03.0f.%02d%02d", degrees, minutes, seconds);
    char text[32];
    const auto whole = static_cast<unsigned long long>(degrees);
    char* at = text;
    // Pads to three digits as %03.0f does: 5 gives 005, 42 gives 042, and 123 is left alone.
    if (whole < 100) *at++ = '0';
    if (whole < 10) *at++ = '0';
    at = std::to_chars(at, text + sizeof text, whole).ptr;
    *at++ = '.';
    for (const int twoDigits : {minutes, seconds}) {
        *at++ = static_cast<char>('0' + twoDigits / 10);
        *at++ = static_cast<char>('0' + twoDigits % 10);
    }
    return std::string(text, at);
}

// DDD.MMSS of a finite angle in degrees; seconds rounded, carrying into the minutes
// and the degrees so that 12.99999 gives 013.0000, not 012.5960.
std::string DmsFromDegrees(double x) {
    // Working on the positive angle lets truncation and carrying go one way only: -12.5 becomes
    // "-" and 012.3000.
    if (x < 0) return "-" + DmsFromDegrees(-x);
    double degrees = std::trunc(x);
    double minutes = (x - degrees) * 60.0;
    double wholeMinutes = std::trunc(minutes);
    // For 12.99999 the minutes are 59.9994 and the seconds 59.964, which round to 60. The first
    // carry makes that 0 seconds and 60 minutes, the second 0 minutes and 13 degrees. The seconds
    // must carry first, since only that can bring the minutes to 60.
    double seconds = std::nearbyint((minutes - wholeMinutes) * 60.0);
    if (seconds >= 60.0) {
        seconds -= 60.0;
        wholeMinutes += 1.0;
    }
    if (wholeMinutes >= 60.0) {
        wholeMinutes -= 60.0;
        degrees += 1.0;
    }
    return DmsText(degrees, static_cast<int>(wholeMinutes), static_cast<int>(seconds));
}

// Decimals placed in a GSI word's value by its unit digit (0 for none): the
// rule the importer's GSI modes read by too.
std::size_t GsiDecimals(char unit) {
    return rawwords::GsiUnitDecimals(unit).value_or(0);
}

// Words with other indexes keep their digits as they stand, whatever their unit digit says.
bool GsiWordHasDecimals(int wordIndex) {
    return wordIndex == 21 || wordIndex == 22 || wordIndex == 31 || (wordIndex >= 81 && wordIndex <= 88);
}

} // namespace

// Works on the input's buffer directly and takes LF, CR or CR LF as one line end. At the end of
// the input, line receives kEndOfInputMark and the result is false.
bool ReadRawLine(RawInput& in, std::string& line, bool keepEmptyLines) {
    line.clear();
    if (in.Peek() == RawInput::kEnd) {
        line.assign(kEndOfInputMark);
        return false;
    }
    // Taken before any byte is consumed. nextLineNumber_ already counts blank lines skipped by the
    // previous call: in "A", an empty line and "B", reading A moves it to 3, the line on which B
    // begins.
    in.lineNumber_ = in.nextLineNumber_;
    in.lineStart_ = in.Tell();
    for (;;) {
        if (in.pos_ == in.size_ && !in.Fill()) break; // the last line has no line end
        const char* begin = in.buffer_.get() + in.pos_;
        const char* end = in.buffer_.get() + in.size_;
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
        // The CR is sought only up to the LF, so one that is found always comes first and ends the
        // line.
        const char* cr = static_cast<const char*>(std::memchr(begin, '\r', (lf ? lf : end) - begin));
        const char* stop = cr ? cr : lf;
        // The line runs on past this block: keep what there is, mark the block used up and let the
        // next turn fill another.
        if (!stop) {
            line.append(begin, end);
            in.pos_ = in.size_;
            continue;
        }
        line.append(begin, stop);
        in.pos_ += static_cast<std::size_t>(stop - begin) + 1;
        // The two bytes of a CR LF may lie in different blocks. Peek then loads the next one over
        // the buffer, so *stop has to be read before it, and begin, end and stop must not be used
        // afterwards.
        if (*stop == '\r' && in.Peek() == '\n') ++in.pos_;
        ++in.nextLineNumber_;
        if (!keepEmptyLines) {
            // Blank lines are swallowed after a line, not before it, so a file that starts with a
            // blank line still yields one empty line first.
            for (int c = in.Peek(); c == '\r' || c == '\n'; c = in.Peek()) {
                ++in.pos_;
                if (c == '\r' && in.Peek() == '\n') ++in.pos_;
                ++in.nextLineNumber_;
            }
        }
        break;
    }
    // The text is cut at its first zero byte, though the input has already moved past the whole
    // line.
    std::size_t zero = line.find('\0');
    if (zero != std::string::npos) line.resize(zero);
    // A line whose text equals the mark also gives false, which agrees with the string form, where
    // the mark is the only sign of the end.
    return line != kEndOfInputMark;
}

std::string ReadRawLine(RawInput& input, bool keepEmptyLines) {
    std::string line;
    ReadRawLine(input, line, keepEmptyLines);
    return line;
}

// Each LF inside the text becomes CR LF too. The result counts the characters of the text, not the
// bytes written: "a", LF, "b" returns 3 while 6 bytes go out.
std::size_t WriteRawLine(RawOutput& output, std::string_view text) {
    std::string_view rest = text;
    for (std::size_t lf = rest.find('\n'); lf != std::string_view::npos; lf = rest.find('\n')) {
        output.Write(rest.substr(0, lf));
        output.Write("\r\n");
        rest.remove_prefix(lf + 1);
    }
    output.Write(rest);
    output.Write("\r\n");
    return text.size();
}

void WriteJobLabel(RawOutput& output, std::string_view prefix, std::string_view value) {
    // Line feeds in the prefix need WriteRawLine's conversion, which a plain Write would not give
    // them, so prefix and value are joined first. Other prefixes avoid that copy.
    if (prefix.find('\n') != std::string_view::npos) {
        std::string line;
        line.reserve(prefix.size() + value.size());
        line.append(prefix).append(value);
        WriteRawLine(output, line);
        return;
    }
    output.Write(prefix);
    WriteRawLine(output, value);
}

// Fields count from 1, and too few fields give an empty string. For field 2 of "a,,b", collapse
// gives "b", while without it the empty field between the commas is returned.
std::string GetDelimitedField(std::string_view text, std::string_view delimiters, int n, bool trim,
                              bool collapse) {
    std::string_view s = text;
    for (int i = 1; i < n; ++i) {
        std::size_t d = s.find_first_of(delimiters);
        if (d == std::string_view::npos) return {};
        s.remove_prefix(d + 1);
        // Runs only after a delimiter has been passed, so delimiters at the very start still make
        // field 1 empty.
        if (collapse) {
            std::size_t next = s.find_first_not_of(delimiters);
            s.remove_prefix(next == std::string_view::npos ? s.size() : next);
        }
    }
    std::size_t d = s.find_first_of(delimiters);
    if (d != std::string_view::npos) s = s.substr(0, d);
    if (trim) s = TrimWhiteSpace(s, true, true);
    return std::string(s);
}

// Columns count from 0. The check is needed because substr throws for a start beyond the end; a
// length that is too long is simply cut.
std::string GetColumnField(std::string_view text, std::size_t start, std::size_t length) {
    if (start >= text.size()) return {};
    return std::string(text.substr(start, length));
}

// Trailing white space is always removed, leading only on request. The view points into text and
// must not outlive it.
std::string_view ColumnFieldView(std::string_view text, std::size_t start, std::size_t length,
                                 bool trimLeft) {
    if (start >= text.size()) return {};
    return TrimWhiteSpace(text.substr(start, length), trimLeft, true);
}

std::string GetColumnField(std::string_view text, std::size_t start, std::size_t length, bool trimLeft) {
    return std::string(ColumnFieldView(text, start, length, trimLeft));
}

std::string DegreesToDms(std::string_view decimalDegrees) {
    return DmsFromDegrees(ParseLeadingNumber(decimalDegrees));
}

// 50 gon becomes "45.00000" and then 045.0000.
std::string GonToDms(std::string_view gon) {
    // Rounded to five decimals of degrees first, as the job writers always have.
    return DegreesToDms(FormatFixed(ParseLeadingNumber(gon) * kDegreesPerGon, 5));
}

// 1 radian is 57.29578 degrees, which gives 057.1745.
std::string RadiansToDms(std::string_view radians) {
    return DmsFromDegrees(ParseLeadingNumber(radians) * kDegreesPerRadian);
}

// Tests characters only and parses nothing: a sign, blank or exponent fails, while "1.2.3" passes.
bool IsNumericText(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string_view::npos;
}

// Counted from the index, the unit digit is at offset 5 and the value starts at offset 6 with its
// sign, hence width + 1 characters. With word 31, a value of "+00012345" and three decimals, the
// result before trimming is "+00012.345".
std::string GetGsiWord(std::string_view line, int wordIndex, std::string_view trimSet, int width) {
    const std::string key = FormatC("%2i", wordIndex);
    std::size_t at = line.find(key);
    // The index must begin the line or follow a blank or '*'; otherwise the same two digits inside
    // another word's value would be taken for it.
    while (at != std::string_view::npos && at > 0 && line[at - 1] != ' ' && line[at - 1] != '*')
        at = line.find(key, at + 1);
    if (at == std::string_view::npos) return {};

    std::string value;
    if (at + 6 < line.size()) value = std::string(line.substr(at + 6, static_cast<std::size_t>(width) + 1));
    if (GsiWordHasDecimals(wordIndex)) {
        const char unit = at + 5 < line.size() ? line[at + 5] : ' ';
        if (std::size_t decimals = GsiDecimals(unit); decimals > 0)
            value.insert(value.size() >= decimals ? value.size() - decimals : 0, 1, '.');
    }
    // Trimmed only after the point is placed, since the decimals are counted from the right over
    // the full width. "+00000005" with three decimals and a trim set of "+0" gives ".005". A value
    // made up wholly of trimmed characters becomes empty.
    if (!trimSet.empty()) value.erase(0, value.find_first_not_of(trimSet));
    return value;
}

// Expects the line just returned by ReadRawLine. The bytes consumed since its start equal its
// length only if no line end was read and no zero byte cut it.
bool EndsInsideLastLine(RawInput& input, std::string_view line) {
    return input.Peek() == RawInput::kEnd &&
           input.Tell() - input.LineStart() == static_cast<std::int64_t>(line.size());
}

} // namespace rawconv

namespace rawconv {

// Looks at the last byte by stepping back one and then returning to the end, so the caller's
// position is unchanged. It gives false when the input is not yet at its end, is empty or cannot
// seek.
bool EndsWithoutLineEnd(RawInput& input) {
    if (input.Peek() != RawInput::kEnd) return false;
    const std::int64_t end = input.Tell();
    if (end == 0 || !input.SeekTo(end - 1)) return false;
    const int last = input.Peek();
    input.SeekTo(end);
    return last != '\n' && last != '\r';
}

// The ends must ascend. With ends 8 and 16, a line of 12 characters stops inside the second column
// and gives true, while lengths 0, 8, 16 and 20 give false.
bool StopsInsideAColumn(std::string_view line, std::initializer_list<std::size_t> ends) {
    std::size_t start = 0;
    for (const std::size_t end : ends) {
        if (line.size() > start && line.size() < end) return true;
        start = end;
    }
    return false;
}

} // namespace rawconv
