#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/notifier.h"
#include "app/core/state/provider_container.h"
#include "app/core/utils/json.h"
#include "app/features/examination/domain/report_card_repository.h"

#include <QtCore/QObject>

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// The report card repository over the document database; null without one.
extern const Provider<std::shared_ptr<ReportCardRepository>> reportCardRepositoryProvider;

// The providers below read for the signed-in user and the school in effect (else the user's own, else
// empty text), and are built again when either or the repository changes. A student reads only their
// own cards and a parent those of the children linked to their parent record: another's card opened by
// id is "Report card not found". A failure of the repository is the provider's error.

// The report cards of one examination (empty while nobody is signed in), with the actions on them.
class ReportCardList final : public Notifier<AsyncValue<std::vector<ReportCard>>> {
public:
    explicit ReportCardList(QString examId) : examId_(std::move(examId)) {}

    // Rebuilds the cards of the examination's own class and section with the result processing (needs
    // `examManage`); then the list is read again. Nothing while nobody is signed in.
    void generateReportCards();
    // Publishes the cards of the examination not yet published (needs `examManage`), one batch an
    // event-loop turn; then the list is read again and `publicationNotice` says how many were published,
    // or, when a batch failed, its error and how many were published before it (they stay published).
    void publishReportCards();
    // Whether the error shown is that of an action (shown by its message alone), not of a load.
    bool actionFailed() const { return actionFailed_; }
    // What the last publication did; empty before one ends.
    const QString& publicationNotice() const { return publicationNotice_; }

protected:
    AsyncValue<std::vector<ReportCard>> build(Ref& ref) override;

private:
    void failAction(const Failure& failure);
    void publishNextBatch(std::shared_ptr<ReportCardRepository> repository, std::vector<QString> ids,
                          qsizetype published);

    QString examId_;
    bool actionFailed_ = false;
    QString publicationNotice_;
    // The owner of the batches still to come: they go with the notifier.
    QObject batchContext_;
};
extern const ProviderFamily<NotifierKind<ReportCardList>, QString> reportCardListProvider;

// One card by id; fails "Not authenticated" while nobody is signed in.
extern const FutureProviderFamily<ReportCard, QString> reportCardDetailProvider;
// The class summary of one examination; an empty map while nobody is signed in.
extern const FutureProviderFamily<Json, QString> resultAnalyticsProvider;
// The cards of one student; empty while nobody is signed in.
extern const FutureProviderFamily<std::vector<ReportCard>, QString> studentReportCardsProvider;

} // namespace morvik
