#include "HtmlLines.h"

#include <fstream>
#include <stdexcept>

namespace vn::compute::modVarnelComps {

std::string HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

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
        out << "<" << tag << ">" << HtmlEscape(text) << "</" << tag.substr(0, tag.find(' ')) << ">";
    }
    out << "\r\n";
}

} // namespace vn::compute::modVarnelComps
