#pragma once
// A started program for tests: a scratch application folder and data root with
// a master feature library named in the system settings, the program put
// together without a screen (or with one, offscreen, its main window shown on
// request), start-up run, and the message routine recording questions. The
// fixture HeadlessProgramTest prepares the same folder for runs of the
// program itself (testsupport/HeadlessRun.h).
#include "cad/ui/CADctrlWidget.h"
#include "compute/ui/frmComputationsTolFailures.h"
#include "core/AppGlobals.h"
#include "shell/CommandLog.h"
#include "shell/frmAlpha.h"
#include "shell/frmStatus.h"
#include "shell/ui/VN51Program.h"
#include "shell/ui/frmAlphaView.h"
#include "shell/ui/frmStatusView.h"
#include "survey/frmLib.h"
#include "survey/ui/usrText.h"
#include "testsupport/ModalAnswers.h"
#include "testsupport/PickAnswers.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vn::test {

// A new feature library (what the library window makes) written under the folder; its path.
inline std::string WriteNewLibrary(TempAppFolder& folder, const std::string& relativePath) {
    const std::string path = folder.write(relativePath, "");
    frmLib library;
    library.CreateNewLibrary();
    library.gridLib.SaveGrid(path);
    return path;
}

// A new master feature library under the folder, named in the system
// settings the program reads at start-up; its path.
inline std::string WriteMasterLibrarySettings(TempAppFolder& folder) {
    const std::string library = WriteNewLibrary(folder, "data/styles/Master.LIB");
    folder.write("config/varnel/varnel.ini", "[FOLDERS]\r\nMASTERLIB=" + library + "\r\n");
    return library;
}

// A scratch application folder set up for the program started as a user
// would (RunProgram, RunScenario).
class HeadlessProgramTest : public testing::Test {
protected:
    void SetUp() override { WriteMasterLibrarySettings(folder); }
    TempAppFolder folder;
};

// Answers the "Computations Warning" box of a program on screen as a user
// would, through its buttons, once the box is shown (the box is modal: a
// test's own driver cannot answer it while the click that opened it has not
// returned). Each box takes the next answer, "Accept" when none is left; its
// text is kept.
class WarningBoxAnswers {
public:
    enum Answer { Accept, AcceptAll, Return };
    std::deque<Answer> answers;
    std::vector<std::string> texts;
    std::function<void(vn::compute::frmComputationsTolFailures&)> onBox; // before each answer

private:
    void AnswerBox(vn::compute::frmComputationsTolFailures& box) {
        texts.push_back(box.txtMessage->toPlainText().remove(QChar(0x200B)).toStdString());
        if (onBox) onBox(box);
        const Answer answer = answers.empty() ? Accept : answers.front();
        if (!answers.empty()) answers.pop_front();
        if (answer == Return) return box.CancelButton->click();
        box.chkAcceptAll->setChecked(answer == AcceptAll);
        box.OKButton->click();
    }
    ModalAnswer each_ = AnswerEvery<vn::compute::frmComputationsTolFailures>(
        [this](vn::compute::frmComputationsTolFailures& box) { AnswerBox(box); });
};

// Answers the status line's prompts on screen as PickAnswers answers picks:
// each answer runs once a prompt waits, posted into the prompt's own wait, and
// is given the prompt. A prompt left waiting kPickPatienceMs (no answer left,
// or one that did not end it) fails the running test naming the prompt and is
// ended as Escape ends it.
class PromptAnswers {
public:
    explicit PromptAnswers(frmStatus& status, int patienceMs = kPickPatienceMs)
        : status_(status), patienceMs_(patienceMs), before_(std::move(status.promptWaits)) {
        status_.promptWaits = [this](const std::string& prompt) { Began(prompt); };
        patience_.setSingleShot(true);
        QObject::connect(&patience_, &QTimer::timeout, [this] { OutOfPatience(); });
    }
    ~PromptAnswers() {
        status_.promptWaits = std::move(before_);
        if (!answers_.empty())
            ADD_FAILURE() << answers_.size() << " answer(s) left over: no prompt came for them";
    }
    PromptAnswers(const PromptAnswers&) = delete;
    PromptAnswers& operator=(const PromptAnswers&) = delete;

    PromptAnswers& Then(std::function<void(const std::string& prompt)> answer) {
        answers_.push_back(std::move(answer));
        return *this;
    }
    bool Done() const { return answers_.empty(); }

private:
    void Began(const std::string& prompt) {
        const int prompts = ++prompts_;
        prompt_ = prompt;
        patience_.start(patienceMs_);
        if (answers_.empty()) return; // judged when patience runs out
        std::function<void(const std::string&)> answer = std::move(answers_.front());
        answers_.pop_front();
        QTimer::singleShot(0, &patience_, [this, prompts, answer = std::move(answer), prompt] {
            if (prompts == prompts_ && status_.WaitingForResponse()) answer(prompt);
        });
    }
    void OutOfPatience() {
        if (!status_.WaitingForResponse()) return;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", patienceMs_ / 1000.0);
        ADD_FAILURE() << "the prompt \"" << prompt_ << "\" waited " << seconds
                      << " s with nothing ending it: ended";
        status_.utxtStatus_escHit();
    }

    frmStatus& status_;
    int patienceMs_;
    std::function<void(const std::string&)> before_; // the hook set before, put back at the end
    std::deque<std::function<void(const std::string&)>> answers_;
    int prompts_ = 0;
    std::string prompt_;
    QTimer patience_;
};

class StartedProgram {
public:
    explicit StartedProgram(bool onScreen = false) {
        library = WriteMasterLibrarySettings(folder);
        program = std::make_unique<VN51Program>(onScreen);
        started = program->Alpha().InitialLoad();
        if (!onScreen) return;
        warnings = std::make_unique<WarningBoxAnswers>();
        unansweredPicks = std::make_unique<PickAnswers>(program->CadWidget().View().Input());
        unansweredPrompts = std::make_unique<PromptAnswers>(alpha().Status());
    }
    frmAlpha& alpha() { return program->Alpha(); }
    // The main window of a program started on screen, shown at the size and
    // exposed on the (offscreen) screen; null when it did not show.
    frmAlphaView* ShowWindow(int width, int height) {
        frmAlphaView* window = program->Window();
        if (!window) return nullptr;
        window->resize(width, height);
        window->show();
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }
    // Waits for the start-up's general timer, which focuses the command line
    // once the window shows; true once it has run and the line has the keys.
    bool CommandLineFocused(int patienceMs = kPickPatienceMs) {
        QLineEdit* line = program->StatusPane()->utxtStatus().txtbox();
        return QTest::qWaitFor([&] { return alpha().GeneralTimerTag != "1" && line->hasFocus(); },
                               patienceMs);
    }
    // Runs one command line as if typed.
    void run(const std::string& line) { alpha().RunCommand(line); }
    std::string commandLog() const { return TempAppFolder::read(VN5::CommandLogPath()); }
    // Writes a file under the scratch folder; its path.
    std::string write(const std::string& relativePath, const std::string& contents) {
        return folder.write(relativePath, contents);
    }

    TempAppFolder folder;
    RecordingProgramLog log;
    RecordingMessageRoutine messages;
    std::string library;
    std::unique_ptr<VN51Program> program;
    bool started = false;
    std::unique_ptr<WarningBoxAnswers> warnings; // on screen only
    // On screen: a pick that no test's answers take fails its test and is
    // ended after kPickPatienceMs (a test's own PickAnswers take over while they live).
    std::unique_ptr<PickAnswers> unansweredPicks;
    std::unique_ptr<PromptAnswers> unansweredPrompts; // the same for the status line's prompts
};

// The commands that only look around the drawing (zooms, pans, redraws) as a
// user types them, written here apart from the program's own list
// (shell/ReservedCommands.cpp): a look around changes nothing of the project.
inline constexpr auto kLookAroundLines =
    std::to_array<std::string_view>({"ze", "toolzoom", "zi", "zo", "zp", "fz 500", "setgz", "pu", "pd", "pl",
                                     "pr", "redraw", "regen", "rdoff", "rdon"});

inline std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// How many times a text occurs.
inline int Occurrences(const std::string& text, const std::string& sought) {
    int n = 0;
    for (std::size_t at = text.find(sought); at != std::string::npos; at = text.find(sought, at + 1)) ++n;
    return n;
}

// Whether closing asks to save the project now; Cancel keeps it open (a
// close that does not ask closes it).
inline bool AsksToSaveOnClose(StartedProgram& p) {
    p.messages.messages.clear();
    p.messages.answers = {vb::Cancel};
    p.run("close");
    p.messages.answers.clear();
    for (const auto& message : p.messages.messages)
        if (message.prompt == "Do you want to Save ?") return true;
    return false;
}

// What one autosave tick says (the interval is one tick).
inline std::string AutosaveTick(StartedProgram& p) {
    std::string said;
    p.alpha().Status().echo = [&](const std::string& line) { said = line; };
    p.alpha().timerAutoSave_Timer();
    p.alpha().Status().echo = nullptr;
    return said;
}

} // namespace vn::test
