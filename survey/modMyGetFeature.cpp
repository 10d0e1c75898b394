#include "modMyGetFeature.h"

#include <algorithm>
#include <stdexcept>

#include "core/VbNumber.h"
#include "core/VnError.h"
#include "vn5enum.h"

namespace modMyGetFeature {

namespace {

const LibraryTable* gBoundTable = nullptr;

constexpr int kStringNumberingCell = 3;
constexpr int kGlobalSpacesCell = 9;
constexpr int kTextMethod = 19;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int ReadStyle(std::string_view cell) {
    if (cell.size() == 1 && IsDigit(cell[0])) return cell[0] - '0';
    return vb::ClampedInt(vb::Val(cell));
}

// Whether a row found by a look-up is a global code the caller may apply.
bool IsApplicableGlobal(const LibraryTable& table, int row, bool allowStringType) {
    if (row <= 0 || !vn5enum::GetLibraryIsGlobal(table, row)) return false;
    return allowStringType || !vn5enum::GetLibraryFeatureIsStringType(table, row);
}

// Step P: one text as a global code, applied when it is one (and string-type
// codes are allowed or it is not one of them).
bool ProcessGlobalCode(const LibraryTable& table, std::string_view text, bool allowStringType,
                       FeatureDefinition& record) {
    return vn::Guarded("ProcessGlobalCode", 832, [&] {
        if (text.empty()) return false;
        int row = table.Find(text);
        if (!IsApplicableGlobal(table, row, allowStringType)) return false;
        vn5enum::GetLibraryFeatureDefinition(table, row, record);
        return true;
    });
}

// Step G: global codes joined to the end of a text, longest first, right to left.
bool ProcessGlobalCodesFromStringEnd(const LibraryTable& table, std::string_view& text, bool allowStringType,
                                     FeatureDefinition& record) {
    return vn::Guarded("ProcessGlobalCodesFromStringEnd", 833, [&] {
        bool stripped = false;
        for (;;) {
            auto [row, length] = table.LongestGlobalSuffix(
                text, [&](int found) { return IsApplicableGlobal(table, found, allowStringType); });
            if (row < 0) return stripped;
            vn5enum::GetLibraryFeatureDefinition(table, row, record);
            text.remove_suffix(length);
            stripped = true;
        }
    });
}

// Step F: the longest field code or feature name at the start of a text (a
// global code or the first row counts as no match); the text is cut to what
// follows it. -1 (text unchanged) when there is none.
int ProcessFeatureCodesFromBeginningOfCode(const LibraryTable& table, std::string_view& text) {
    return vn::Guarded("ProcessFeatureCodesFromBeginningOfCode", 834, [&] {
        auto [row, length] = table.LongestPrefix(
            text, [&](int found) { return found > 0 && !vn5enum::GetLibraryIsGlobal(table, found); });
        if (row >= 0) text.remove_prefix(length);
        return row;
    });
}

// One parse: the record, the code's first word and what the steps have found.
class Parse {
public:
    Parse(const LibraryTable& table, FeatureDefinition& record) : table_(table), r_(record) {
        std::string_view styleCell = table.Grid().TextView(0, kStringNumberingCell);
        if (!styleCell.empty()) style_ = ReadStyle(styleCell);
        globalSpaces_ = table.Grid().TextView(0, kGlobalSpacesCell) == "1";
    }

    bool Run(std::string& code) {
        if (!code.empty() && (code.front() == ' ' || code.back() == ' ')) code = vb::Trim(code);
        if (code.empty()) return false;
        std::size_t blank = code.find(' ');
        // The first word is read through views of one copy of it (the code itself
        // is emptied for a text code, and style 1 turns the word round in place).
        word_.assign(code, 0, blank);
        line_ = blank == std::string::npos ? std::string_view() : std::string_view(code).substr(blank + 1);
        if (style_ == FullStringNumberSuffix) rotateLeadingDigits();
        w_ = word_;
        w0_ = word_;
        findFeature();
        if (featureRow_ >= 0 && !w_.empty() && w_[0] == '#') {
            r_.StringNumber.assign(GetStringID(w_, true, style_));
            return true;
        }
        if (!w_.empty()) readRest();
        readWords(code);
        check();
        if (!result_ || r_.FeatureType.empty()) {
            if (r_.BRK > 0 || r_.Curve > 0 || r_.StartEnd > 0 || !r_.StringNumber.empty())
                r_.FeatureType = "1";
        }
        return result_;
    }

private:
    bool stringTypeAllowed() const { return r_.FeatureType != "0"; }
    void stripGlobals(bool allowStringType) {
        if (!globalSpaces_) ProcessGlobalCodesFromStringEnd(table_, w_, allowStringType, r_);
    }
    void readNumberIfNone() {
        if (!w_.empty() && r_.StringNumber.empty()) r_.StringNumber.assign(GetStringID(w_, false, style_));
    }

    // Style 1: "12K" reads as "K12" (not when the word ends with a digit).
    void rotateLeadingDigits() {
        if (word_.empty() || IsDigit(word_.back())) return;
        std::size_t digits = 0;
        while (digits < word_.size() && IsDigit(word_[digits])) ++digits;
        std::rotate(word_.begin(), word_.begin() + static_cast<std::ptrdiff_t>(digits), word_.end());
    }

    // Step 4: global codes only, or a feature code at the start of the word.
    void findFeature() {
        if (vn5enum::isJustGlobalCode(table_, w_)) {
            result_ = true;
            ProcessGlobalCodesFromStringEnd(table_, w_, true, r_);
            w_ = {};
            return;
        }
        featureRow_ = ProcessFeatureCodesFromBeginningOfCode(table_, w_);
        if (featureRow_ < 0) return;
        featureCodeLength_ = w0_.size() - w_.size();
        vn5enum::GetLibraryFeatureDefinition(table_, featureRow_, r_);
        result_ = true;
    }

    // Step 6: what follows the feature code, by numbering style.
    void readRest() {
        switch (style_) {
        case NoStringNumbers:
            return readStyle0();
        case FullStringNumberSuffix:
            return readStyle1();
        case Combined:
            return readStyle2();
        case AlphaStringNumbers:
            return readStyle3();
        default:
            return;
        }
    }

    void readStyle0() {
        stripGlobals(stringTypeAllowed());
        if (w_.empty()) return;
        result_ = false;
        if (globalSpaces_) {
            r_.Name.assign(w0_);
        } else {
            r_.Name.assign(w0_.substr(0, featureRow_ >= 0 ? featureCodeLength_ : 0));
            r_.Name += w_;
        }
    }

    void readStyle1() {
        r_.StringNumber.assign(GetStringID(w_, false, style_));
        if (!w_.empty() && !globalSpaces_) {
            stripGlobals(false);
            readNumberIfNone();
        }
        if (w_.empty()) return;
        result_ = false;
        std::size_t cut = std::min(r_.StringNumber.size(), w0_.size());
        r_.Name.assign(w0_.substr(0, w0_.size() - cut));
    }

    void readStyle2() {
        if (r_.FeatureType != "0") r_.StringNumber.assign(GetStringID(w_, false, style_));
        if (!w_.empty() && !globalSpaces_) {
            stripGlobals(stringTypeAllowed());
            readNumberIfNone();
        }
        if (w_.empty()) return;
        if (featureRow_ < 0) {
            r_.Name.assign(w_);
            return;
        }
        result_ = false;
        rereadCombined();
    }

    // Style 2, a feature code followed by something that is not a string number:
    // the first word is read again from the start, locating feature codes only.
    // The word starts with a feature code (findFeature found it, and style 2 does
    // not turn the word round), so its string number is read first.
    void rereadCombined() {
        std::string_view w1 = w0_;
        r_.StringNumber.assign(GetStringID(w1, false, style_));
        std::string_view afterCode = w1;
        bool w1HasCode = ProcessFeatureCodesFromBeginningOfCode(table_, afterCode) >= 0;
        if (w1HasCode && !afterCode.empty()) {
            r_.Name.assign(w1);
            w_ = {};
        } else if (w1HasCode) {
            r_.Name.assign(w1);
            r_.Name += r_.StringNumber;
            rejoined_ = r_.Name;
            w_ = rejoined_;
            r_.StringNumber.clear();
        } else {
            w_ = w1;
        }
        if (globalSpaces_) return;
        ProcessGlobalCodesFromStringEnd(table_, w_, true, r_);
        if (r_.StringNumber.empty()) r_.StringNumber.assign(GetStringID(w_, false, style_));
    }

    void readStyle3() {
        if (featureRow_ >= 0) {
            r_.StringNumber.assign(w_);
            w_ = {};
            return;
        }
        r_.Name.assign(w_);
        bool hasDigit = w_.find_first_of("0123456789") != std::string_view::npos;
        std::string before, after;
        if (hasDigit && w_[0] != 'P' && MxGuess(w_, before, after)) {
            r_.Name = before;
            r_.StringNumber = after;
        }
    }

    // Step 7: method 19 takes the rest of the line as text; otherwise the words
    // are global codes, dimensions and user words, up to an empty word.
    void readWords(std::string& code) {
        std::string_view line = line_;
        if (r_.Method == kTextMethod) {
            r_.Text.assign(line);
            code.clear();
            return;
        }
        int dims = 0;
        while (!line.empty()) {
            std::size_t blank = line.find(' ');
            std::string_view word = line.substr(0, blank);
            line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
            if (word.empty()) return;
            if (ProcessGlobalCode(table_, word, true, r_)) continue;
            if (dims < 3) {
                std::string* dim[] = {&r_.Dim1, &r_.Dim2, &r_.Dim3};
                dim[dims++]->assign(word);
                r_.DimsFromLibrary = 0;
            } else {
                r_.UserAttributes += ' ';
                r_.UserAttributes += word;
            }
        }
    }

    // Step 8: attributes that do not fit the feature.
    void check() {
        bool numberedStyle = style_ == FullStringNumberSuffix || style_ == AlphaStringNumbers;
        if (result_ && r_.FeatureType == "0") checkPoint();
        if (result_ && r_.FeatureType == "1" && numberedStyle) {
            if (r_.StringNumber.empty()) {
                r_.StringNumber = "0";
                r_.Warnings += kWarnNoStringNumber;
            }
            dropStringEnd();
        }
        if (numberedStyle) dropStringEnd();
    }

    void checkPoint() {
        if (!r_.StringNumber.empty()) {
            result_ = false;
            r_.Name.assign(w0_);
            r_.StringNumber.clear();
            r_.FeatureType.clear();
            return;
        }
        if (r_.BRK != 0) r_.Warnings += kWarnPointBreakline;
        if (r_.Curve > 0) r_.Warnings += kWarnPointCurve;
        if (r_.StartEnd > 0) r_.Warnings += kWarnPointStringEnd;
    }

    void dropStringEnd() {
        if (r_.StartEnd <= 0) return;
        r_.StartEnd = 0;
        r_.Warnings += kWarnStringEnd;
    }

    const LibraryTable& table_;
    FeatureDefinition& r_;
    int style_ = Combined;
    bool globalSpaces_ = false;
    std::string word_;      // the code's first word (turned round in style 1)
    std::string rejoined_;  // style 2: a feature code and its number read as one name
    std::string_view line_; // the words after the first, in the code
    std::string_view w_, w0_;
    std::size_t featureCodeLength_ = 0; // the feature code at the start of w0_
    int featureRow_ = -1;
    bool result_ = false;
};

} // namespace

void initGetFeature(const LibraryTable& table, const vn::grid::Grid*) {
    vn::Guarded("initGetFeature", 830, [&] { gBoundTable = &table; });
}

bool MyGetFeature(std::string& code, FeatureDefinition& record) {
    if (!gBoundTable) {
        return vn::Guarded("MyGetFeature", 839, []() -> bool {
            throw std::logic_error("the field-code parser has no feature library bound");
        });
    }
    return MyGetFeature(*gBoundTable, code, record);
}

bool MyGetFeature(const LibraryTable& table, std::string& code, FeatureDefinition& record) {
    return vn::Guarded("MyGetFeature", 839, [&] { return Parse(table, record).Run(code); });
}

void ResetFeature(FeatureDefinition& record) {
    vn::Guarded("ResetFeature", 837, [&] {
        std::string initial = std::move(record.InitialAttributes);
        VN5::ResetFeature(record);
        record.InitialAttributes = std::move(initial);
    });
}

std::string_view GetStringID(std::string_view& text, bool forced, int style) {
    return vn::Guarded("GetStringID", 835, [&] {
        if (text.empty() || !(forced || style == FullStringNumberSuffix || style == Combined))
            return std::string_view();
        std::size_t end = text.size();
        if (text[end - 1] == ')') --end;
        std::size_t start = end;
        while (start > 0 && IsDigit(text[start - 1])) --start;
        std::string_view number = text.substr(start, end - start);
        if (start > 0 && (text[start - 1] == '(' || text[start - 1] == '#')) --start;
        text = text.substr(0, start);
        return number;
    });
}

std::string GetStringID(std::string& text, bool forced, int style) {
    std::string_view rest = text;
    std::string number(GetStringID(rest, forced, style));
    text.resize(rest.size());
    return number;
}

bool MxGuess(std::string_view text, std::string& before, std::string& after) {
    return vn::Guarded("MxGuess", 838, [&] {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > ':') continue;
            before.assign(text.substr(0, i));
            after.assign(text.substr(i));
            return true;
        }
        return false;
    });
}

} // namespace modMyGetFeature
