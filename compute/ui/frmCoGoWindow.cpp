/*
 * Puts a window with three tabs over one frmCoGo object, logic_, which holds the texts, options
 * and captions shown here. Each edit box is tied by Box to a string inside logic_: typing writes
 * the string, and ShowState copies the strings back into the boxes. Button, tab and pick handlers
 * follow one pattern: call logic_, then ShowState, so that whatever the logic changed becomes
 * visible. The tab builders have to run before the first ShowState, because it uses the widgets
 * they create.
 */
#include "frmCoGoWindow.h"

#include "core/Messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vn::compute {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The "&" in a label marks its Alt key; the form layout makes the label the box's buddy, so Alt+B
// in "&Bearing " puts the focus in the bearing box.
struct MethodBox {
    const char* label;
    std::string frmCoGo::*text;
};

} // namespace

// The string must live as long as the window, since both boxes_ and the typing handler keep its
// address. Strings inside logic_ do, being part of the window itself.
QLineEdit* frmCoGoWindow::Box(QWidget* parent, std::string* text) {
    auto* box = new QLineEdit(parent);
    boxes_[box] = text;
    // textEdited fires for the user's typing but not for setText, so ShowState can fill a box
    // without this handler running.
    connect(box, &QLineEdit::textEdited, this, [text](const QString& t) { *text = t.toStdString(); });
    return box;
}

frmCoGoWindow::frmCoGoWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle("COGO Input");
    setObjectName("frmCoGo");
    auto* layout = new QVBoxLayout(this);
    tabFunc_ = new QTabWidget(this);
    tabFunc_->addTab(CreateTab(), "Create");
    tabFunc_->addTab(ReportTab(), "Report");
    tabFunc_->addTab(RadiusTab(), "Radius");
    layout->addWidget(tabFunc_);
    // Connected after the tabs are added: adding the first tab already emits currentChanged, and
    // ShowState would then use labels that RadiusTab has not created yet.
    connect(tabFunc_, &QTabWidget::currentChanged, this, [this](int tab) {
        logic_.tabFunc_Click(tab);
        ShowState();
        if (logic_.redraw) logic_.redraw(); // the marks of this tab's references
    });

    // Kept out of the layout so that it can lie over the tabs; ShowModeFrame sizes it.
    fraFuncSelect_ = new QFrame(this);
    fraFuncSelect_->setFrameShape(QFrame::Box);
    auto* modes = new QVBoxLayout(fraFuncSelect_);
    modes->addWidget(new QLabel("Select COGO Mode", fraFuncSelect_));
    const std::pair<const char*, const char*> kModes[] = {{"Create new CAD Points", "cadsym"},
                                                          {"Create new CAD Line", "poly"},
                                                          {"Create new SURVEY Points", "surveyPT"},
                                                          {"Create new SURVEY  Line", "surveyStr"}};
    for (const auto& [caption, command] : kModes) {
        auto* button = new QPushButton(caption, fraFuncSelect_);
        modes->addWidget(button);
        // The handler owns its copy of the command as a string. The frame is hidden before the
        // command runs, so the tabs are already uncovered while it works.
        connect(button, &QPushButton::clicked, this, [this, command = std::string(command)] {
            ShowModeFrame(false);
            if (runCommand) runCommand(command);
        });
    }
    auto* cancel = new QPushButton("Cancel", fraFuncSelect_);
    modes->addWidget(cancel);
    // Cancel closes the whole window, not just the frame.
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    fraFuncSelect_->hide();
    ShowState();
}

QWidget* frmCoGoWindow::CreateTab() {
    auto* tab = new QWidget;
    auto* layout = new QFormLayout(tab);
    layout->addRow("Ref 1", Box(tab, &logic_.txtRef1));
    ref2Row_ = Box(tab, &logic_.txtRef2);
    layout->addRow("Ref 2", ref2Row_);
    tabMethod_ = new QTabWidget(tab);
    // The order here sets the index that tabMethod_Click receives: "Brg && Dist" is 0, "Chn:Off"
    // is 2, "Left/Right" is 4. Moving an entry changes what the logic is told.
    const std::vector<std::pair<const char*, std::vector<MethodBox>>> kMethods = {
        {"Brg && Dist", {{"&Bearing ", &frmCoGo::txtBrg}, {"&Distance", &frmCoGo::txtDist}}},
        {"delta XY", {{"Delta &X", &frmCoGo::TxtX}, {"Delta &Y", &frmCoGo::txtY}}},
        {"Chn:Off", {{"&Chainage", &frmCoGo::txtChn}, {"&Offset", &frmCoGo::txtOff}}},
        {"Two Dist", {{"Dist &1", &frmCoGo::txtD1}, {"Dist &2", &frmCoGo::txtD2}}},
        {"Left/Right",
         {{"Turn &Left", &frmCoGo::txtLft},
          {"Turn &Right", &frmCoGo::txtRgt},
          {"&Forward", &frmCoGo::txtFor}}}};
    for (const auto& [caption, fields] : kMethods) {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        for (const MethodBox& f : fields) form->addRow(f.label, Box(page, &(logic_.*f.text)));
        // Compared with the doubled ampersand as written in kMethods; a changed caption there must
        // be changed here too, or the check box disappears.
        if (std::string(caption) == "Brg && Dist") {
            auto* relative = new QCheckBox("Relative to:", page);
            connect(relative, &QCheckBox::toggled, this, [this](bool on) { logic_.chkRelative = on; });
            form->addRow(relative, new QLabel(Q(logic_.lblBrg), page));
        }
        tabMethod_->addTab(page, caption); // "&&" shows as one ampersand
    }
    // Connected after the pages are added, for the same reason as tabFunc_: ShowState needs
    // widgets that are built later.
    connect(tabMethod_, &QTabWidget::currentChanged, this, [this](int tab) {
        logic_.tabMethod_Click(tab);
        ShowState();
    });
    layout->addRow(tabMethod_);
    auto* doit = new QPushButton("Do", tab);
    // ShowState finds this button and "chkRoll" by these names, so a rename must be made there as
    // well.
    doit->setObjectName("btnDoit");
    auto* roll = new QCheckBox("Roll Ref", tab);
    roll->setObjectName("chkRoll");
    connect(roll, &QCheckBox::toggled, this, [this](bool on) { logic_.chkRoll = on; });
    connect(doit, &QPushButton::clicked, this, [this] {
        // Cleared first, so a message after the call can only come from this press and not from an
        // earlier refusal.
        logic_.lastFault.clear();
        logic_.btnDoit_Click();
        ShowState();
        if (!logic_.lastFault.empty())
            VN5::ShowMessage("COGO refused: " + logic_.lastFault + "; nothing was sent",
                             vb::OKOnly + vb::Exclamation, vn::kProgramTitle);
    });
    layout->addRow(roll, doit);
    return tab;
}

QWidget* frmCoGoWindow::ReportTab() {
    auto* tab = new QWidget;
    auto* layout = new QGridLayout(tab);
    layout->addWidget(new QLabel("Ref 1"), 0, 0);
    reportRef1_ = Box(tab, &logic_.txtRef1b);
    reportRef1_->setObjectName("txtRef1b");
    layout->addWidget(reportRef1_, 0, 1, 1, 2);
    pickReport_ = new QPushButton("..", tab);
    pickReport_->setObjectName("btnPickReport");
    pickReport_->hide();
    layout->addWidget(pickReport_, 0, 3);
    connect(pickReport_, &QPushButton::clicked, this, [this] {
        pt3d first{}, second{};
        // With no pick function set, or a pick that returns false, the report stays as it was.
        if (!pickReportLine || !pickReportLine(first, second)) return;
        logic_.PickReportLine(first, second);
        ShowState();
    });
    layout->addWidget(new QLabel("Ref 2"), 1, 0);
    layout->addWidget(Box(tab, &logic_.txtRef2b), 1, 1, 1, 3);
    const char* kColumns[] = {"Slope", "Plan", "Vertical"};
    for (int c = 0; c < 3; ++c) layout->addWidget(new QLabel(kColumns[c]), 2, c + 1);
    struct Cell {
        const char* row;
        std::string ConnectionReport::*text;
        ReportBox box;
    };
    // The ReportBox beside "va" is never used, because that cell is read-only and is not entered
    // in reportBoxes_.
    const Cell cells[3][3] = {{{"Distance", &ConnectionReport::slope, ReportBox::Slope},
                               {"", &ConnectionReport::plan, ReportBox::Plan},
                               {"", &ConnectionReport::vertical, ReportBox::Vertical}},
                              {{"Gradient", &ConnectionReport::percentage, ReportBox::Percentage},
                               {"", &ConnectionReport::ratio, ReportBox::Ratio},
                               {"", &ConnectionReport::va, ReportBox::Vertical}},
                              {{"Bearing", &ConnectionReport::bearing, ReportBox::Bearing},
                               {"", &ConnectionReport::deltaE, ReportBox::DeltaE},
                               {"", &ConnectionReport::deltaN, ReportBox::DeltaN}}};
    // Grid rows 0 to 2 hold the references and headings and column 0 the row names, hence r + 3
    // and c + 1: deltaE at r = 2, c = 1 lands in row 5, column 2.
    for (int r = 0; r < 3; ++r) {
        layout->addWidget(new QLabel(cells[r][0].row), r + 3, 0);
        for (int c = 0; c < 3; ++c) {
            QLineEdit* box = Box(tab, &(logic_.report.*cells[r][c].text));
            const bool editable = !(r == 1 && c == 2); // "VA" is shown only
            box->setReadOnly(!editable);
            if (editable) {
                reportBoxes_[box] = cells[r][c].box;
                // Runs on Return or when the box loses the focus, so EditReport gets the finished
                // text rather than one call per key.
                connect(box, &QLineEdit::editingFinished, this, [this, box] {
                    logic_.EditReport(reportBoxes_[box], box->text().toStdString());
                    ShowState();
                });
            }
            layout->addWidget(box, r + 3, c + 1);
        }
    }
    return tab;
}

QWidget* frmCoGoWindow::RadiusTab() {
    auto* tab = new QWidget;
    auto* layout = new QFormLayout(tab);
    auto* points = new QRadioButton("Points", tab);
    auto* string = new QRadioButton("String", tab);
    // One connection serves both buttons: they share a parent and exclude each other, so choosing
    // "Points" switches "String" off and stores false.
    connect(string, &QRadioButton::toggled, this, [this](bool on) { logic_.optString = on; });
    auto* add = new QHBoxLayout;
    add->addWidget(points);
    add->addWidget(string);
    layout->addRow("Add", add);
    lblNum_ = new QLabel(tab);
    lblMin_ = new QLabel(tab);
    lblMax_ = new QLabel(tab);
    lblRad_ = new QLabel(tab);
    layout->addRow("Number Analysed", lblNum_);
    layout->addRow("Minimum Radius", lblMin_);
    layout->addRow("Maximum Radius", lblMax_);
    layout->addRow("Best Radius", lblRad_);
    auto* reset = new QPushButton("&Reset", tab);
    connect(reset, &QPushButton::clicked, this, [this] {
        logic_.btnReset_Click();
        ShowState();
    });
    layout->addRow(reset);
    return tab;
}

void frmCoGoWindow::ShowModeFrame(bool show) {
    // Sized at each call to cover the window as it is now; the filled background and raise keep
    // the tabs from showing through or above it.
    fraFuncSelect_->setGeometry(0, 0, width(), height());
    fraFuncSelect_->setAutoFillBackground(true);
    fraFuncSelect_->setVisible(show);
    if (show) fraFuncSelect_->raise();
}

void frmCoGoWindow::ShowAsConnectionReport() {
    setWindowTitle("Connection Report");
    // Index 1 is "Report" by the order of the addTab calls. If another tab was current, this also
    // runs the tab handler and so tabFunc_Click(1).
    tabFunc_->setCurrentIndex(1);
    pickReport_->show();
    reportRef1_->setFocus();
}

void frmCoGoWindow::NewPick(double x, double y, double z) {
    logic_.NewPick(x, y, z);
    ShowState();
}

void frmCoGoWindow::ShowState() {
    // Only boxes whose text differs are set, because setText would move the cursor to the end
    // while the user is typing.
    for (auto& [box, text] : boxes_)
        if (box->text().toStdString() != *text) box->setText(Q(*text));
    ref2Row_->setEnabled(logic_.ref2Visible);
    if (auto* doit = findChild<QPushButton*>("btnDoit")) doit->setText(Q(logic_.btnDoitCaption));
    // A changed tick fires the toggled handler, which writes the same value back to
    // logic_.chkRoll, so it ends there.
    if (auto* roll = findChild<QCheckBox*>("chkRoll")) roll->setChecked(logic_.chkRoll);
    lblNum_->setText(Q(logic_.lblNum));
    lblMin_->setText(Q(logic_.lblMin));
    lblMax_->setText(Q(logic_.lblMax));
    lblRad_->setText(Q(logic_.lblRad));
}

} // namespace vn::compute
