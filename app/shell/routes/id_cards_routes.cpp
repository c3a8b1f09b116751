/*
 * Builds the ID card branch and the reader that decides whose cards the preview shows, trying the
 * navigation's extra object first and the query second.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/id_cards/presentation/id_card_providers.h"
#include "app/features/id_cards/presentation/id_card_routes.h"

#include <QtCore/QUrlQuery>

namespace morvik {

Route idCardsArea(ProviderContainer& container) {
    // The generator hands the chosen people along; a student's page names its student in the query
    // ("?student=<id>"); opened any other way the preview has nobody.
    const auto peopleOf = [&container](const RouteState& state) {
        // A vector handed along wins even when it is empty; the query is not consulted then.
        if (const auto* people = std::any_cast<std::vector<IdCardPerson>>(&state.extra)) return *people;
        // Full decoding turns an id written as "A%2F12" back into "A/12" before the lookup.
        const QString studentId = QUrlQuery(state.uri).queryItemValue(QStringLiteral("student"), QUrl::FullyDecoded);
        const std::shared_ptr<IdCardDirectory> directory = container.read(idCardDirectoryProvider);
        // Without an id or a directory there is nobody to look up, and an id for which the
        // directory returns no student gives the same empty list.
        if (studentId.isEmpty() || !directory) return std::vector<IdCardPerson>{};
        const std::optional<IdCardPerson> student = directory->student(studentId);
        return student ? std::vector<IdCardPerson>{*student} : std::vector<IdCardPerson>{};
    };
    return {.pattern = "/dashboard/id-cards",
            .name = "id-cards-dashboard",
            .page = idCardDashboardPage(container),
            .children = {
                {.pattern = "generate", .page = idCardGeneratorPage(container)},
                {.pattern = "preview", .page = idCardPreviewPage(container, peopleOf)},
                {.pattern = "verify", .page = qrVerificationPage(container)},
            }};
}

} // namespace morvik
