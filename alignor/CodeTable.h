#pragma once
// The template point codes ("COD"): one 24-byte line a code, the code left-justified
// and cut at 20 characters, two spaces, CR, LF. A code's index is its line number;
// line 0 is always the centre line "CL". Codes are compared cut to 20 characters and
// without trailing blanks, exactly and case-sensitively, so a long code is found
// again by its cut.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ROADSLib {

class CodeTable {
public:
    static constexpr size_t kLineBytes = 24;

    // A table holding "CL" alone.
    CodeTable();
    // The table in a file's bytes; nullopt when they are not whole lines.
    static std::optional<CodeTable> FromBytes(std::string_view bytes);

    // The index of the code, its line added first when it is absent.
    int32_t CodeIndex(std::string_view code);
    // The index of the code; -1 when it is absent.
    int32_t FindCode(std::string_view code) const;
    // The code at an index; "Qiv-NULL" when there is no such line.
    std::string CodeName(int32_t index) const;

    std::string Bytes() const;
    size_t Size() const { return codes_.size(); }

private:
    explicit CodeTable(std::vector<std::string> codes) : codes_(std::move(codes)) {}
    std::vector<std::string> codes_; // as compared: cut, trailing blanks removed
};

} // namespace ROADSLib
