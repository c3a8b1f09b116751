#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace morvik::testing {

// A fresh folder removed with its content when the test ends.
class TemporaryFolder {
public:
    TemporaryFolder() = default;

    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    QByteArray read(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

// Points MORVIK_DATA_DIR at a temporary folder while it lives.
class ScopedDataDir {
public:
    ScopedDataDir();
    ~ScopedDataDir();
    ScopedDataDir(const ScopedDataDir&) = delete;
    ScopedDataDir& operator=(const ScopedDataDir&) = delete;

    QString path() const { return folder_.path(); }

private:
    TemporaryFolder folder_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

} // namespace morvik::testing
