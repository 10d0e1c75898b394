/*
 * Appends single lines to an HTML page on disk, opening and closing the file on each call, so
 * lines land in call order.
 */
#include "HtmlLines.h"

#include "core/QivText.h"

#include <fstream>
#include <stdexcept>

namespace vn::compute::modVarnelComps {

std::string HTMLAddTag(const std::string& tag, const std::string& attributes) {
    return attributes.empty() ? tag : tag + " " + attributes;
}

void PrintHTMLFile(const std::string& path, const std::string& tag, const std::string& text) {
    if (path.empty()) return;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) throw std::runtime_error("cannot write the page " + path);
    if (tag.empty()) {
        out << text;
    } else if (text.empty()) {
        out << "<" << tag << ">";
    } else {
        // Without attributes find gives npos and substr keeps the whole tag, so "td" closes as
        // "td".
        out << "<" << tag << ">" << Qivutils::HtmlEscape(text) << "</" << tag.substr(0, tag.find(' ')) << ">";
    }
    out << "\r\n";
}

} // namespace vn::compute::modVarnelComps
