#pragma once
// The grid on screen: a scrolling view of any vn::grid::Grid that paints what the
// grid's properties say (fixed rows and columns as headers, Windows-1252 texts,
// bold, italic, colours as Windows RGB numbers, grid lines, hidden rows and
// columns, collapsed nodes, merged cells, ellipsis, an extended last column, check
// boxes, the selection, the current cell and the outline bar), and lets the user
// select, scroll, collapse nodes, resize columns, search, edit and copy.
//
// The grid stays the one source of truth: the view keeps no copy of its cells.
// The top row is the grid's TopRow setting; the rows it scrolls through come from
// a GridRowMap, rebuilt only after a layout change, so a paint touches only the
// rows on screen. Redraw off shows the last picture until it is switched on again.
// A committed edit writes the grid's cell directly. Changes made to the grid
// elsewhere show at the next Refresh, or within a few tenths of a second.
//
// Events reach the host through GridViewEvents, with their arguments by reference.
#include "GridRowMap.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

namespace vn::ui {

struct ComboList;

// What the grid tells its host, numbered as the host's events. A handler may
// write the by-reference arguments: a key code of 0 swallows the key, a button of
// 0 swallows the press, a cancel of true stops the editor opening or the commit.
struct GridViewEvents {
    std::function<void()> Click;                                                                  // 1
    std::function<void()> DblClick;                                                               // 4
    std::function<void(std::int16_t& keyCode, std::int16_t& shift)> KeyDown;                      // 5
    std::function<void(std::int16_t& button, std::int16_t& shift, float& x, float& y)> MouseDown; // 6
    std::function<void()> SelChange;                                                              // 7
    std::function<void(int row, int col, bool& cancel)> ValidateEdit;                             // 8
    std::function<void(int row, int col, bool& cancel)> StartEdit;                                // 9
    std::function<void()> ChangeEdit;                                                             // 10
};

// Colours the grid's settings do not carry, as Windows RGB numbers (red in the low byte).
inline constexpr std::int32_t kFixedBackColor = 0xE0E0E0;
inline constexpr std::int32_t kSelectionBackColor = 0xFF9933; // RGB 51, 153, 255
inline constexpr std::int32_t kSelectionForeColor = 0xFFFFFF;
inline constexpr std::int32_t kGridLineColor = 0xC0C0C0;
inline constexpr std::int32_t kFixedLineColor = 0x808080;
inline constexpr std::int32_t kOutlineColor = 0x808080;
inline constexpr std::int32_t kDisabledForeColor = 0x808080;

class GridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kDefaultColWidth = 64; // pixels, for a column width of -1
    static constexpr int kOutlineIndent = 14;   // pixels per outline depth
    static constexpr int kMaxShownBytes = 1024; // a longer cell text is cut for the screen

    explicit GridView(vn::grid::Grid& grid, QWidget* parent = nullptr);
    ~GridView() override;

    vn::grid::Grid& grid() { return grid_; }
    GridViewEvents events;

    // Re-reads the grid and repaints (after changes made behind the view's back).
    void Refresh();
    // Scrolls so that the cell is on screen (the nearest shown row when it is not shown).
    void ShowCell(int row, int col);
    // Puts the selected range's clip text onto the clipboard.
    void Copy();
    // Where the mouse was at its last move or press; -1 outside the cells.
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }

    // Editing the current cell. StartEditing raises StartEdit and opens the editor
    // (false when the grid is not editable or the host cancelled); CommitEdit raises
    // ValidateEdit and writes the cell (false when the host cancelled: the editor
    // stays); CancelEdit closes the editor and leaves the cell as it was.
    bool StartEditing(const QString* typed = nullptr);
    bool CommitEdit();
    void CancelEdit();
    bool IsEditing() const { return editor_ != nullptr; }
    // The open editor's text (a combo list's shown text), "" when none is open.
    std::string EditText() const;
    QWidget* Editor() const { return editor_; }

    // Geometry in viewport pixels: a cell's rectangle (empty when not on screen),
    // the +/- box of a node row (empty when it has none on screen), the row height.
    QRect CellRect(int row, int col);
    QRect OutlineBoxRect(int row);
    int RowHeight() const;
    const GridRowMap& RowMap();

signals:
    // The cell under the mouse moved (MouseRow, MouseCol), before any event it causes.
    void mouseCellChanged();
    // The editor opened, its text changed, or it closed (EditText), before any event.
    void editStateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ColumnSpan {
        int col, x, width;
    };
    struct RowSpan {
        int row, y, height;
    };
    struct ScreenLayout {
        std::vector<ColumnSpan> cols;
        std::vector<RowSpan> rows;
        int fixedWidth = 0, fixedHeight = 0;
    };
    struct Selection {
        int row, col, rowSel, colSel;
        bool operator==(const Selection&) const = default;
    };
    struct CellPaint;
    // What a paint depends on besides the rows: checked a few times a second, so that
    // changes made to the grid behind the view's back reach the screen without a Refresh.
    struct Stamp {
        std::uint64_t changes = 0;
        int row = 0, col = 0, rowSel = 0, colSel = 0;
        std::uint64_t marks = 0; // the rows' selection marks: a selection made by code shows
        std::array<std::int32_t, static_cast<int>(vn::grid::GridSetting::Count)> settings{};
        float fontSize = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stampOf() const;
    void watchGrid();

    // Layout and scrolling (GridView.cpp).
    void updateMap();
    ScreenLayout layout();
    int colWidth(int col) const;
    int topPosition();
    void setTopPosition(int position);
    std::vector<int> scrollColumns() const;
    void syncScrollBars();
    int pageRows() const;
    std::pair<int, int> cellAt(QPoint point);
    int resizeEdgeAt(QPoint point);

    // Painting (GridViewPaint.cpp).
    void paintGrid(QPainter& painter, const ScreenLayout& screen);
    void paintCell(QPainter& painter, const CellPaint& cell, std::vector<QLine>& lines,
                   std::vector<QLine>& fixedLines);
    void addGridLines(std::vector<QLine>& lines, std::vector<QLine>& fixedLines, const CellPaint& cell) const;
    void paintText(QPainter& painter, const CellPaint& cell, const QRect& content,
                   const vn::grid::CellProps* props, std::int32_t fore);
    int paintOutline(QPainter& painter, int row, const QRect& rect);
    void paintCheckBox(QPainter& painter, const QRect& rect, int state);
    void paintFocus(QPainter& painter, const ScreenLayout& screen);
    bool highlighted(int row, int col) const;
    QString shownText(int row, int col, const ComboList* combo) const;
    int fontIndex(bool bold, bool italic) const; // into fonts_ and metrics_, kept at the grid's font size
    const QFont& fontFor(bool bold, bool italic) const { return fonts_[fontIndex(bold, italic)]; }
    QRect boxRect(int row, const QRect& cellRect) const;

    // Selection and cursor moves (GridViewInput.cpp).
    Selection selection() const;
    void afterSelecting(const Selection& before, bool flagsChanged);
    void selectCell(int row, int col, Qt::KeyboardModifiers modifiers);
    void moveCursor(int key, Qt::KeyboardModifiers modifiers);
    bool toggleOutline(QPoint point);
    void toggleCheck(int row, int col);
    void autoSearch(const QString& typed);
    void setMouseCell(QPoint point);

    // The editor (GridViewEdit.cpp).
    void placeEditor();
    void closeEditor();
    void editorChanged();

    vn::grid::Grid& grid_;
    GridRowMap map_;
    Stamp painted_;
    QTimer* watch_;
    QImage frame_;
    int leftCol_ = 0; // index into scrollColumns()
    int mouseRow_ = -1, mouseCol_ = -1;
    bool pressSwallowed_ = true;
    bool dragging_ = false;
    int resizingCol_ = -1;
    QString search_;
    QElapsedTimer searchClock_;
    QWidget* editor_ = nullptr;
    QLineEdit* lineEditor_ = nullptr;
    QComboBox* comboEditor_ = nullptr;
    std::vector<std::string> comboCodes_;
    int editRow_ = -1, editCol_ = -1;
    mutable float fontSize_ = 0;
    mutable QFont fonts_[4];
    mutable std::optional<QFontMetrics> metrics_[4];
};

} // namespace vn::ui
