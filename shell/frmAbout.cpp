#include "frmAbout.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramVersion.h"
#include "core/VnError.h"

void frmAbout::Form_Load() {
    lblVersion = "Version " + std::to_string(vn::kVersionMajor) + "." + std::to_string(vn::kVersionMinor) +
                 "." + std::to_string(vn::kVersionRevision);
}

void frmAbout::cmdTrimLink_Click() {
    vn::GuardedEvent("cmdTrimLink_Click", [&] {
        const std::string details = linkEngineDetails ? linkEngineDetails() : std::string();
        if (!details.empty()) VN5::ShowMessage(details);
    });
}

void frmAbout::picIcon_Click() {
    vn::GuardedEvent("picIcon_Click", [&] {
        const vn::AppGlobals& app = vn::App();
        const std::pair<const char*, const std::string*> files[] = {{"Open System", &app.strSystemIni},
                                                                    {"Open User", &app.strUserIni},
                                                                    {"Open Project", &app.strProjectIni}};
        for (const auto& [question, path] : files) {
            if (VN5::ShowMessage(question, vb::YesNo) != vb::Yes) continue;
            if (openInEditor) openInEditor(*path);
            return;
        }
    });
}
