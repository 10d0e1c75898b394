#pragma once
// A strip of up to four labels used as tabs (the survey grid window switches
// between its raw and feature grids with it). The selected tab is white with a
// white line under it; the others are grey (15658734). Selecting a tab, by a click
// or by setting iTab, raises Click even when that tab was already selected.
#include <QLabel>
#include <QLine>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

class usrTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabs = 4;
    static constexpr std::int32_t kTabColour = 15658734; // red, green and blue 238
    static constexpr std::int32_t kSelectedColour = 0xFFFFFF;

    explicit usrTab(QWidget* parent = nullptr);

    int iTab() const { return iTab_; }
    void setITab(int index);
    // Shows label index with the caption; an empty caption hides it.
    void Setcaption(std::int16_t index, const std::string& caption);

    QLabel* lblTab(int index) const { return labels_.at(index); }
    QLine Line1() const { return line1_; }
    QLine Line2() const { return line2_; }

    // Event 1: a tab was selected; the index is passed by reference.
    std::function<void(int& index)> Click;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void select(int index);

    std::array<QLabel*, kTabs> labels_{};
    int iTab_ = 0;
    QLine line1_, line2_;
};
