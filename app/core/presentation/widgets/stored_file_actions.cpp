/*
 * Holds the list of document extensions and opens a stored file, showing a refusal in a snack bar.
 */
#include "app/core/presentation/widgets/stored_file_actions.h"

#include "app/core/files/stored_files.h"
#include "app/core/presentation/snack_bar.h"

namespace morvik {

const QStringList& documentFileExtensions() {
    // Built on the first call and shared by later ones, so the returned reference outlives the
    // call.
    static const QStringList extensions{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                        QStringLiteral("png"), QStringLiteral("doc"), QStringLiteral("docx")};
    return extensions;
}

void openStoredFileOrSay(ProviderContainer& container, QWidget& from, const QString& address) {
    if (const std::optional<QString> refusal = openStoredFile(container, address))
        SnackBar::showOn(from, {.message = *refusal});
}

} // namespace morvik
