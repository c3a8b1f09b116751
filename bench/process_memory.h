#pragma once

#include <ctime>
#include <fstream>
#include <string>

namespace morvik::bench {

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 where the system has none.
inline double processStatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) * 1024.0;
    return 0;
}

inline double residentBytes() {
    return processStatusBytes("VmRSS");
}

inline double peakResidentBytes() {
    return processStatusBytes("VmHWM");
}

// The processor time the process has spent so far, on all its threads.
inline double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Sets the peak resident memory back to the memory resident now.
inline void resetPeakResidentMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace morvik::bench
