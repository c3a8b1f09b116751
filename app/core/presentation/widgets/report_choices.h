#pragma once

#include <functional>
#include <vector>

class QWidget;

namespace morvik {

class ProviderContainer;

// One report a reports screen offers: tapping it says that the report is being made.
struct ReportEntry {
    const char* title;
    const char* subtitle;
    const char* icon;
    const char* message; // "Generating Daily Report..."
    // Where the report is shown, opened on top of the reports page; none: the tap shows `message` alone.
    const char* path = nullptr;
};

// One export action: it runs `onPress` over the reports screen when given, else it goes where the feature
// navigation resolves its label.
struct ReportExport {
    const char* label;
    const char* icon;
    std::function<void(QWidget& screen)> onPress = {};
};

// Fills `screen` with a module's reports page: "Generate Reports" with its entries (each tap opens its
// report's page, or shows its message in a snack bar) and "Export Options" with its actions in a wrapping row.
void buildReportChoices(QWidget& screen, ProviderContainer& container, const std::vector<ReportEntry>& reports,
                        const std::vector<ReportExport>& exports);

} // namespace morvik
