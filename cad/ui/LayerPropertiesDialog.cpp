/*
 * Fills a table with one row per layer from a copy of the drawing's layer properties and writes
 * the edited rows back on OK. The cell widgets hold the edits: a changed value is stored nowhere
 * else, and Edits() reads the boxes back over the copy taken at construction. A table row and an
 * index into that copy are the same number, so neither may be sorted or shortened alone. The
 * drawing is changed only through Accept().
 */
#include "LayerPropertiesDialog.h"

#include "platform/cadengine/Colours.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cad {

namespace {

// The last enumerator is the number of columns, so a new column goes before it and needs a header
// label at the same position.
enum Column { kName, kColour, kLineType, kLineWeight, kColumns };

// Chooses the item holding the value; a value the list lacks gets an item of
// its own, so that an untouched row keeps what the layer had.
void SelectData(QComboBox& box, int value, const std::string& caption) {
    if (box.findData(value) < 0) box.addItem(QString::fromStdString(caption), value);
    box.setCurrentIndex(box.findData(value));
}

} // namespace

// The table takes its row count from layers_, so layers_ must stay declared before table_ in the
// class: members are initialised in that order.
LayerPropertiesDialog::LayerPropertiesDialog(cadengine::Document& drawing, std::function<void()> redraw,
                                             QWidget* parent)
    : QDialog(parent), drawing_(drawing), redraw_(std::move(redraw)), layers_(ReadLayerProperties(drawing)),
      table_(new QTableWidget(int(layers_.size()), kColumns, this)) {
    setWindowTitle("Layers");
    table_->setHorizontalHeaderLabels({"Layer", "Colour", "Line Type", "Line Weight"});
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    for (int row = 0; row < int(layers_.size()); ++row) AddRow(row, layers_[size_t(row)]);
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cmdOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cmdCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    resize(520, 360);
}

// One helper a kind of cell: the name with its swatch, the colour index, the
// line types of the drawing and the weights offered.
void LayerPropertiesDialog::AddRow(int row, const LayerProperties& layer) {
    auto* name = new QTableWidgetItem(QString::fromStdString(layer.name));
    name->setFlags(Qt::ItemIsEnabled);
    table_->setItem(row, kName, name);
    // The swatch is the icon of the name item, so this must come after setItem(); before it,
    // item() returns null.
    ShowSwatch(row, layer.colour);

    auto* colour = new QSpinBox(table_);
    colour->setRange(1, 255);
    colour->setValue(layer.colour);
    // Connected after setValue(), so filling in the layer's colour does not draw the swatch a
    // second time.
    connect(colour, &QSpinBox::valueChanged, this, [this, row](int value) { ShowSwatch(row, value); });
    table_->setCellWidget(row, kColour, colour);

    auto* type = new QComboBox(table_);
    for (const cadengine::LineType& lineType : drawing_.Tables().LineTypes())
        type->addItem(QString::fromStdString(lineType.name), lineType.number);
    SelectData(*type, layer.lineType, std::to_string(layer.lineType));
    table_->setCellWidget(row, kLineType, type);

    auto* weight = new QComboBox(table_);
    for (int w : LayerLineWeights()) weight->addItem(QString::fromStdString(LineWeightText(w)), w);
    SelectData(*weight, layer.lineWeight, LineWeightText(layer.lineWeight));
    table_->setCellWidget(row, kLineWeight, weight);
}

void LayerPropertiesDialog::ShowSwatch(int row, int colour) {
    const cadengine::Rgb rgb = cadengine::PaletteRgb(colour);
    QPixmap swatch(14, 14);
    swatch.fill(QColor(rgb.r, rgb.g, rgb.b));
    QPainter frame(&swatch); // a white swatch shows on the white table too
    frame.setPen(Qt::gray);
    // A one-pixel pen draws the right and bottom edges at 0 + 13, the last pixels of the 14 by 14
    // swatch.
    frame.drawRect(0, 0, 13, 13);
    table_->item(row, kName)->setIcon(QIcon(swatch));
}

int LayerPropertiesDialog::RowOf(const std::string& layer) const {
    for (int row = 0; row < int(layers_.size()); ++row)
        if (cadengine::NamesEqual(layers_[size_t(row)].name, layer)) return row;
    return -1;
}

// Starts from the copy so that the names pass through unchanged. The casts are unchecked and rely
// on AddRow() having put a spin box in the colour column and combo boxes in the other two.
std::vector<LayerProperties> LayerPropertiesDialog::Edits() const {
    std::vector<LayerProperties> edits = layers_;
    for (int row = 0; row < int(edits.size()); ++row) {
        LayerProperties& edit = edits[size_t(row)];
        edit.colour = static_cast<QSpinBox*>(table_->cellWidget(row, kColour))->value();
        edit.lineType = static_cast<QComboBox*>(table_->cellWidget(row, kLineType))->currentData().toInt();
        edit.lineWeight =
            static_cast<QComboBox*>(table_->cellWidget(row, kLineWeight))->currentData().toInt();
    }
    return edits;
}

// Redraws only if the apply step returns a count above zero and a callback was given; the dialog
// closes in either case.
void LayerPropertiesDialog::Accept() {
    if (ApplyLayerProperties(drawing_, Edits()) > 0 && redraw_) redraw_();
    accept();
}

} // namespace cad
