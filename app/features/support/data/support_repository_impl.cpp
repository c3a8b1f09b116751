#include "app/features/support/data/support_repository_impl.h"

#include "app/features/support/data/support_record_json.h"
#include "app/features/support/data/support_collections.h"

namespace morvik {

namespace {

// Read only: nothing in the system writes these collections.
CloudRegisterRules supportListRules(const QString& collection) {
    return {.collection = collection,
            .notFound = NotFoundFailure(QStringLiteral("Record not found")),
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
               {.rules = supportListRules(collections::supportTickets), .fromDocument = supportTicketFromDocument}),
      faqs_(std::move(database), std::move(access),
            {.rules = supportListRules(collections::faqs), .fromDocument = faqItemFromDocument}) {}

FailureOr<std::vector<SupportTicket>> SupportRepositoryImpl::getTickets(const TicketQueryParams&) {
    return asSupportFailure(tickets_.list());
}

FailureOr<std::vector<FaqItem>> SupportRepositoryImpl::getFaqs() {
    return asSupportFailure(faqs_.list());
}

} // namespace morvik
