#include "frmDiamondView.h"

#include "core/VnError.h"
#include "tools/rail/frmDiamond.h"

#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace vn::rail {

namespace {

// Twips to pixels at the usual 96 dots an inch.
constexpr int kTwipsPerPixel = 15;

struct ButtonAction {
    const char* caption;
    void (*run)(frmDiamond&);
};

const ButtonAction kButtons[] = {
    {"Generate Rail Points", [](frmDiamond& w) { w.btnGenerateRailPts_Click(); }},
    {"Generate WinALC", [](frmDiamond& w) { w.btnGenerateWinALC_Click(); }},
    {"Add To CAD", [](frmDiamond& w) { w.btnCopyToCad_Click(); }},
    {"Add Points", [](frmDiamond& w) { w.btnAddPoints_Click(); }},
    {"Shuffle", [](frmDiamond& w) { w.btnShuffle_Click(); }},
};

QString Text(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

frmDiamondView::frmDiamondView(frmDiamond& window, QWidget* owner)
    : QDialog(owner), window_(window), grid_(new QTableWidget(this)), status_(new QPlainTextEdit(this)),
      menu_(new QMenu(this)) {
    setObjectName("frmDiamond");
    setWindowTitle("Geismar Diamond Tools");
    setModal(false);
    grid_->setObjectName("grdDiamond");
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    status_->setObjectName("txtStatus");
    status_->setReadOnly(true);
    for (const char* item : {"Set Offset", "Smooth In", "Smooth Out"}) menu_->addAction(item);
    connect(grid_, &QWidget::customContextMenuRequested,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });
    for (const ButtonAction& action : kButtons) {
        auto* button = new QPushButton(action.caption, this);
        button->resize(150, 28);
        connect(button, &QPushButton::clicked, [this, run = action.run] { press(run); });
        buttons_.push_back(button);
    }
    resize(1000, 640);
    Refresh();
}

QPushButton* frmDiamondView::Button(const QString& caption) const {
    for (QPushButton* button : buttons_)
        if (button->text() == caption) return button;
    return nullptr;
}

void frmDiamondView::press(void (*action)(frmDiamond&)) {
    vn::GuardedEvent("frmDiamond", [&] { action(window_); });
    Refresh();
}

void frmDiamondView::Refresh() {
    const vn::grid::Grid& grid = window_.grdDiamond;
    grid_->setColumnCount(grid.Cols());
    grid_->setRowCount(grid.Rows() - 1);
    QStringList headers;
    for (int c = 0; c < grid.Cols(); ++c) headers << Text(grid.TextView(0, c));
    grid_->setHorizontalHeaderLabels(headers);
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c)
            grid_->setItem(r - 1, c, new QTableWidgetItem(Text(grid.TextView(r, c))));
    grid_->resizeColumnsToContents();
    status_->setPlainText(Text(window_.txtStatus).replace("\r\n", "\n"));
}

// Form_Resize: the layout in twips, placed in pixels.
void frmDiamondView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (isMinimized()) return;
    const QSize button = buttons_.front()->size();
    const DiamondLayout layout =
        LayoutDiamond(width() * kTwipsPerPixel, height() * kTwipsPerPixel, button.width() * kTwipsPerPixel,
                      button.height() * kTwipsPerPixel);
    auto px = [](int twips) { return twips / kTwipsPerPixel; };
    grid_->setGeometry(px(layout.gridLeft), px(layout.gridTop), px(layout.gridWidth), px(layout.gridHeight));
    status_->setGeometry(px(layout.gridLeft), px(layout.statusTop), px(layout.gridWidth),
                         px(layout.gridHeight));
    for (std::size_t k = 0; k < buttons_.size(); ++k)
        buttons_[k]->move(px(layout.buttonsLeft), px(layout.buttonTop[k]));
}

namespace {

class QtRailWindows final : public RailWindows {
public:
    explicit QtRailWindows(QWidget* owner) : owner_(owner) {}
    void ShowDiamond(frmDiamond& window) override {
        if (!view_ || &window != shown_) {
            delete view_;
            view_ = new frmDiamondView(window, owner_);
            shown_ = &window;
        }
        view_->Refresh();
        view_->show();
        view_->raise();
    }
    void CloseDiamond() override {
        delete view_;
        shown_ = nullptr;
    }

private:
    QWidget* owner_;
    QPointer<frmDiamondView> view_;
    frmDiamond* shown_ = nullptr;
};

} // namespace

void RegisterRailCommands(CommandKeywordTable& table, CADctrl& cad, vn::roads::AlignmentQueries& roads,
                          QWidget* owner) {
    RegisterRailCommands(table, cad, roads, owner ? std::make_shared<QtRailWindows>(owner) : nullptr);
}

} // namespace vn::rail
