#pragma once

namespace morvik {

class AppCache;
class NativePathResolver;
class SafeFileIo;

// Start-up housekeeping: empties the program's temporary folder and drops expired cache entries.
class DesktopPerformance {
public:
    // `cache` is null when the offline stack was not ready at start-up.
    DesktopPerformance(const SafeFileIo& files, const NativePathResolver& paths, AppCache* cache)
        : files_(files), paths_(paths), cache_(cache) {}

    // Deletes every entry of the temporary folder; those that cannot be deleted stay and are not counted.
    int cleanupTempFiles() const;
    // The number of expired entries removed; 0 without a cache.
    int cleanupMemoryCache() const;

private:
    const SafeFileIo& files_;
    const NativePathResolver& paths_;
    AppCache* cache_;
};

} // namespace morvik
