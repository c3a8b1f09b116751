#pragma once

#include <vector>

namespace morvik {

// Desktop services the bootstrap builds and holds for later use; none of them has an operation or a
// state yet.
struct DesktopClipboardService {};
struct DesktopPrintingService {};
struct DesktopFilePickerService {};
struct DesktopDialogFramework {};
struct DesktopMenuBarService {};
struct DesktopRecentFilesManager {};
struct DesktopExportService {};
struct DesktopImportService {};
struct DesktopRestoreService {};
struct DesktopLogsViewer {};
struct DesktopWindowsRegistryPreferences {};

// A source of desktop search results; nothing searches through them yet.
struct DesktopSearchProvider {};

// The desktop's search providers, in the order they were added.
class DesktopGlobalSearch {
public:
    void addProvider(DesktopSearchProvider provider) { providers_.push_back(provider); }
    const std::vector<DesktopSearchProvider>& providers() const { return providers_; }

private:
    std::vector<DesktopSearchProvider> providers_;
};

} // namespace morvik
