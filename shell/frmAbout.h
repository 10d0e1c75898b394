#pragma once
// The About box's logic: the version line, the data-transfer engine's details
// ("About TrimLink") and the hidden way to the settings files (a click on the
// icon offers the system, user and project settings files in turn, in the
// outside text editor). The splash window's logic is here too: its text and
// its five-second life.
#include <functional>
#include <string>

class frmAbout {
public:
    static constexpr const char* kTitle = "Varnel V";
    static constexpr const char* kDescription = "Land Survey Desktop Processing Package.";

    std::string lblVersion;
    // The data-transfer engine's details text ("" when it is absent).
    std::function<std::string()> linkEngineDetails;
    // Opens a settings file in the outside text editor.
    std::function<void(const std::string& path)> openInEditor;

    // "Version <major>.<minor>.<revision>".
    void Form_Load();
    void cmdTrimLink_Click();
    void picIcon_Click();
};

class frmSplash {
public:
    static constexpr const char* kText = "Varnel Office 5.1";
    static constexpr int kLifeMs = 5000;
    std::string lblText;
    bool Loaded = false;
    void Form_Load() {
        lblText = kText;
        Loaded = true;
    }
    // The timer fired or the text was clicked: the window unloads.
    void Close() { Loaded = false; }
};
