#include "app/features/support/data/support_repository_impl.h"

#include "app/features/support/data/support_record_json.h"
#include "app/features/support/data/support_collections.h"

namespace morvik {

namespace {

// The desk's users write tickets (the access rules let them create one, never change one); nothing in
// the system writes the questions.
CloudRegisterRules supportListRules(const QString& collection, std::vector<AppPermission> writers = {}) {
    return {.collection = collection,
            .notFound = NotFoundFailure(QStringLiteral("Record not found")),
            .writers = std::move(writers),
            .listScope = ListScope::schoolInEffectRequired,
            .byIdSchoolCheck = ByIdSchoolCheck::sameAsLists,
            .archivable = false,
            .stampsTimes = false};
}

// A failure of a read is a ServerFailure with the error's text.
template <class T> FailureOr<T> asSupportFailure(FailureOr<T> result) {
    if (result || result.failure().kind == Failure::Kind::server) return result;
    return ServerFailure(result.failure().message);
}

} // namespace

SupportRepositoryImpl::SupportRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : tickets_(database, access,
               {.rules = supportListRules(collections::supportTickets, {AppPermission::supportView}),
                .fromDocument = supportTicketFromDocument,
                .toDocument = documentOfJsonForm<SupportTicket, supportTicketToJson>}),
      faqs_(std::move(database), std::move(access),
            {.rules = supportListRules(collections::faqs), .fromDocument = faqItemFromDocument}) {}

FailureOr<std::vector<SupportTicket>> SupportRepositoryImpl::getTickets(const TicketQueryParams&) {
    return asSupportFailure(tickets_.list());
}

FailureOr<void> SupportRepositoryImpl::createTicket(const SupportTicket& ticket) {
    return asSupportFailure(tickets_.replace(ticket));
}

FailureOr<std::vector<FaqItem>> SupportRepositoryImpl::getFaqs() {
    return asSupportFailure(faqs_.list());
}

} // namespace morvik
