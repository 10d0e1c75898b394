/*
 * Draws a side bar of five stacked sections, each a clickable header over a page of links, at
 * positions the logic keeps in twips. Clicks on a pin, header or link go to the logic; after a pin
 * or header click, Refill copies the logic's positions and visibility onto the widgets. AttachBand
 * gives the logic functions through which it can measure, show, hide, dock and float the dock
 * widget. Headers, pages and pins are made once in the constructor, while link labels are added as
 * Refill meets them.
 */
#include "frmEditToolsView.h"

#include "platform/ui/Cp1252.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QToolButton>

using vn::ui::ToQString;

namespace {

constexpr int kTwips = frmEditTools::kTwipsPerPixel;
const QString kPaneColour = "background-color: rgb(212, 213, 216);";

int Px(int twips) {
    // Integer division drops the fraction: at 15 twips to a pixel, 5000 gives 333 and -30 gives
    // -2.
    return twips / kTwips;
}

// A label that runs a function when clicked.
class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& text, QWidget* parent, std::function<void()> clicked)
        : QLabel(text, parent), clicked_(std::move(clicked)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts when the left button is let go; a label given an empty function does nothing.
        if (event->button() == Qt::LeftButton && clicked_) clicked_();
    }

private:
    std::function<void()> clicked_;
};

} // namespace

frmEditToolsView::frmEditToolsView(frmEditTools& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
    setObjectName("frmEditTools");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#frmEditTools { " + kPaneColour + " }");
    setMinimumSize(Px(5000), 200);
    picPinDown_ = new QToolButton(this);
    picPinDown_->setObjectName("picPinDown");
    picPinDown_->setText("\u2193");
    picPinDown_->setToolTip("Dock");
    picPinLeft_ = new QToolButton(this);
    picPinLeft_->setObjectName("picPinLeft");
    picPinLeft_->setText("\u2190");
    picPinLeft_->setToolTip("Float");
    // The logic changes first, because Refill only copies its state, including which of the two
    // pins shows.
    connect(picPinDown_, &QToolButton::clicked, this, [this] {
        logic_.PinDown(true);
        Refill();
    });
    connect(picPinLeft_, &QToolButton::clicked, this, [this] {
        logic_.PinDown(false);
        Refill();
    });
    for (int t = 0; t < 5; ++t) {
        // The section number is captured by value, since the click comes long after the loop has
        // ended.
        auto* header = new ClickLabel(ToQString(frmEditTools::kSections[t]), this, [this, t] {
            logic_.picTab_Click(t);
            Refill();
        });
        header->setObjectName(QString("picTab%1").arg(t));
        header->setAttribute(Qt::WA_Hover);
        header->setStyleSheet("QLabel { " + kPaneColour +
                              " font: bold 10pt 'Arial'; padding-left: " + QString::number(Px(360)) +
                              "px; border: 1px solid gray; }"
                              "QLabel:hover { background-color: rgb(182, 189, 210); }");
        headers_.push_back(header);
        auto* page = new QWidget(this);
        page->setObjectName(QString("fraTab%1").arg(t));
        page->setAttribute(Qt::WA_StyledBackground);
        page->setStyleSheet(kPaneColour);
        pages_.push_back(page);
    }
    // Refill and Link index this by section, so it needs its five lists before either is called.
    links_.resize(5);
}

void frmEditToolsView::AttachBand(QMainWindow& window, QDockWidget& band) {
    QMainWindow* main = &window;
    QDockWidget* dock = &band;
    // The functions stored here keep plain pointers to this view, the window and the dock, so all
    // three must outlive any call the logic makes through them.
    SidebarBand& b = logic_.band;
    b.exists = [] { return true; };
    // Sizes go to the logic in twips: a view 400 pixels wide reports 6000.
    b.clientWidth = [this] { return width() * kTwips; };
    b.clientHeight = [this] { return height() * kTwips; };
    b.floating = [dock] { return dock->isFloating(); };
    b.visible = [dock] { return dock->isVisible(); };
    b.hide = [dock] { dock->hide(); };
    b.show = [dock] { dock->show(); };
    // Docking puts the band at the left side and ignores left and top. Floating takes them as an
    // offset from the window's corner, so 1500 and 750 twips land 100 pixels right and 50 down.
    b.place = [main, dock](bool docked, int left, int top) {
        if (docked) {
            dock->setFloating(false);
            main->addDockWidget(Qt::LeftDockWidgetArea, dock);
            return;
        }
        // Floating comes before the move, as the main window's layout sets the position of a
        // docked band.
        dock->setFloating(true);
        dock->move(main->geometry().topLeft() + QPoint(Px(left), Px(top)));
    };
    b.widenGrids = [main] {
        if (auto* grids = main->findChild<QDockWidget*>("barGrids"); grids && grids->width() < Px(5000))
            main->resizeDocks({grids}, {Px(5000)}, Qt::Horizontal);
    };
}

void frmEditToolsView::Refill() {
    picPinDown_->setVisible(logic_.dockPinVisible);
    picPinLeft_->setVisible(logic_.floatPinVisible);
    // Both pins share one spot; the visibility flags decide which is seen.
    picPinDown_->move(Px(120), 0);
    picPinLeft_->move(Px(120), 0);
    for (int t = 0; t < 5; ++t) {
        const SidebarTab& tab = logic_.tabs[static_cast<std::size_t>(t)];
        // A tab width of zero or less means the full width of the view.
        const int w = tab.width > 0 ? Px(tab.width) : width();
        headers_[t]->setGeometry(Px(-30), Px(tab.headerTop), w, Px(frmEditTools::kHeaderHeight));
        pages_[t]->setGeometry(0, Px(tab.pageTop), w, Px(tab.pageHeight));
        pages_[t]->setVisible(tab.pageVisible);
        auto& labels = links_[static_cast<std::size_t>(t)];
        // Starts after the labels already made, so a repeated Refill adds no duplicates.
        for (std::size_t i = labels.size(); i < tab.links.size(); ++i) {
            const SidebarLink& link = tab.links[i];
            auto* label = new ClickLabel(ToQString(link.caption), pages_[t],
                                         [this, t, i] { logic_.LinkClicked(t, i); });
            label->setObjectName(QString("lblLink%1_%2").arg(t).arg(i));
            label->setStyleSheet(link.heading ? "color: black; font-weight: bold;"
                                              : "color: rgb(0, 0, 192); text-decoration: underline;");
            if (!link.heading) label->setCursor(Qt::PointingHandCursor);
            label->adjustSize();
            label->move(Px(link.left), Px(link.top));
            // A child added to a page already on screen stays hidden until it is shown explicitly.
            label->setVisible(link.visible);
            labels.push_back(label);
        }
    }
}

QLabel* frmEditToolsView::Link(int tab, std::size_t link) const {
    // A section outside 0 to 4 throws here, while a link number past the end gives null.
    const auto& labels = links_.at(static_cast<std::size_t>(tab));
    return link < labels.size() ? labels[link] : nullptr;
}

void frmEditToolsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The logic goes before Refill, which only copies what the tabs hold by then.
    logic_.ActivateNow();
    Refill();
}
