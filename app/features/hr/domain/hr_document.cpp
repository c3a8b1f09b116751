/*
 * Supplies the category keys of HR documents and builds the small maps that record their origin.
 */
#include "app/features/hr/domain/hr_document.h"

namespace morvik {

// The default category of HrDocument, "other", is not in this list, so code must not assume
// membership.
const QStringList& hrDocumentCategories() {
    static const QStringList categories{"offer",     "appointment", "experience", "relieving", "salary_cert",
                                        "character", "identity",    "contract",   "admission", "joining"};
    return categories;
}

DocumentMap uploadedFileMeta(const QString& fileName, qint64 sizeBytes, const QString& uploadedBy) {
    return {{"fileName", fileName}, {"sizeBytes", sizeBytes}, {"uploadedBy", uploadedBy}};
}

DocumentMap metadataOnlyMeta() {
    return {{"storage", "metadata_only"}};
}

DocumentMap autoIssuedMeta() {
    return {{"autoIssued", true}};
}

} // namespace morvik
