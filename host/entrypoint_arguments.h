#pragma once

#include <QtCore/QByteArrayList>
#include <QtCore/QStringList>

#include <string>
#include <string_view>

namespace morvik {

// UTF-16 text as UTF-8. At most 32,767 code units are read (a longer text is cut there); invalid
// UTF-16, such as an unpaired surrogate, gives the empty string, as does no text.
std::string WideToUtf8(std::u16string_view text);
std::string WideToUtf8(const char16_t* text);

// The command-line arguments after the program name, each as UTF-8. On Windows they are split again
// from the process command line; elsewhere they are taken from `arguments` (program name first).
QByteArrayList CollectEntrypointArguments(const QStringList& arguments);

} // namespace morvik
