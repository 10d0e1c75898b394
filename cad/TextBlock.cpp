/*
 * Builds a framed block of text lines and supplies its name and its lines: TextBlockLines splits
 * the text, and MakeTextBlock places one entity per line and then draws the frame from their
 * measured width.
 */
#include "TextBlock.h"

#include <chrono>
#include <cmath>

namespace cad {

using cadengine::Point3;

namespace {

constexpr double kLineSpacing = 1.2;
constexpr double kFrameClearance = 1.0;

} // namespace

std::string TextBlockName() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto midnight = floor<days>(now);
    // Midnight is that of UTC, which system_clock counts in; one minute past it gives
    // "TEXTBLK6000".
    return "TEXTBLK" + std::to_string(duration_cast<milliseconds>(now - midnight).count() / 10);
}

std::vector<std::string> TextBlockLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the CR LF pair breaks a line; a lone CR or LF stays in the text. An empty text
        // gives one empty line.
        if (text.compare(i, 2, "\r\n") == 0) {
            lines.emplace_back();
            ++i;
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

cadengine::Block& MakeTextBlock(cadengine::Document& doc, const std::string& name,
                                const std::vector<std::string>& lines) {
    cadengine::Block& block = doc.Tables().AddBlock(name, {0, 0, 0});
    const cadengine::TextStyle* fixed = doc.Tables().TextStyles().Find(kFixedTextStyle);
    double right = 0.0;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto text = doc.NewEntity<cadengine::TextEntity>();
        text->text = lines[i];
        text->insertion = {0, -kLineSpacing * double(i), 0};
        text->height = 1.0;
        text->verticalJustify = cadengine::kJustifyBaseline;
        if (fixed) text->styleName = fixed->name, text->widthFactor = fixed->widthFactor;
        // Measured after the style and width factor are set, since they can alter the outline, and
        // before the text is moved into the document.
        for (Point3 corner : text->OutlinePoints()) right = std::max(right, corner.x);
        doc.Add(std::move(text), &block.entities);
    }
    // Rounding down still keeps the side at w + 1 beyond the texts: 7.8 gives w = 7 and a side at
    // x = 8.
    const double w = std::floor(right);
    const double bottom = -kLineSpacing * double(lines.size()) - kFrameClearance;
    auto frame = doc.NewEntity<cadengine::PolylineEntity>();
    for (Point3 p : {Point3{-1, 1, 0}, Point3{-1, bottom, 0}, Point3{w + 1, bottom, 0}, Point3{w + 1, 1, 0}})
        frame->vertices.push_back({p, 0.0});
    frame->SetClosed(true);
    doc.Add(std::move(frame), &block.entities);
    return block;
}

} // namespace cad
