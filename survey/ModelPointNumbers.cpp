/*
 * Keeps the numbers of a point dump in a text file beside the model and looks them up by raw row.
 * Write and WriteLines replace the file, Read turns it into lists of numbers, and NumberOf and
 * NumberOfShot answer from those lists. Three states run through the code: without a file the
 * feature row itself is the number, an empty or damaged file names no shot, and a whole one gives
 * the dumped numbers. The file is keyed by raw row, so the Follow functions must run when raw rows
 * shift.
 */
#include "ModelPointNumbers.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "FeatureLevels.h"
#include "FieldOrder.h"
#include "core/QivFiles.h"
#include "frmGridsRawRows.h"
#include "platform/grid/Grid.h"
#include "platform/profile/FileContents.h"

namespace {

constexpr const char* kPointNumbersTitle = "VN5 Point Numbers";

// A whole number and nothing else.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses "12a", and from_chars itself takes no leading space or plus sign. An
    // empty text fails too.
    if (fault != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A numbers file that could not be written: left as it was, it would name
// shots by the rows of before; removed, the model would be taken for one made
// before numbers were kept and be addressed by feature rows. Emptied (which
// needs no room) it names none.
void NameNoShot(const std::string& file) {
    if (std::ofstream cut(file, std::ios::binary | std::ios::trunc); cut) return;
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

} // namespace

std::string ModelPointNumbers::FileOf(const std::string& model) {
    std::filesystem::path path(Qivutils::NativePath(model));
    return path.replace_extension("PTN").string();
}

// A line a shot of the model, 900,000 on a large survey: written in place.
void ModelPointNumbers::AppendLine(std::string& text, const Dumped& shot) {
    char line[32];
    // The longest int, -2147483648, has 11 characters, so a line needs at most 11 + 1 + 11 + 2 =
    // 25 of the 32 bytes.
    char* end = std::to_chars(line, line + 11, shot.number).ptr;
    *end++ = ',';
    end = std::to_chars(end, end + 11, shot.rawRow).ptr;
    *end++ = '\r';
    *end++ = '\n';
    text.append(line, end);
}

bool ModelPointNumbers::Write(const std::string& model, const std::vector<Dumped>& dumped,
                              std::string* reason) {
    std::string lines;
    lines.reserve(dumped.size() * 16);
    for (const Dumped& d : dumped) AppendLine(lines, d);
    return WriteLines(model, lines, reason);
}

bool ModelPointNumbers::WriteLines(const std::string& model, std::string_view lines, std::string* reason) {
    const std::string file = FileOf(model);
    const auto produce = [&](const vn::files::ContentSink& sink) {
        sink(std::string(kPointNumbersTitle) + "\r\n") && sink(lines);
    };
    if (vn::files::ReplaceFileContentsWith(file, produce, reason, false)) return true;
    // An older dump's file may still be in place here, so it is emptied before the failure is
    // reported.
    NameNoShot(file);
    return false;
}

ModelPointNumbers ModelPointNumbers::Read(const std::string& model) {
    ModelPointNumbers numbers;
    const std::string file = Qivutils::ResolveFileName(FileOf(model));
    std::optional<std::string> bytes = vn::files::ReadWholeFile(file);
    if (!bytes) return numbers;
    // Set before the title is checked, so that an emptied file gives -1 for a shot and not its
    // feature row.
    numbers.kept_ = true;
    const std::vector<std::string> lines = vn::files::SplitLines(*bytes);
    if (lines.empty() || lines.front() != kPointNumbersTitle) return numbers;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t comma = line.find(',');
        const std::optional<int> number =
            comma == std::string::npos ? std::nullopt : WholeNumber(std::string_view(line).substr(0, comma));
        const std::optional<int> raw =
            number ? WholeNumber(std::string_view(line).substr(comma + 1)) : std::nullopt;
        if (!raw) { // not whole: no number of it is trusted
            numbers.byRaw_.clear();
            return numbers;
        }
        // File order is kept within a raw row, because NumberOfShot picks by position.
        numbers.byRaw_[*raw].push_back(*number);
    }
    return numbers;
}

void ModelPointNumbers::FollowRawRows(const std::string& model, const std::function<int(int)>& newRow) {
    const ModelPointNumbers numbers = Read(model);
    // Writing here would create a file for a model that has none, and its shots would then get -1
    // instead of their feature rows.
    if (!numbers.kept_) return;
    std::vector<Dumped> dumped;
    for (const auto& [raw, kept] : numbers.byRaw_)
        if (const int row = newRow(raw); row > 0)
            for (int number : kept) dumped.push_back({number, row});
    // The map yields raw rows in no fixed order; sorting makes the numbers rise again through the
    // file and within each raw row.
    std::sort(dumped.begin(), dumped.end(),
              [](const Dumped& a, const Dumped& b) { return a.number < b.number; });
    std::string reason;
    // The reason is not passed on; on failure WriteLines has already called NameNoShot.
    Write(model, dumped, &reason);
}

void ModelPointNumbers::FollowRemovedRawRows(const std::string& model, std::vector<int> removed) {
    if (removed.empty()) return;
    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    FollowRawRows(model, [&removed](int raw) {
        // With rows 3 and 5 removed, row 4 has one removed row before it and becomes 3, row 7 has
        // two and becomes 5, and row 5 itself gives 0 and is dropped. Repeats had to go first, or
        // each would count.
        const auto below = std::lower_bound(removed.begin(), removed.end(), raw);
        if (below != removed.end() && *below == raw) return 0;
        return raw - static_cast<int>(below - removed.begin());
    });
}

std::optional<std::string> ModelPointNumbers::Saved(const std::string& model) {
    if (model.empty()) return std::nullopt;
    return vn::files::ReadWholeFile(Qivutils::ResolveFileName(FileOf(model)));
}

void ModelPointNumbers::PutBack(const std::string& model, const std::optional<std::string>& saved) {
    if (model.empty()) return; // no model named: no file of one
    const std::string file = FileOf(model);
    std::string reason;
    if (!saved) { // none was kept: the model is addressed as before numbers were kept
        std::error_code ec;
        std::filesystem::remove(file, ec);
    } else if (!vn::files::ReplaceFileContents(file, *saved, &reason, false)) {
        NameNoShot(file);
    }
}

int ModelPointNumbers::NumberOf(const vn::grid::Grid& feat, int featureRow) const {
    if (!kept_) return featureRow;
    const int raw = GridRows::LeadingInt(feat.TextView(featureRow, FieldOrder.FeatRaw));
    const auto found = byRaw_.find(raw);
    if (raw <= 0 || found == byRaw_.end()) return -1;
    std::size_t before = 0; // point rows of the same shot above this one
    // The count matters only when the raw row has several numbers. It walks the grid from the top
    // for each call, which is why a pass over many rows counts for itself and calls NumberOfShot.
    if (found->second.size() > 1)
        for (int row = feat.FixedRows(); row < featureRow; ++row)
            if (feat.Outline().Level(row) == survey::kPointLevel &&
                GridRows::LeadingInt(feat.TextView(row, FieldOrder.FeatRaw)) == raw)
                ++before;
    return NumberOfShot(featureRow, raw, before);
}

int ModelPointNumbers::NumberOfShot(int featureRow, int rawRow, std::size_t before) const {
    if (!kept_) return featureRow;
    const auto found = byRaw_.find(rawRow);
    if (rawRow <= 0 || found == byRaw_.end()) return -1;
    const std::vector<int>& dumped = found->second;
    if (dumped.size() == 1) return dumped.front();
    // With 40 and 57 dumped for a raw row, its first point row gets 40, its second 57 and a third
    // -1.
    return before < dumped.size() ? dumped[before] : -1;
}
