#include "FormSettings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

#include "Cp1252.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

namespace INIutils {
namespace {

constexpr const char* kOptionSection = "OPTION";

int ToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}
int ToPixels(double twips) {
    // Held to the widget size range, so no rectangle arithmetic overflows.
    return std::clamp(vb::ClampedInt(std::round(twips / kTwipsPerPixel)), -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// The rectangle that covers all screens, in twips.
QRect VirtualScreenTwips() {
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens()) all = all.united(screen->geometry());
    return {ToTwips(all.left()), ToTwips(all.top()), ToTwips(all.width()), ToTwips(all.height())};
}

int StateOf(const QWidget& window) {
    if (window.windowState() & Qt::WindowMinimized) return 1;
    if (window.windowState() & Qt::WindowMaximized) return 2;
    return 0;
}

Qt::WindowStates StateFlags(int state) {
    return state == 1 ? Qt::WindowMinimized : state == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
}

std::string Name(const QObject& o) {
    return o.objectName().toStdString();
}
bool HasPrefix(const std::string& name, const char* prefix) {
    return name.rfind(prefix, 0) == 0;
}

// "gtxt<section>_<key>[_...]": the settings section and key a text box stands for.
std::pair<std::string, std::string> SectionAndKey(const std::string& name) {
    const std::size_t first = name.find('_');
    const std::string section = first == std::string::npos ? name.substr(4) : name.substr(4, first - 4);
    if (first == std::string::npos) return {section, {}};
    const std::size_t second = name.find('_', first + 1);
    return {section,
            name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1)};
}

std::optional<std::string> TextOf(const QWidget& w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(&w)) return vn::ui::FromQString(e->text());
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(&w)) return vn::ui::FromQString(e->toPlainText());
    if (const auto* e = qobject_cast<const QTextEdit*>(&w)) return vn::ui::FromQString(e->toPlainText());
    if (const auto* c = qobject_cast<const QComboBox*>(&w); c && c->isEditable())
        return vn::ui::FromQString(c->currentText());
    return std::nullopt;
}

bool SetTextOf(QWidget& w, const std::string& text) {
    const QString value = vn::ui::ToQString(text);
    if (auto* e = qobject_cast<QLineEdit*>(&w))
        e->setText(value);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(&w))
        e->setPlainText(value);
    else if (auto* e = qobject_cast<QTextEdit*>(&w))
        e->setPlainText(value);
    else if (auto* c = qobject_cast<QComboBox*>(&w); c && c->isEditable())
        c->setEditText(value);
    else
        return false;
    return true;
}

[[noreturn]] void NoSuchValue(const std::string& name) {
    vn::Raise(438, "The control '" + name + "' has no value to keep in the settings file.");
}

int CheckNumber(Qt::CheckState state) {
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

Qt::CheckState CheckState(int number) {
    return number == 1 ? Qt::Checked : number == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// The value a control keeps, or nullopt for a control whose name has no prefix.
std::optional<std::pair<std::string, std::string>> SettingOf(const QWidget& w) { // (section and key), value
    const std::string name = Name(w);
    if (HasPrefix(name, "chk")) {
        const auto* c = qobject_cast<const QCheckBox*>(&w);
        if (!c) NoSuchValue(name);
        return std::pair{name, std::to_string(CheckNumber(c->checkState()))};
    }
    if (HasPrefix(name, "txt")) {
        const auto text = TextOf(w);
        if (!text) NoSuchValue(name);
        return std::pair{name, *text};
    }
    if (HasPrefix(name, "cbo")) {
        const auto* c = qobject_cast<const QComboBox*>(&w);
        if (!c) NoSuchValue(name);
        return std::pair{name, std::to_string(c->currentIndex())};
    }
    if (HasPrefix(name, "opt")) {
        const auto* b = qobject_cast<const QAbstractButton*>(&w);
        if (!b) NoSuchValue(name);
        return std::pair{name, std::string(b->isChecked() ? "True" : "False")};
    }
    return std::nullopt;
}

} // namespace

void SaveFormPosition(const QWidget& window, const std::string& section, const std::string& file) {
    const int state = StateOf(window);
    WriteINIValue(section, "STATE", std::to_string(state), file);
    if (state != 0) return;
    WriteINIValue(section, "LEFT", std::to_string(ToTwips(window.x())), file);
    WriteINIValue(section, "TOP", std::to_string(ToTwips(window.y())), file);
    WriteINIValue(section, "WIDTH", std::to_string(ToTwips(window.width())), file);
    WriteINIValue(section, "HEIGHT", std::to_string(ToTwips(window.height())), file);
}

void LoadFormPosition(QWidget& window, const std::string& file) {
    const std::string section = Name(window);
    if (ReadINIValue(section, "LEFT", file).empty()) return;
    auto number = [&](const char* key) { return vb::ParseNumber(ReadINIValue(section, key, file)); };
    QRect place(window.pos(), window.size());
    if (const auto v = number("LEFT")) place.moveLeft(ToPixels(*v));
    if (const auto v = number("TOP")) place.moveTop(ToPixels(*v));
    if (const auto v = number("WIDTH")) place.setWidth(ToPixels(*v));
    if (const auto v = number("HEIGHT")) place.setHeight(ToPixels(*v));
    window.move(place.topLeft());
    window.resize(place.size());
    const int state = vb::ClampedInt(number("STATE").value_or(0));
    if (state != StateOf(window)) window.setWindowState(StateFlags(state));
    if (!IsOnScreen(window)) FitToScreen(window);
}

bool IsOnScreen(const QWidget& window) {
    const QRect v = VirtualScreenTwips();
    const int left = ToTwips(window.x()), top = ToTwips(window.y());
    const int width = ToTwips(window.width()), height = ToTwips(window.height());
    return !(left >= v.left() + v.width() || top >= v.top() + v.height() || v.left() >= left + width ||
             v.top() >= top + height);
}

void FitToScreen(QWidget& window) {
    const QRect v = VirtualScreenTwips();
    window.move(ToPixels(v.left()), ToPixels(v.top()));
    window.resize(std::min(window.width(), ToPixels(v.width())),
                  std::min(window.height(), ToPixels(v.height())));
}

void SaveFormControls(const QWidget& window, const std::string& file) {
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        const std::string name = Name(*w);
        if (HasPrefix(name, "gtxt")) {
            const auto text = TextOf(*w);
            if (!text) NoSuchValue(name);
            const auto [section, key] = SectionAndKey(name);
            WriteINIValue(section, key, *text, file);
        } else if (const auto setting = SettingOf(*w)) {
            WriteINIValue(kOptionSection, setting->first, setting->second, file);
        }
    }
}

void LoadFormControls(QWidget& window, const std::string& file) {
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const std::string name = Name(*w);
        const std::string value = name.size() > 3 ? ReadINIValue(kOptionSection, name, file) : std::string();
        if (HasPrefix(name, "gtxt")) {
            const auto [section, key] = SectionAndKey(name);
            SetTextOf(*w, ReadINIValue(section, key, file));
        } else if (HasPrefix(name, "chk")) {
            if (auto* c = qobject_cast<QCheckBox*>(w))
                c->setCheckState(CheckState(vb::ClampedInt(vb::Val(value))));
        } else if (HasPrefix(name, "txt")) {
            SetTextOf(*w, value);
        } else if (HasPrefix(name, "cbo")) {
            auto* c = qobject_cast<QComboBox*>(w);
            const int index = vb::ClampedInt(vb::Val(value));
            if (c && index >= -1 && index < c->count()) c->setCurrentIndex(index);
        } else if (HasPrefix(name, "opt")) {
            if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(value == "True");
        }
    }
}

} // namespace INIutils
