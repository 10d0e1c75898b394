/*
 * Turns values and cell ranges into the text of undo rows and back, keeping no state between
 * calls. A location is joined by Location and split again through Field. UndoClip and PutUndoClip
 * share one escape scheme, so a change to either must be matched in the other.
 */
#include "GridUndoText.h"

#include "core/VbNumber.h"

namespace gridundo {

using vn::grid::GridValue;

std::string IntText(std::int64_t value) {
    return std::to_string(value);
}

std::string BoolText(bool value) {
    return value ? "True" : "False";
}

std::string SingleText(float value) {
    return vb::NumberText(vb::RoundSignificant(value, 7));
}

std::string Location(int a, int b) {
    return IntText(a) + "," + IntText(b);
}

std::int32_t TextToInt(const std::string& text) {
    return static_cast<std::int32_t>(GridValue(text).AsInteger());
}

bool TextToBool(const std::string& text) {
    return GridValue(text).AsBoolean();
}

// Skips index separators, then takes the text up to the next one or the end: field 1 of "3,7"
// starts at offset 2 and gives "7".
std::string Field(std::string_view text, char separator, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        auto next = text.find(separator, start);
        if (next == std::string_view::npos) return {};
        start = next + 1;
    }
    auto end = text.find(separator, start);
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

int LocationNumber(const std::string& location, int index) {
    return TextToInt(Field(location, ',', index));
}

std::string UndoClip(const vn::grid::Grid& grid, int row1, int col1, int row2, int col2) {
    std::string clip;
    for (int r = row1; r <= row2; ++r) {
        if (r > row1) clip += '\r';
        for (int c = col1; c <= col2; ++c) {
            if (c > col1) clip += '\t';
            for (char ch : grid.TextView(r, c)) {
                // Without the doubled backslash, a cell holding a backslash and then t would come
                // back as a tab.
                if (ch == '\\' || ch == '\t' || ch == '\r') clip += '\\';
                clip += ch == '\t' ? 't' : ch == '\r' ? 'r' : ch;
            }
        }
    }
    return clip;
}

void PutUndoClip(vn::grid::Grid& grid, int row1, int col1, int row2, int col2, std::string_view clip) {
    int r = row1, c = col1;
    std::string cell;
    // Text for cells beyond the range is dropped, and the clear discards it; a moved-from string
    // has no dependable content either.
    auto flush = [&] {
        if (r <= row2 && c <= col2) grid.SetTextMatrix(r, c, std::move(cell));
        cell.clear();
    };
    for (std::size_t i = 0; i < clip.size(); ++i) {
        char ch = clip[i];
        if (ch == '\t' || ch == '\r') {
            flush();
            if (ch == '\t')
                ++c;
            else
                ++r, c = col1;
        } else if (ch == '\\' && i + 1 < clip.size()) {
            char next = clip[++i];
            cell += next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            cell += ch;
        }
    }
    // No separator follows the last cell, so it is written here; an empty clip therefore empties
    // the first cell.
    flush();
}

} // namespace gridundo
