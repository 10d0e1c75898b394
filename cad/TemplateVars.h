#pragma once
// The text variables of title blocks: a layout's text whose string holds two
// or more "$" keeps that string as its template (in its tag), and shows it with
// each name written between two "$" replaced by its value: the date, the job,
// the scale, the sheet number and count, or a user variable of the settings.
// "\$" is a literal dollar: it is not counted and shows as "$".
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cad {

// What the variables of one layout's texts read.
struct TemplateContext {
    std::string layoutName;
    std::vector<std::string> layoutNames; // every layout's name ("n" counts the series)
    std::string job;                      // the project file's title
    std::string scale;                    // "1:500"; empty without a viewport
    // Today's date in a format ("dd/mm/yyyy", "d mmm yy", ...).
    std::function<std::string(const std::string& format)> date;
    // A user variable of the settings ("" when it has none).
    std::function<std::string(const std::string& name)> userVariable;
};

// The "$" of a text that are not written "\$".
int CountDollars(const std::string& text);

struct TemplateFill {
    std::string shown;
    bool anyEmpty = false;                                          // some variable gave an empty value
    std::vector<std::pair<std::string, std::string>> userVariables; // in the order met
};

TemplateFill FillTemplate(const std::string& templateText, const TemplateContext& context);

// The value of one variable name (without its "$").
std::string VariableValue(const std::string& name, const TemplateContext& context, bool& isUserVariable);

// The digits at the end of a name ("Site 03" gives "03").
std::string TrailingDigits(const std::string& name);

// A date in a format of day, month and year tokens (d, dd, ddd, dddd, m, mm,
// mmm, mmmm, yy, yyyy); other characters are copied.
std::string FormatDate(int year, int month, int day, int weekday, const std::string& format);

// Today's date (local time) in a format.
std::string Today(const std::string& format);

// The printed scale of a viewport: "1:" + view height per metre of paper height.
std::string ViewportScaleText(double viewHeight, double paperHeightMm);

} // namespace cad
