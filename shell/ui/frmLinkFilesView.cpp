/*
 * Shows the table of linked files with two tick columns, and passes adding, removing, ticking and
 * saving to the logic. Each of these actions goes through Run, which guards it against errors and
 * then rebuilds the whole table from the logic's grid, so the screen follows the logic and not the
 * user's last click. The filling_ flag keeps that rebuild from being taken for an edit.
 */
#include "frmLinkFilesView.h"

#include "core/VnError.h"
#include "shell/LinkedProjects.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& text) {
    // Latin-1 maps each byte to one character, and the explicit length keeps any zero byte inside
    // the text.
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

} // namespace

frmLinkFilesView::frmLinkFilesView(frmLinkFiles& links, std::function<std::string()> askFile, QWidget* owner)
    : QWidget(owner, Qt::Window), links_(links), askFile_(std::move(askFile)) {
    setObjectName("frmLinkFiles");
    setWindowTitle("Linked Files");
    table_ = new QTableWidget(this);
    table_->setObjectName("gridLinks");
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    add_ = new QPushButton("&Add", this);
    remove_ = new QPushButton("&Remove", this);
    ok_ = new QPushButton("&OK", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(640, 300);

    connect(add_, &QPushButton::clicked, this,
            [this] { Run("cmdAdd_Click", [this] { links_.AddLink(askFile_()); }); });
    // Grid row 0 holds the headings, so table row 0 is grid row 1. With no current row, -1 becomes
    // 0.
    connect(remove_, &QPushButton::clicked, this,
            [this] { Run("cmdRemove_Click", [this] { links_.RemoveLink(table_->currentRow() + 1); }); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // Hiding is part of the guarded action: if Save throws, hide is skipped and the window
        // stays open.
        Run("cmdOK_Click", [this] {
            links_.Save();
            hide();
        });
    });
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { ItemChanged(item); });
}

void frmLinkFilesView::ShowLinks() {
    Run("Form_Load", [this] { links_.Start(); });
    show();
    raise();
}

// Every action ends with the table shown afresh; a failure shows the error box.
void frmLinkFilesView::Run(const char* handler, const std::function<void()>& action) {
    vn::GuardedEvent(handler, action);
    Reload();
}

void frmLinkFilesView::Reload() {
    const vn::grid::Grid& grid = links_.gridLinks;
    // Filling the table fires itemChanged, which would otherwise send each box back to the logic
    // as an edit and start another Reload.
    filling_ = true;
    table_->clear();
    table_->setColumnCount(3);
    // The heading row is not counted: a grid of 4 rows shows 3 links.
    table_->setRowCount(grid.Rows() - 1);
    QStringList headers;
    for (int col = 0; col < 3; ++col) headers << Text(grid.TextMatrix(0, col));
    table_->setHorizontalHeaderLabels(headers);
    for (int row = 1; row < grid.Rows(); ++row) {
        auto* path = new QTableWidgetItem(Text(grid.TextMatrix(row, frmLinkFiles::kPathCol)));
        path->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table_->setItem(row - 1, 0, path);
        for (int col : {frmLinkFiles::kShowCol, frmLinkFiles::kProjectCol}) {
            auto* box = new QTableWidgetItem;
            box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // The grid stores a ticked box as the text "-1"; other text shows as cleared.
            box->setCheckState(grid.TextView(row, col) == "-1" ? Qt::Checked : Qt::Unchecked);
            // The logic's column number is used for the table as well, which lets ItemChanged hand
            // item->column() straight back.
            table_->setItem(row - 1, col, box);
        }
    }
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->resizeColumnToContents(1);
    table_->resizeColumnToContents(2);
    filling_ = false;
}

// A box the user ticked or cleared: the logic decides; a refused edit is put back.
void frmLinkFilesView::ItemChanged(QTableWidgetItem* item) {
    if (filling_ || item->column() == frmLinkFiles::kPathCol) return;
    // State, row and column are read out before Run, because its Reload deletes the table's items,
    // this one included.
    const bool ticked = item->checkState() == Qt::Checked;
    const int row = item->row() + 1;
    const int col = item->column();
    Run("gridLinks_AfterEdit", [&] { links_.SetBox(row, col, ticked); });
}

void frmLinkFilesView::closeEvent(QCloseEvent* event) {
    // Closing only hides the window; it lives until the program ends.
    event->ignore();
    hide();
}
