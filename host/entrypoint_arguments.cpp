/*
 * Turns the process's arguments into UTF-8 byte strings for the application engine. The collector
 * drops the program name and passes each argument to the converter, which joins surrogate pairs
 * into code points and encodes them one by one. An argument that cannot be converted stays in the
 * list as an empty entry, so the later ones keep their positions.
 */
#include "host/entrypoint_arguments.h"

#include <QtCore/qsystemdetection.h>

#if defined(Q_OS_WIN)
#include <shellapi.h>
#include <windows.h>
#endif

namespace morvik {

namespace {
constexpr size_t maxCodeUnits = 32767;

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Writes one to four bytes by the size of the code: U+20AC becomes E2 82 AC. Callers must keep
// lone surrogates out, as they would be encoded like any other three-byte code.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}
} // namespace

std::string WideToUtf8(std::u16string_view text) {
    const std::u16string_view units = text.substr(0, std::min(text.size(), maxCodeUnits));
    std::string out;
    // Three bytes a unit is the most needed, since a pair takes four bytes for two units.
    out.reserve(units.size() * 3);
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (isHighSurrogate(unit)) {
            if (i + 1 >= units.size() || !isLowSurrogate(units[i + 1])) return {};
            // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const char32_t code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            appendUtf8(out, code);
            // Steps over the low half, which would otherwise be taken for an unpaired one.
            ++i;
        } else if (isLowSurrogate(unit)) {
            return {};
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string WideToUtf8(const char16_t* text) {
    if (!text) return {};
    return WideToUtf8(std::u16string_view(text));
}

QByteArrayList CollectEntrypointArguments(const QStringList& arguments) {
    QByteArrayList result;
#if defined(Q_OS_WIN)
    Q_UNUSED(arguments);
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return result;
    for (int i = 1; i < count; ++i)
        result << QByteArray::fromStdString(WideToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
    // The array and its strings are one block, freed by this single call.
    LocalFree(argv);
#else
    for (qsizetype i = 1; i < arguments.size(); ++i)
        result << QByteArray::fromStdString(WideToUtf8(std::u16string_view(
            reinterpret_cast<const char16_t*>(arguments[i].utf16()), static_cast<size_t>(arguments[i].size()))));
#endif
    return result;
}

} // namespace morvik
