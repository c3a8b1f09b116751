#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/hr/domain/crm_lead.h"

#include <QtWidgets/QWidget>

#include <optional>

class QPushButton;

namespace morvik {

class ContentSlot;
class FormDialog;

// The school's admission enquiries by stage: the funnel's chips, a row per lead with its stage menu, and
// the new-lead dialog.
class HrCrmScreen final : public QWidget {
    Q_OBJECT

public:
    // How far ahead of its creation a new lead is to be followed up.
    static constexpr qint64 followUpSeconds = 2 * 24 * 60 * 60;

    explicit HrCrmScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Chooses a chip: none for "Pipeline".
    void setFilter(std::optional<LeadStatus> status);
    // Moves the lead to the stage (its current one too), noting when.
    void moveLead(const CrmLead& lead, LeadStatus status);
    // Opens the "New Admission Lead" dialog.
    FormDialog* newLead();

private:
    void render();
    // Saves the lead; false (with the reason shown) when it was refused.
    bool create(CrmLead lead);

    ConsumerScope scope_;
    std::optional<LeadStatus> filter_;
    std::vector<QPushButton*> chips_;
    ContentSlot* list_;
};

// The row texts of a lead: "<parent> · <student>" ("—" without a student name), then
// "<source> → <stage>" and "<phone> · Class <class>" ("—" without one), " · Follow-up Dec 15" when set.
QString hrLeadTitle(const CrmLead& lead);
QString hrLeadSubtitle(const CrmLead& lead);

} // namespace morvik
