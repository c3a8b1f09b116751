#include "app/core/desktop/launch_at_login.h"

#include "app/core/errors/failure_or.h"

#include "morvik/platform/atomic_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <optional>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace morvik {

namespace {

const QString entryFileName = QStringLiteral("morvik-school-erp.desktop");

// One argument of an Exec line: always quoted, so spaces and reserved characters stay part of the
// path; inside quotes the four characters the format reserves are escaped, and "%" is doubled so that
// it is not read as a field code.
QString quotedExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        if (c == u'%') quoted += u'%';
        quoted += c;
    }
    return quoted + u'"';
}

// A value of the "string" type of a desktop entry, where a backslash starts an escape and a line
// break would end the entry.
QString escapedStringValue(const QString& value) {
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString configHome() {
    // Relative values are to be ignored, as the base directory rules say.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured)) return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

// The value of `key` in the entry's group, or none.
std::optional<QString> entryValue(const QStringList& lines, const QString& key) {
    const QString prefix = key + u'=';
    bool inEntryGroup = false;
    for (const QString& line : lines) {
        if (line.startsWith(u'['))
            inEntryGroup = line.trimmed() == QStringLiteral("[Desktop Entry]");
        else if (inEntryGroup && line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return std::nullopt;
}

} // namespace

QString XdgAutostartFacility::entryPath() {
    return configHome() + QStringLiteral("/autostart/") + entryFileName;
}

QString XdgAutostartFacility::execValue(const QString& executablePath) {
    return escapedStringValue(quotedExecArgument(executablePath));
}

FailureOr<void> XdgAutostartFacility::registerEntry(const QString& name, const QString& executablePath) {
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(escapedStringValue(name), execValue(executablePath));
    return asFailureOr(writeFileAtomically(entryPath(), entry.toUtf8()), Failure::Kind::server, ErrorText::detail);
}

FailureOr<void> XdgAutostartFacility::unregisterEntry(const QString&) {
    QFile file(entryPath());
    if (!file.exists() || file.remove()) return {};
    return GenericFailure(QStringLiteral("Could not remove %1: %2").arg(file.fileName(), file.errorString()));
}

bool XdgAutostartFacility::isRegistered(const QString&, const QString& executablePath) const {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // An autostart entry marked hidden counts as deleted.
    if (entryValue(lines, QStringLiteral("Hidden")) == QStringLiteral("true")) return false;
    return entryValue(lines, QStringLiteral("Exec")) == execValue(executablePath);
}

#if defined(Q_OS_WIN)

namespace {

const wchar_t* const runKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const approvedKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// Explorer's mark of an enabled entry: the first byte 2, the rest zero.
constexpr BYTE enabledMark[12] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

Failure registryFailure(const QString& step, LSTATUS status) {
    return GenericFailure(QStringLiteral("%1 failed (error %2)").arg(step).arg(status));
}

FailureOr<void> setValue(const wchar_t* key, const QString& name, DWORD type, const BYTE* data, DWORD size) {
    HKEY handle = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr);
    if (status != ERROR_SUCCESS) return registryFailure(QStringLiteral("Opening the startup key"), status);
    status = RegSetValueExW(handle, reinterpret_cast<const wchar_t*>(name.utf16()), 0, type, data, size);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS) return registryFailure(QStringLiteral("Writing the startup entry"), status);
    return {};
}

FailureOr<void> deleteValue(const wchar_t* key, const QString& name) {
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, reinterpret_cast<const wchar_t*>(name.utf16()));
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return {};
    return registryFailure(QStringLiteral("Removing the startup entry"), status);
}

std::optional<QByteArray> readValue(const wchar_t* key, const QString& name, DWORD expectedType) {
    DWORD type = 0;
    DWORD size = 0;
    const auto* valueName = reinterpret_cast<const wchar_t*>(name.utf16());
    if (RegGetValueW(HKEY_CURRENT_USER, key, valueName, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        type != expectedType)
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(size), '\0');
    if (RegGetValueW(HKEY_CURRENT_USER, key, valueName, RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    data.resize(static_cast<qsizetype>(size));
    return data;
}

// The full path, quoted so that a path with spaces is not split into a shorter program and arguments.
QString runCommand(const QString& executablePath) {
    return u'"' + QDir::toNativeSeparators(executablePath) + u'"';
}

class WindowsRunKeyFacility final : public LaunchAtLoginFacility {
public:
    FailureOr<void> registerEntry(const QString& name, const QString& executablePath) override {
        const QString command = runCommand(executablePath);
        const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
        if (auto written = setValue(runKey, name, REG_SZ, reinterpret_cast<const BYTE*>(command.utf16()), bytes);
            !written)
            return written;
        return setValue(approvedKey, name, REG_BINARY, enabledMark, sizeof(enabledMark));
    }

    FailureOr<void> unregisterEntry(const QString& name) override {
        if (auto removed = deleteValue(runKey, name); !removed) return removed;
        return deleteValue(approvedKey, name);
    }

    bool isRegistered(const QString& name, const QString& executablePath) const override {
        const auto command = readValue(runKey, name, REG_SZ);
        if (!command) return false;
        const QString stored = QString::fromWCharArray(reinterpret_cast<const wchar_t*>(command->constData()));
        if (stored != runCommand(executablePath)) return false;
        // No mark means Explorer has not seen the entry yet, and it runs; an even first byte is enabled.
        const auto mark = readValue(approvedKey, name, REG_BINARY);
        return !mark || mark->isEmpty() || (static_cast<unsigned char>(mark->at(0)) & 1) == 0;
    }
};

} // namespace

std::unique_ptr<LaunchAtLoginFacility> createLaunchAtLoginFacility() {
    return std::make_unique<WindowsRunKeyFacility>();
}

#else

std::unique_ptr<LaunchAtLoginFacility> createLaunchAtLoginFacility() {
    return std::make_unique<XdgAutostartFacility>();
}

#endif

} // namespace morvik
