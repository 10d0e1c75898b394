// "helphelp" on a desktop without a web browser: the guide's page is shown in
// the program's own viewer, pictures and chapters included, never only as a
// line in the feedback; and where neither a browser nor the viewer can show
// it, a message says how to open the guide's Markdown files.
#include "ShellFixture.h"
#include "shell/CompositionRoot.h"
#include "shell/HelpCommands.h"
#include "shell/ui/GuideViewer.h"

#include <QApplication>
#include <QLabel>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using vn::test::StartedProgram;

namespace {

QWidget* GuideViewer() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == vn::shell::kGuideViewerTitle) return w;
    return nullptr;
}

// No $BROWSER and no xdg-open on the path while the test runs.
class NoBrowser {
public:
    NoBrowser() : path_(std::getenv("PATH") ? std::getenv("PATH") : ""), browser_(std::getenv("BROWSER")) {
        setenv("PATH", "/nonexistent", 1);
        unsetenv("BROWSER");
    }
    ~NoBrowser() {
        setenv("PATH", path_.c_str(), 1);
        if (browser_) setenv("BROWSER", browser_, 1);
    }

private:
    std::string path_;
    const char* browser_;
};

TEST(HelpViewer, WithoutABrowserTheGuideIsShownInTheProgramsViewer) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    ASSERT_NE(p.ShowWindow(1000, 700), nullptr);
    {
        NoBrowser none;
        EXPECT_FALSE(vn::shell::DesktopHasWebBrowser());
        p.run("helphelp");
    }
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    QWidget* viewer = GuideViewer();
    ASSERT_NE(viewer, nullptr) << "the guide viewer is shown";
    auto* page = viewer->findChild<QTextBrowser*>("txtGuide");
    ASSERT_NE(page, nullptr);
    const QString text = page->document()->toPlainText();
    for (const char* chapter : {"Reduce and adjust", "The coded drawing", "Scripting without windows"})
        EXPECT_TRUE(text.contains(chapter)) << chapter;
    EXPECT_TRUE(viewer->findChild<QLabel*>("lblGuidePage")->text().contains("No web browser"));
    EXPECT_TRUE(page->document()->toHtml().contains("<img")) << "the pictures are part of the page";
    viewer->grab().save(VN_TEST_OUTPUT_DIR "/guide-viewer.png");

    // Asked again, the same window comes forward rather than a second one.
    {
        NoBrowser none;
        p.run("helphelp");
    }
    int viewers = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        viewers += w->isVisible() && w->windowTitle() == vn::shell::kGuideViewerTitle;
    EXPECT_EQ(viewers, 1);
    viewer->close();
    QApplication::processEvents();

    // "helponline" on its default address, the guide's own page, does the same.
    {
        NoBrowser none;
        p.run("helponline");
    }
    EXPECT_NE(GuideViewer(), nullptr) << "helponline shows the guide in the viewer too";
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
}

TEST(HelpViewer, WhereNothingCanShowTheGuideAMessageSaysHowToOpenIt) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    vn::shell::HelpDesk& help = p.program->Root().Help();
    help.open = [](const std::string&) { return false; };
    help.view = nullptr;
    p.run("helphelp");
    EXPECT_EQ(p.alpha().CommandsFailed, 1);
    ASSERT_FALSE(p.messages.messages.empty()) << "a message box, not only the feedback line";
    const std::string& said = p.messages.messages.back().prompt;
    EXPECT_NE(said.find("No web browser opened the user's guide"), std::string::npos) << said;
    EXPECT_NE(said.find("/docs/guide/index.md"), std::string::npos) << said;
}

} // namespace
