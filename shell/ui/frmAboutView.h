#pragma once
// The About box and the splash window on screen. The About box shows the
// title, the version line, the description and the program icon (a click on
// it offers the settings files), with "About TrimLink" and "OK"; it is modal.
// The splash is a borderless picture with "Varnel Office 5.1", on top, centred,
// closing after five seconds or when its text is clicked.
#include <QDialog>
#include <QTimer>

#include "shell/frmAbout.h"

class frmAboutView : public QDialog {
public:
    frmAboutView(frmAbout& logic, QWidget* parent = nullptr);

private:
    frmAbout& logic_;
};

class frmSplashView : public QWidget {
public:
    explicit frmSplashView(QWidget* parent = nullptr);
    frmSplash& Logic() { return logic_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CloseSplash();
    frmSplash logic_;
    QTimer timer_;
};
