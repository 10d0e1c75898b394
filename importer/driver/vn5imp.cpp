// vn5imp: the importer control from the command line.
//   vn5imp load GRID FILE MODE       reads FILE by importer MODE into the raw grid
//                                    file GRID (an empty raw grid when GRID is
//                                    missing) and prints the warnings
//   vn5imp convert SRC TARGET MODE [--date YYYY-MM-DD]
//                                    writes TARGET from the grid file SRC by
//                                    export mode MODE (a positive mode is taken
//                                    as its negative); --date fixes the date the
//                                    comma record file carries (default today)
//   vn5imp types                     lists the import and the export modes
//   vn5imp dump GRID                 prints a grid file as tab-separated text: per
//                                    row its kind, cell-0 data, outline level, node
//                                    flag, italic flag, the cells by column key and
//                                    the radians kept as cell data
// Messages and error boxes go to standard error. Exit status 1 on failure: an
// unknown mode, or a file that yields no observation by the mode asked for.
#include "core/Messages.h"
#include "importer/DVN5FileImporter.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFile.h"
#include "platform/profile/FileContents.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

class StandardErrorRoutine final : public vn::MessageRoutine {
public:
    int ShowMessage(const std::string& prompt, int buttons, const std::string& title, const std::string&,
                    long) override {
        std::cerr << "[" << title << "] " << prompt << "\n";
        return vn::DefaultAnswer(buttons);
    }
};

struct ControlDeleter {
    void operator()(DVN5FileImporter* control) const { VN5FileImporterDestroyControl(control); }
};
using Control = std::unique_ptr<DVN5FileImporter, ControlDeleter>;

bool ParseMode(const std::string& text, std::int32_t& mode) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mode);
    if (ec != std::errc() || end != text.data() + text.size()) {
        std::cerr << "vn5imp: the mode \"" << text << "\" is not a whole number\n";
        return false;
    }
    return true;
}

Control MakeControl(StandardErrorRoutine& routine) {
    Control control(VN5FileImporterCreateControl());
    if (control) control->SetMessageRoutine(&routine);
    return control;
}

// The importer mode that reads a folder (a Leica 1200 job folder), not a file.
constexpr std::int32_t kLeicaFolderMode = 115;

// A raw grid with nothing in it yet: the header row and the kind column.
void WriteEmptyRawGrid(const std::string& path) {
    vn::grid::Grid grid(1, 1, 1, 0);
    vn::grid::SaveGridFile(grid, path);
}

// Whether a "#<mode>;<name>|" list names the mode.
bool ListsMode(const std::string& list, std::int32_t mode) {
    return list.find("#" + std::to_string(mode) + ";") != std::string::npos;
}

bool KnownMode(const std::string& list, std::int32_t mode, const char* kind) {
    if (ListsMode(list, mode)) return true;
    std::cerr << "vn5imp: " << mode << " is not an " << kind << " mode (vn5imp types lists them)\n";
    return false;
}

// The observation rows of a raw grid file (the rows under a file's own row); 0
// when it cannot be read.
int ObservationRows(const std::string& gridPath) {
    vn::grid::Grid grid;
    try {
        vn::grid::LoadGridFile(grid, gridPath);
    } catch (const std::exception&) {
        return 0;
    }
    int rows = 0;
    for (int r = 1; r < grid.Rows(); ++r)
        if (!grid.Outline().IsSubTotal(r)) ++rows;
    return rows;
}

int Load(const std::string& gridPath, const std::string& file, const std::string& modeText) {
    std::int32_t mode = 0;
    if (!ParseMode(modeText, mode)) return 1;
    StandardErrorRoutine routine;
    Control control = MakeControl(routine);
    if (!control) return 1;
    if (!KnownMode(control->ImportTypes(), mode, "import")) return 1;
    // A file that cannot be read is the user's: said plainly, the grid untouched.
    if (const std::string why = vn::files::WhyUnreadable(file); !why.empty() && mode != kLeicaFolderMode) {
        std::cerr << "vn5imp: " << file << ": " << why << "\n";
        return 1;
    }
    const bool madeGrid = !std::filesystem::exists(gridPath);
    // The grid's bytes before the load, put back when the load brings nothing in.
    const std::optional<std::string> before = madeGrid ? std::nullopt : vn::files::ReadWholeFile(gridPath);
    try {
        if (madeGrid) WriteEmptyRawGrid(gridPath);
    } catch (const std::exception& failure) {
        std::cerr << "vn5imp: " << failure.what() << "\n";
        return 1;
    }
    control->SetGridOutFile(gridPath);
    const int rowsBefore = ObservationRows(gridPath);
    bool loaded = control->LoadFile(file, mode);
    std::string warnings = control->Warnings();
    if (!warnings.empty()) std::cout << "Warnings:" << warnings << "\n";
    if (loaded && ObservationRows(gridPath) == rowsBefore) {
        std::cerr << "vn5imp: " << file << ": no observation was read by mode " << mode
                  << ": the file is not in that mode's format\n";
        loaded = false;
    }
    if (!loaded && madeGrid) std::filesystem::remove(gridPath);
    if (!loaded && before) vn::files::ReplaceFileContents(gridPath, *before);
    return loaded ? 0 : 1;
}

// "YYYY-MM-DD" as a valid date.
bool ParseDate(const std::string& text, std::chrono::year_month_day& date) {
    int year = 0;
    unsigned month = 0, day = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &end) != 3 || text.size() != 10) {
        std::cerr << "vn5imp: the date \"" << text << "\" is not of the form YYYY-MM-DD\n";
        return false;
    }
    date = std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day};
    if (!date.ok()) std::cerr << "vn5imp: the date \"" << text << "\" does not exist\n";
    return date.ok();
}

int Convert(const std::string& source, std::string target, const std::string& modeText,
            const std::string& dateText) {
    std::int32_t mode = 0;
    std::chrono::year_month_day date{};
    if (!ParseMode(modeText, mode) || (!dateText.empty() && !ParseDate(dateText, date))) return 1;
    StandardErrorRoutine routine;
    Control control = MakeControl(routine);
    if (!control) return 1;
    if (!KnownMode(control->ExportTypes(), mode > 0 ? -mode : mode, "export")) return 1;
    if (!dateText.empty()) control->SetClock([date] { return date; });
    return control->ConvertFile(source, target, mode) ? 0 : 1;
}

// Each list entry "#<mode>;<name>|" on a line of its own: mode, tab, name.
void PrintTypes(const char* heading, const std::string& list) {
    std::cout << heading << "\n";
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('|', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        std::size_t semicolon = entry.find(';');
        if (!entry.empty() && entry[0] == '#' && semicolon != std::string::npos)
            std::cout << entry.substr(1, semicolon - 1) << "\t" << entry.substr(semicolon + 1) << "\n";
        start = end + 1;
    }
}

int Types() {
    StandardErrorRoutine routine;
    Control control = MakeControl(routine);
    if (!control) return 1;
    PrintTypes("import modes (vn5imp load):", control->ImportTypes());
    PrintTypes("export modes (vn5imp convert):", control->ExportTypes());
    return 0;
}

std::string Radians(const vn::grid::Grid& grid, int row, int col) {
    const auto* props = grid.CellPropsAt(row, col);
    if (!props || props->data.kind() != vn::grid::GridValue::Kind::Number) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", props->data.AsNumber());
    return text;
}

bool RowIsItalic(const vn::grid::Grid& grid, int row) {
    for (int c = 0; c < grid.Cols(); ++c)
        if (const auto* props = grid.CellPropsAt(row, c); props && props->italic) return true;
    return false;
}

int Dump(const std::string& gridPath) {
    vn::grid::Grid grid;
    try {
        vn::grid::LoadGridFile(grid, gridPath);
    } catch (const std::exception& failure) {
        std::cerr << "vn5imp: " << failure.what() << "\n";
        return 1;
    }
    std::set<int> angleCols;
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 1; c < grid.Cols(); ++c)
            if (!Radians(grid, r, c).empty()) angleCols.insert(c);
    std::cout << "row\tkind\tsource\tlevel\tnode\titalic";
    for (int c = 1; c < grid.Cols(); ++c) std::cout << "\t" << grid.Columns().Key(c);
    for (int c : angleCols) std::cout << "\t" << grid.Columns().Key(c) << " rad";
    std::cout << "\n";
    for (int r = 1; r < grid.Rows(); ++r) {
        const auto* kindProps = grid.Cols() > 0 ? grid.CellPropsAt(r, 0) : nullptr;
        std::cout << r << "\t" << (grid.Cols() > 0 ? grid.TextView(r, 0) : "") << "\t"
                  << (kindProps ? kindProps->data.Text() : "") << "\t" << grid.Outline().Level(r) << "\t"
                  << (grid.Outline().IsSubTotal(r) ? 1 : 0) << "\t" << (RowIsItalic(grid, r) ? 1 : 0);
        for (int c = 1; c < grid.Cols(); ++c) std::cout << "\t" << grid.TextView(r, c);
        for (int c : angleCols) std::cout << "\t" << Radians(grid, r, c);
        std::cout << "\n";
    }
    return 0;
}

int Usage() {
    std::cerr
        << "usage: vn5imp load GRID FILE MODE | convert SRC TARGET MODE [--date YYYY-MM-DD] | dump GRID | "
           "types\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "load" && argc == 5) return Load(argv[2], argv[3], argv[4]);
    if (command == "convert" && argc == 5) return Convert(argv[2], argv[3], argv[4], "");
    if (command == "convert" && argc == 7 && std::string(argv[5]) == "--date")
        return Convert(argv[2], argv[3], argv[4], argv[6]);
    if (command == "types" && argc == 2) return Types();
    if (command == "dump" && argc == 3) return Dump(argv[2]);
    return Usage();
}
