#pragma once
// The one-line command box (its instance is the command line of the feedback
// pane): a borderless text box in a blue frame. It keeps the history of commands
// run, offers a completion of what is typed from it (the completed part selected:
// Enter runs only what was typed, Right or End takes the completion, Delete or
// Backspace removes it), recalls the newest command when a single blank is typed,
// keeps the last-command menu in step, and tells its host when Enter or Esc is
// pressed. While its text box has the focus the box shows the focus colour and
// App().bCommandLineFocus is true. Keys typed while the command Enter started
// is still running (the window keeps painting through long work) are held and
// typed into the box, in order, once that command is done and has cleared the
// line; unless the command itself waits for typing (acceptsTyping: a prompt,
// or a pick that reads typed coordinates).
#include "survey/CommandLineHistory.h"

#include <QWidget>
#include <deque>
#include <functional>
#include <string>

class QLineEdit;
class RecentCommandsMenu;

class usrText : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int32_t kFocusColour = 16777180; // red 220, green 255, blue 255
    static constexpr std::int32_t kNormalColour = 0xFFFFFF;

    explicit usrText(QWidget* parent = nullptr);

    std::string text() const;
    void setText(const std::string& text);
    // Selects what follows the first ":" (typing replaces it); without one the caret goes to the end.
    void SetAsAppend();
    // Selects the whole text, so that typing replaces it.
    void SetAsOverWrite();
    // Puts a command at the head of the history and of the last-command menu.
    void UpdateHistory(const std::string& command);
    // Takes a command out of the history and the last-command menu.
    void ForgetHistory(const std::string& command);

    // The main window's last-command items; none until the host gives them.
    void SetLastCommandMenu(RecentCommandsMenu* menu) { menu_ = menu; }
    const std::string& History() const { return history_.Text(); }
    QLineEdit* txtbox() const { return txtbox_; }

    // Events: 1 Enter was pressed (the history already holds the text), 2 Esc was
    // pressed; and a change of the "Text" property.
    std::function<void()> enterHit;
    std::function<void()> escHit;
    std::function<void(const std::string& property)> PropertyChanged;
    // Whether the running command waits for the user to type into the box (a
    // prompt): its keys then go to the box at once. Optional: none means never.
    std::function<bool()> acceptsTyping;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct HeldKey {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    void keyPressed(int key);
    void runEntered();
    bool holdsKeys() const;
    void typeHeldKeys();
    void DropOfferedCompletion();
    void textChanged();
    void focusChanged(bool in);

    QLineEdit* txtbox_;
    CommandLineHistory history_;
    RecentCommandsMenu* menu_ = nullptr;
    bool typing_ = false;
    bool busy_ = false;
    int offeredFrom_ = -1; // where the completion offered begins; -1: none offered
    bool commandRunning_ = false;
    std::deque<HeldKey> held_; // typed while a command ran, in order
};
