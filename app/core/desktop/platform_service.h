#pragma once

namespace morvik {

class NativePathResolver;

// The start-up hook of the platform side: it resolves the program's folders.
class PlatformService {
public:
    explicit PlatformService(NativePathResolver& paths) : paths_(paths) {}

    // Never fails; folder problems are written to the console by the resolver.
    void initialize();

private:
    NativePathResolver& paths_;
};

} // namespace morvik
