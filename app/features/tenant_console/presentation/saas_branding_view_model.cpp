/*
 * Translates between a tenant's branding record and the plain texts of the branding form, without
 * touching widgets or storage. A tenant with no record starts from defaultBrandingOf(),
 * brandingTextsOf() turns a record into the array that fills the inputs, and brandingFromTexts()
 * turns the edited array back into a record to save. BrandingInput is the index into that array,
 * so both directions must use the same enumerator for the same field.
 */
#include "app/features/tenant_console/presentation/saas_branding_view_model.h"

namespace morvik {

namespace {

// The enumerators carry no explicit values, so they run from 0 (logo) to 10 (certificateHeader)
// and fit the brandingInputCount texts. A new enumerator needs that count raised as well, or its
// index runs past the end of the array.
std::size_t at(BrandingInput input) {
    return static_cast<std::size_t>(input);
}

// Spaces inside the text stay: "  Green Valley " gives "Green Valley", while "   " gives nullopt,
// just like an input left empty.
std::optional<QString> presentText(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

QString brandingInputLabel(BrandingInput input) {
    switch (input) {
    case BrandingInput::logo:
        return QStringLiteral("Logo URL");
    case BrandingInput::appIcon:
        return QStringLiteral("App icon URL");
    case BrandingInput::splash:
        return QStringLiteral("Splash screen URL");
    case BrandingInput::primary:
        return QStringLiteral("Primary color");
    case BrandingInput::accent:
        return QStringLiteral("Accent color");
    case BrandingInput::emailName:
        return QStringLiteral("Email from name");
    case BrandingInput::emailFooter:
        return QStringLiteral("Email footer HTML");
    case BrandingInput::whatsappHeader:
        return QStringLiteral("WhatsApp header");
    case BrandingInput::invoiceHeader:
        return QStringLiteral("Invoice header");
    case BrandingInput::invoiceFooter:
        return QStringLiteral("Invoice footer");
    case BrandingInput::certificateHeader:
        return QStringLiteral("Certificate header");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn about an enumerator without a label.
    return {};
}

SaasBranding defaultBrandingOf(const SaasTenant& tenant) {
    // The record takes the tenant's own id, here and in brandingFromTexts(), so the defaults and a
    // later save stand for the same record.
    return {.id = tenant.id,
            .tenantId = tenant.id,
            .schoolId = tenant.schoolId,
            .primaryColor = QStringLiteral("#C9A227"),
            .accentColor = QStringLiteral("#1A1A2E"),
            .themeMode = QStringLiteral("system"),
            .emailFromName = tenant.displayName};
}

BrandingTexts brandingTextsOf(const SaasBranding& branding) {
    BrandingTexts texts;
    texts[at(BrandingInput::logo)] = branding.logoUrl.value_or(QString());
    texts[at(BrandingInput::appIcon)] = branding.appIconUrl.value_or(QString());
    texts[at(BrandingInput::splash)] = branding.splashScreenUrl.value_or(QString());
    // The two colours are not optional in the record and are copied as they are. An absent
    // optional field becomes an empty text, which presentText() turns back into an absent one on
    // saving.
    texts[at(BrandingInput::primary)] = branding.primaryColor;
    texts[at(BrandingInput::accent)] = branding.accentColor;
    texts[at(BrandingInput::emailName)] = branding.emailFromName.value_or(QString());
    texts[at(BrandingInput::emailFooter)] = branding.emailFooterHtml.value_or(QString());
    texts[at(BrandingInput::whatsappHeader)] = branding.whatsappHeaderText.value_or(QString());
    texts[at(BrandingInput::invoiceHeader)] = branding.invoiceHeaderText.value_or(QString());
    texts[at(BrandingInput::invoiceFooter)] = branding.invoiceFooterText.value_or(QString());
    texts[at(BrandingInput::certificateHeader)] = branding.certificateHeaderText.value_or(QString());
    return texts;
}

SaasBranding brandingFromTexts(const SaasTenant& tenant, const BrandingTexts& texts) {
    return {.id = tenant.id,
            .tenantId = tenant.id,
            .schoolId = tenant.schoolId,
            .logoUrl = presentText(texts[at(BrandingInput::logo)]),
            .appIconUrl = presentText(texts[at(BrandingInput::appIcon)]),
            .splashScreenUrl = presentText(texts[at(BrandingInput::splash)]),
            .primaryColor = texts[at(BrandingInput::primary)].trimmed(),
            .accentColor = texts[at(BrandingInput::accent)].trimmed(),
            .themeMode = QStringLiteral("system"),
            .emailFromName = presentText(texts[at(BrandingInput::emailName)]),
            .emailFooterHtml = presentText(texts[at(BrandingInput::emailFooter)]),
            .whatsappHeaderText = presentText(texts[at(BrandingInput::whatsappHeader)]),
            .invoiceHeaderText = presentText(texts[at(BrandingInput::invoiceHeader)]),
            .invoiceFooterText = presentText(texts[at(BrandingInput::invoiceFooter)]),
            .certificateHeaderText = presentText(texts[at(BrandingInput::certificateHeader)])};
}

} // namespace morvik
