#include "frmSymPageView.h"

#include "SymbolThumbnails.h"
#include "core/AppGlobals.h"
#include "core/VnError.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/ui/FormSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTabBar>

namespace cad {

namespace {
using INIutils::kTwipsPerPixel;
}

frmSymPageView::frmSymPageView(QWidget* parent)
    : QDialog(parent), tabs_(new QTabBar(this)), list_(new QListWidget(this)) {
    setObjectName("frmSymPage");
    setWindowTitle("Symbol Page");
    resize(9300 / kTwipsPerPixel, 5760 / kTwipsPerPixel);
    tabs_->setObjectName("TabStrip1");
    list_->setObjectName("listviewSyms");
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(kSymbolThumbnailSize, kSymbolThumbnailSize));
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    list_->setSpacing(6);
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    logic_.loadPicture = [this](const std::string& path, const std::string& key) {
        images_[key] = SymbolThumbnail(path);
    };
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab < 0) return;
        vn::GuardedEvent("TabStrip1_Click", [&] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            logic_.FillList(static_cast<size_t>(tab));
            QApplication::restoreOverrideCursor();
            ShowList();
        });
    });
    INIutils::LoadFormPosition(*this, "");
}

frmSymPageView::~frmSymPageView() {
    vn::GuardedEvent("Form_Unload", [&] { INIutils::SaveFormPosition(*this, "frmSymPage", ""); });
}

void frmSymPageView::LoadPreviews(const std::string& kind) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const vn::UserSettings& user = vn::App().UserSettings;
    logic_.LoadPreviews(kind, user.strSymbolsFolder, user.strLStylesFolder);
    QApplication::restoreOverrideCursor();
    setWindowTitle(QString::fromStdString(logic_.Caption()));
    const QSignalBlocker quiet(tabs_);
    while (tabs_->count() > 0) tabs_->removeTab(0);
    for (const std::string& tab : logic_.Tabs()) tabs_->addTab(QString::fromStdString(tab));
    tabs_->setCurrentIndex(0);
    PlaceControls();
    ShowList();
}

void frmSymPageView::SetDefault(const std::string& name) {
    logic_.SetDefault(name);
    for (int i = 0; i < list_->count(); ++i) list_->item(i)->setSelected(logic_.Items()[i].selected);
}

void frmSymPageView::ShowList() {
    list_->clear();
    for (const SymbolItem& item : logic_.Items()) {
        const SymbolImage& image = logic_.Images()[item.image];
        auto* row = new QListWidgetItem(QIcon(QPixmap::fromImage(images_[image.key])),
                                        QString::fromStdString(item.text), list_);
        row->setData(Qt::UserRole, QString::fromStdString(item.tag));
        row->setSelected(item.selected);
    }
}

void frmSymPageView::AcceptSelected() {
    vn::GuardedEvent("AcceptSelected", [&] {
        const QList<QListWidgetItem*> chosen = list_->selectedItems();
        logic_.AcceptSelected(chosen.isEmpty() ? -1 : list_->row(chosen.front()));
    });
    accept();
}

void frmSymPageView::resizeEvent(QResizeEvent*) {
    PlaceControls();
}

void frmSymPageView::PlaceControls() {
    if (isMinimized() || width() * kTwipsPerPixel < 400 || height() * kTwipsPerPixel < 1000) return;
    tabs_->setGeometry(100 / kTwipsPerPixel, 100 / kTwipsPerPixel, width() - 360 / kTwipsPerPixel,
                       tabs_->sizeHint().height());
    const int top = tabs_->y() + tabs_->height() + 100 / kTwipsPerPixel;
    list_->setGeometry(tabs_->x() + 100 / kTwipsPerPixel, top, tabs_->width() - 200 / kTwipsPerPixel,
                       height() - top - 400 / kTwipsPerPixel);
}

bool frmSymPageView::eventFilter(QObject* watched, QEvent* event) {
    const bool release = watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease;
    const bool enter = watched == list_ && event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (release || enter) {
        // Queued, so that the click has selected its item first.
        QMetaObject::invokeMethod(
            this, [this] { AcceptSelected(); }, Qt::QueuedConnection);
        return enter;
    }
    return QDialog::eventFilter(watched, event);
}

std::string ChooseFromSymbolPage(QWidget* parent, const std::string& kind, const std::string& current) {
    if (vn::ui::IsHeadless())
        return vn::ui::AnswerQueue::Instance().Take(kind == "+" ? "Varnel Symbols" : "Varnel Line Styles",
                                                    "Symbol", current);
    frmSymPageView page(parent);
    page.LoadPreviews(kind);
    page.SetDefault(current);
    page.exec();
    return page.strSelect();
}

} // namespace cad
