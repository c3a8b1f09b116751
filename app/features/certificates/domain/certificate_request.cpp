/*
 * Looks up one typed form value by its exact label, trimmed.
 */
#include "app/features/certificates/domain/certificate_request.h"

namespace morvik {

QString CertificateRequest::field(const QString& label) const {
    const auto found = fields.find(label);
    return found == fields.end() ? QString() : found->second.trimmed();
}

} // namespace morvik
