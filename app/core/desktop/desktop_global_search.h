#pragma once

#include <vector>

namespace morvik {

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
