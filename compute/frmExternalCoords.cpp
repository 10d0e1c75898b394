/*
 * Turns settings and a growing text file into a live position, raw and transformed. ReadFeed moves
 * one line of the feed into the text boxes, and RefreshPosition parses the boxes into RecP and
 * carries that through the three matrices into TransP. The timer tick and GetReceivedPosition do
 * both steps in that order, while GetTransformedPosition only refreshes, so it belongs after a
 * call that has read the feed. The checks on the outside program go through child processes whose
 * command lines come from the settings.
 */
#include "frmExternalCoords.h"

#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vn::compute {

namespace {

constexpr const char* kSection = "SCS900";
constexpr const char* kDefaultRunningCheck = "pgrep|-x|scs900";

// An empty value counts as not set, so a setting can't be blanked to switch its fallback off.
std::string Setting(const char* key, const std::string& fallback) {
    const std::string value = VN5::VN5GetINI(kSection, key);
    return value.empty() ? fallback : value;
}

// Blank lines are dropped here, so linesRead_ counts lines with content and not physical lines of
// the file.
std::vector<std::string> FeedLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

} // namespace

std::vector<std::string> CommandOfSetting(const std::string& text) {
    std::vector<std::string> command;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        std::string field = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!field.empty()) command.push_back(std::move(field));
        // The last field has no bar after it, so it is stored before this return:
        // "pgrep|-x||scs900|" gives pgrep, -x, scs900.
        if (bar == std::string::npos) return command;
        start = bar + 1;
    }
}

int RunForStatus(const std::vector<std::string>& command) {
    if (command.empty()) return -1;
    std::vector<char*> argv;
    // The pointers borrow the strings of `command`, which must stay unchanged until the spawn
    // returns.
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number directly, 0 on success.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    // Blocks until the child ends, and reaps it so that no zombie is left.
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit status and gives -1, so it can't pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string frmExternalCoords::FeedPath() {
    std::string root = VN5::VN5GetINI(kSection, "DataRoot");
    if (!root.empty() && root.back() != '/' && root.back() != '\\') root += '/';
    // With DataRoot unset the default is a bare "positions.csv", relative to the working
    // directory.
    return Setting("PositionFeed", root + "positions.csv");
}

bool frmExternalCoords::IsSCS900Running() {
    return RunForStatus(CommandOfSetting(Setting("RunningCheck", kDefaultRunningCheck))) == 0;
}

void frmExternalCoords::btnStartSCS900_Click() {
    if (IsSCS900Running()) return;
    const std::vector<std::string> command = CommandOfSetting(Setting("StartCommand", ""));
    if (!command.empty()) Qivutils::StartProgram(command);
}

void frmExternalCoords::SetTransformationMatrices(double dAvgX, double dAvgY, double, double dX, double dY,
                                                  double dZ, double s, double dtheta) {
    ResetTransformation();
    // Heights keep their scale and are only shifted by dZ; the average height is ignored.
    mat.Scale(s, s, 1.0);
    mat.RotateZ(-dtheta);
    mat.Translate(dX, dY, dZ);
    matAvg.Translate(-dAvgX, -dAvgY, 0.0);
    matUndoAvg.Translate(dAvgX, dAvgY, 0.0);
    bTransform = true;
}

void frmExternalCoords::ResetTransformation() {
    mat.Identity();
    matAvg.Identity();
    matUndoAvg.Identity();
    bTransform = false;
}

// A feed that shrank was started anew.
bool frmExternalCoords::ReadFeed() {
    const std::vector<std::string> lines = FeedLines(FeedPath());
    // After 5 lines read, a feed of 2 lines starts again at its first.
    if (lines.size() < linesRead_) linesRead_ = 0;
    if (linesRead_ >= lines.size()) return false;
    const std::string& line = lines[linesRead_++];
    txtE = Qivutils::GetCommaField(0, line);
    txtN = Qivutils::GetCommaField(1, line);
    txtZ = Qivutils::GetCommaField(2, line);
    const std::string message = Qivutils::GetCommaField(3, line);
    // A line without a message keeps the old text, on which TmrRefreshEnabled depends.
    if (!message.empty()) SetMessage(message);
    if (changed) changed();
    return true;
}

void frmExternalCoords::SetMessage(const std::string& text) {
    txtMsg = text;
    if (changed) changed();
}

// Text that is no number reads 0; nothing here stops the refresh.
void frmExternalCoords::RefreshPosition() {
    RecP = {vb::Val(txtE), vb::Val(txtN), vb::Val(txtZ)};
    cadengine::Point3 p{RecP[0], RecP[1], RecP[2]};
    // Applied from the inside out: shift to the average point, transform, shift back. With average
    // E 100, s 1, dtheta 0 and dX 5, E 110 becomes 10, 15, then 115.
    if (bTransform) p = matUndoAvg.Transform(mat.Transform(matAvg.Transform(p)));
    TransP = {p.x, p.y, p.z};
    if (chkShowAsCursor && showCursor) showCursor(TransP[0], TransP[1], kCursorRadius);
}

void frmExternalCoords::TmrRefresh_Timer() {
    ReadFeed();
    RefreshPosition();
}

std::array<double, 3> frmExternalCoords::GetReceivedPosition() {
    ReadFeed();
    RefreshPosition();
    return RecP;
}

std::array<double, 3> frmExternalCoords::GetTransformedPosition() {
    RefreshPosition();
    return TransP;
}

} // namespace vn::compute
