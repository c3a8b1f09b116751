/*
 * Turns the school's stored upload setting into a limit in megabytes and measures files against it
 * in whole bytes.
 */
#include "app/features/documents/domain/document_upload_limit.h"

#include "app/core/utils/number_text.h"

#include <cmath>

namespace morvik {

namespace {
constexpr double documentUploadMegabyte = 1024.0 * 1024.0;
} // namespace

DocumentUploadLimit DocumentUploadLimit::ofSetting(const std::optional<QString>& value) {
    bool number = false;
    const double megabytes = value ? value->trimmed().toDouble(&number) : 0;
    // The parser also takes "inf" and "nan", so the finite check keeps those from reaching
    // llround; " 10 " gives 10, while "abc", "0" and "-5" give the default 25.
    if (!number || !std::isfinite(megabytes) || megabytes <= 0) return {};
    return {.megabytes = megabytes};
}

qint64 DocumentUploadLimit::bytes() const {
    return std::llround(megabytes * documentUploadMegabyte);
}

std::optional<QString> DocumentUploadLimit::refusalOf(qint64 sizeBytes) const {
    // A file of exactly the limit passes: 25 MB is 26,214,400 bytes.
    if (sizeBytes <= bytes()) return std::nullopt;
    return QStringLiteral("The file is %1 MB; the limit is %2 MB.")
        .arg(fixedText(static_cast<double>(sizeBytes) / documentUploadMegabyte, 1), QString::number(megabytes));
}

} // namespace morvik
