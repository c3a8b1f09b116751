#pragma once

#include <QtCore/QString>

namespace morvik {

// The folders the program keeps its files in. The application support folder is the environment
// variable MORVIK_DATA_DIR when it is set (tests, portable installs), else the per-user application
// data location; it is created on first use.
class ApplicationFolders {
public:
    static QString applicationSupport();
    static QString temporary();
    static QString downloads();

    // The environment variable that overrides the application support folder.
    static constexpr const char* dataDirVariable = "MORVIK_DATA_DIR";
};

} // namespace morvik
