/*
 * Fills the "$name$" variables of a title-block text and formats the dates and scales they show.
 * FillTemplate takes the first name still in the text, asks VariableValue for its value, replaces
 * that name throughout and starts again, until fewer than two unescaped dollars are left. Escaped
 * dollars keep their backslash through all the passes and lose it at the very end. The helpers
 * share no state; what they read of the layout and settings comes in through the context.
 */
#include "TemplateVars.h"

#include "core/VbNumber.h"

#include <cctype>
#include <cmath>
#include <ctime>

namespace cad {

namespace {

bool EscapedAt(const std::string& text, size_t i) {
    return i > 0 && text[i - 1] == '\\';
}

size_t NextDollar(const std::string& text, size_t from) {
    // Starting past the end of the text is allowed, since find then returns npos; callers rely on
    // this when the last character is a dollar.
    for (size_t i = text.find('$', from); i != std::string::npos; i = text.find('$', i + 1))
        if (!EscapedAt(text, i)) return i;
    return std::string::npos;
}

// Replaces every "$name$" (its dollars not escaped) by the value.
std::string ReplaceVariable(const std::string& text, const std::string& name, const std::string& value) {
    const std::string token = "$" + name + "$";
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, from)) {
        if (EscapedAt(text, at)) {
            // An escaped dollar is copied and the search goes on right after it, so a token that
            // starts at the next dollar is still found.
            out += text.substr(from, at + 1 - from);
            from = at + 1;
            continue;
        }
        // The value is not searched again here; dollars it brings are met by the next pass of
        // FillTemplate.
        out += text.substr(from, at - from) + value;
        from = at + token.size();
    }
    return out + text.substr(from);
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '$')) out += text[i];
    return out;
}

int SeriesCount(const TemplateContext& context) {
    // The series is the layout name without its trailing digits: "Site 03" counts the names that
    // start with "Site ", itself included when it is listed.
    const std::string prefix =
        context.layoutName.substr(0, context.layoutName.size() - TrailingDigits(context.layoutName).size());
    int n = 0;
    for (const std::string& name : context.layoutNames)
        if (name.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

std::string Padded(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

int CountDollars(const std::string& text) {
    int n = 0;
    for (size_t i = NextDollar(text, 0); i != std::string::npos; i = NextDollar(text, i + 1)) ++n;
    return n;
}

std::string TrailingDigits(const std::string& name) {
    size_t start = name.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
    return name.substr(start);
}

std::string VariableValue(const std::string& name, const TemplateContext& context, bool& isUserVariable) {
    isUserVariable = false;
    const std::string upper = vb::UCase(name);
    if (upper.rfind("DATE", 0) == 0) {
        const size_t comma = name.find(',');
        // The name may carry its own format after a comma, as in "date,d mmm yy"; it is cut from
        // the name as written, not from the upper-case copy.
        const std::string format = comma == std::string::npos ? "dd/mm/yyyy" : name.substr(comma + 1);
        return context.date ? context.date(format) : Today(format);
    }
    if (upper == "JOB") return context.job;
    if (upper == "SCALE") return context.scale;
    if (upper == "I") return TrailingDigits(context.layoutName);
    if (upper == "N") return std::to_string(SeriesCount(context));
    // Names not known above count as user variables even when the settings have no value for them,
    // so the caller learns which names were asked for.
    isUserVariable = true;
    return context.userVariable ? context.userVariable(name) : "";
}

TemplateFill FillTemplate(const std::string& templateText, const TemplateContext& context) {
    TemplateFill fill;
    std::string text = templateText;
    // Each pass replaces one name everywhere; a value that brings its own
    // dollars could go on for ever, so the passes are bounded.
    for (int pass = 0; pass < 100 && CountDollars(text) >= 2; ++pass) {
        // Both dollars exist, as the loop condition has just counted at least two. With layout
        // "Site 03" in a series of three, "Sheet $i$ of $n$" becomes "Sheet 03 of $n$", then
        // "Sheet 03 of 3".
        const size_t open = NextDollar(text, 0), close = NextDollar(text, open + 1);
        const std::string name = text.substr(open + 1, close - open - 1);
        bool user = false;
        const std::string value = VariableValue(name, context, user);
        if (value.empty()) fill.anyEmpty = true;
        if (user) fill.userVariables.emplace_back(name, value);
        const std::string replaced = ReplaceVariable(text, name, value);
        // A value equal to its own token, such as "$x$" for x, changes nothing; the token is then
        // erased, or each further pass would meet it again.
        text = replaced == text ? text.erase(open, close - open + 1) : replaced;
    }
    // Unescaping waits until the loop is done, because a bare dollar would be taken for the start
    // of a variable.
    fill.shown = Unescape(text);
    return fill;
}

std::string FormatDate(int year, int month, int day, int weekday, const std::string& format) {
    static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    static const char* days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
    // Months run from 1 and weekdays from 0 for Sunday; the remainders keep other values inside
    // the tables, so weekday -1 reads as Saturday.
    const std::string monthName = months[(month + 11) % 12], dayName = days[((weekday % 7) + 7) % 7];
    std::string out;
    for (size_t i = 0; i < format.size();) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        size_t run = 0;
        // A token is a run of one letter in either case, and its length picks the form: "d mmm yy"
        // for 5 March 2024 gives "5 Mar 24".
        while (i + run < format.size() && std::tolower(static_cast<unsigned char>(format[i + run])) == c)
            ++run;
        if (c == 'd') {
            out += run == 1   ? std::to_string(day)
                   : run == 2 ? Padded(day)
                   : run == 3 ? dayName.substr(0, 3)
                              : dayName;
        } else if (c == 'm') {
            out += run == 1   ? std::to_string(month)
                   : run == 2 ? Padded(month)
                   : run == 3 ? monthName.substr(0, 3)
                              : monthName;
        } else if (c == 'y') {
            out += run <= 2 ? Padded(year % 100) : std::to_string(year);
        } else {
            out += format.substr(i, run);
        }
        i += run;
    }
    return out;
}

std::string Today(const std::string& format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The tm fields count years from 1900 and months from 0, while its weekday already starts at
    // Sunday as FormatDate expects.
    return FormatDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday, format);
}

std::string ViewportScaleText(double viewHeight, double paperHeightMm) {
    if (!(paperHeightMm > 0.0)) return "";
    // Millimetres become metres first: a view height of 100 on 200 mm of paper gives 100 / 0.2, so
    // "1:500".
    return "1:" + vb::FormatFixed(viewHeight / (paperHeightMm / 1000.0), 0);
}

} // namespace cad
