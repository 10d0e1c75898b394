#pragma once
// The numbers the surface model knows the survey's shots by. The project's
// point dump numbers every shot by its feature-grid row when it is written (the
// model keeps a string's points in that order), and rows move afterwards: a
// point placed or given another code inserts a row above others. So the dump's
// numbers are kept beside the model by raw row ("<model>.PTN": a title line,
// then "number,raw row" for each shot dumped), and an edit passes the model the
// number its own shot was dumped under, however the rows moved since.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vn::grid {
class Grid;
}

class ModelPointNumbers {
public:
    struct Dumped {
        int number;
        int rawRow;
    };

    // The file kept beside a model (any file of its set).
    static std::string FileOf(const std::string& model);
    // Writes the numbers of a dump whole, replacing the file only when written;
    // false, with the reason, when it could not be (the file is then left empty,
    // naming no shot, so that no number of an older dump is taken for this one).
    static bool Write(const std::string& model, const std::vector<Dumped>& dumped, std::string* reason);
    // The same from the lines of the numbers, each as AppendLine puts it (a
    // large dump's lines are put together beside its walk).
    static bool WriteLines(const std::string& model, std::string_view lines, std::string* reason);
    // Appends the line of one shot: "number,raw row" and the line end.
    static void AppendLine(std::string& text, const Dumped& shot);
    // The numbers kept beside a model; a model made before numbers were kept
    // has none (Kept() false).
    static ModelPointNumbers Read(const std::string& model);
    // Raw rows inserted or deleted: each shot's raw row becomes newRow(row), a
    // shot whose row went (newRow 0 or less) is dropped. The file is written
    // again when it is kept; one that cannot be names no shot afterwards (no
    // number of a shot is then taken for another's).
    static void FollowRawRows(const std::string& model, const std::function<int(int)>& newRow);
    // Raw rows removed (numbered as before any of them went, in any order): the
    // shots below them move up, theirs are dropped. Every route that removes
    // raw rows tells the numbers, or a later edit would name another shot.
    static void FollowRemovedRawRows(const std::string& model, std::vector<int> removed);

    // The numbers file of a model as it stands (nullopt: there is none), and
    // that file put back: a snapshot of the raw grid put back after a failure
    // or a temporary change brings the numbers of its rows back with it.
    static std::optional<std::string> Saved(const std::string& model);
    static void PutBack(const std::string& model, const std::optional<std::string>& saved);

    bool Kept() const { return kept_; }
    // The model's number of the shot at a feature-grid row: the number it was
    // dumped under (the k-th point row of a raw row takes the k-th number
    // dumped for it); -1 when the model does not hold the shot (placed after the
    // dump, or a file that is not whole); the row itself when no numbers were kept.
    int NumberOf(const vn::grid::Grid& feat, int featureRow) const;
    // The same for a walk over the feature rows in order that counts the point
    // rows of each shot itself: the row of shot rawRow with `before` point rows
    // of the same shot above it.
    int NumberOfShot(int featureRow, int rawRow, std::size_t before) const;

private:
    bool kept_ = false;
    std::unordered_map<int, std::vector<int>> byRaw_;
};
