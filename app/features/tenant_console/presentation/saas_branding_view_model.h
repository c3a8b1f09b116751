#pragma once

#include "app/features/tenant_console/domain/saas_records.h"

#include <QtCore/QString>

#include <array>

namespace morvik {

// The eleven inputs of the branding form, in the order the form shows them.
enum class BrandingInput {
    logo,
    appIcon,
    splash,
    primary,
    accent,
    emailName,
    emailFooter,
    whatsappHeader,
    invoiceHeader,
    invoiceFooter,
    certificateHeader,
};
inline constexpr std::size_t brandingInputCount = 11;
using BrandingTexts = std::array<QString, brandingInputCount>;

QString brandingInputLabel(BrandingInput input);

// The branding a tenant without a branding record starts from: the console's colours and the school's
// name as the e-mail sender.
SaasBranding defaultBrandingOf(const SaasTenant& tenant);

// The form's initial texts: each stored value, or empty.
BrandingTexts brandingTextsOf(const SaasBranding& branding);

// What "Save branding" writes for `tenant`: each text trimmed and left out when empty (so the stored value
// stays), the two colours trimmed and kept even when empty, theme mode "system", the fields the form does
// not show left out.
SaasBranding brandingFromTexts(const SaasTenant& tenant, const BrandingTexts& texts);

} // namespace morvik
