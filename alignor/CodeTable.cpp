#include "CodeTable.h"

#include <algorithm>

#include "Constants.h"

namespace ROADSLib {
namespace {

std::string Comparable(std::string_view code) {
    code = code.substr(0, kCodeWidth);
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    return std::string(code);
}

} // namespace

CodeTable::CodeTable() : codes_{kCentreLineCode} {}

std::optional<CodeTable> CodeTable::FromBytes(std::string_view bytes) {
    if (bytes.size() % kLineBytes != 0) return std::nullopt;
    std::vector<std::string> codes;
    for (size_t at = 0; at < bytes.size(); at += kLineBytes)
        codes.push_back(Comparable(bytes.substr(at, kLineBytes)));
    return CodeTable(std::move(codes));
}

int32_t CodeTable::CodeIndex(std::string_view code) {
    int32_t index = FindCode(code);
    if (index >= 0) return index;
    codes_.push_back(Comparable(code));
    return static_cast<int32_t>(codes_.size() - 1);
}

int32_t CodeTable::FindCode(std::string_view code) const {
    auto it = std::find(codes_.begin(), codes_.end(), Comparable(code));
    return it == codes_.end() ? -1 : static_cast<int32_t>(it - codes_.begin());
}

std::string CodeTable::CodeName(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= codes_.size()) return kNoCodeName;
    return codes_[static_cast<size_t>(index)];
}

std::string CodeTable::Bytes() const {
    std::string bytes;
    for (const std::string& code : codes_) {
        std::string line = code;
        line.resize(kCodeWidth, ' ');
        bytes += line + "  \r\n";
    }
    return bytes;
}

} // namespace ROADSLib
