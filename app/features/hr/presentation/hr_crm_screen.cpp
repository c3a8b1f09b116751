/*
 * Shows admission leads as a list filtered by stage, and lets permitted users add leads and move
 * them between stages. The list is drawn by render() from hrLeadsProvider and filter_, both when
 * the provider changes and when a chip is clicked. Moves and new leads go to the repository and do
 * not touch the rows themselves; the list changes when the provider delivers the stored leads
 * again. Failures from either path appear as a snack bar on the screen.
 */
#include "app/features/hr/presentation/hr_crm_screen.h"

#include "app/core/errors/failure.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_avatar.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_screen_parts.h"

#include "morvik/platform/clock.h"

#include <QtCore/QLocale>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int crmDialogWidth = 420;
const QString crmNoValue = QStringLiteral("—");

} // namespace

QString hrLeadTitle(const CrmLead& lead) {
    return lead.parentName + QStringLiteral(" · ") + lead.studentName.value_or(crmNoValue);
}

QString hrLeadSubtitle(const CrmLead& lead) {
    QString text = LeadSourceX::label(lead.source) + QStringLiteral(" → ") + LeadStatusX::label(lead.status) +
                   QLatin1Char('\n') + lead.phone + QStringLiteral(" · Class ") +
                   lead.classInterested.value_or(crmNoValue);
    // The follow-up is converted to local time before its date is taken, since near midnight the
    // UTC date can be a different day.
    if (lead.nextFollowUp)
        text += QStringLiteral(" · Follow-up ") +
                QLocale().toString(lead.nextFollowUp->toLocalTime().date(), QStringLiteral("MMM d"));
    return text;
}

HrCrmScreen::HrCrmScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent), scope_(container) {
    auto* column = new QVBoxLayout(this);
    std::vector<QWidget*> chips;
    // Each chip goes both into the row's list and into chips_, where its position matters:
    // render() pairs chips_[0] with no filter and chips_[i] with stage i - 1. Chips must therefore
    // be added as "Pipeline" first, then in the order of LeadStatusX::all().
    const auto addChip = [&](const QString& label, std::optional<LeadStatus> status) {
        auto* chip = new QPushButton(label);
        chip->setObjectName(QStringLiteral("hrCrmChip"));
        chip->setCheckable(true);
        // Connected to clicked, not toggled, because render() calls setChecked on the chips; that
        // emits toggled but not clicked, so redrawing does not set the filter again.
        connect(chip, &QPushButton::clicked, this, [this, status] { setFilter(status); });
        chips.push_back(chip);
        chips_.push_back(chip);
    };
    addChip(QStringLiteral("Pipeline"), std::nullopt);
    for (LeadStatus status : LeadStatusX::all())
        addChip(LeadStatusX::label(status), status);
    column->addWidget(hrChipRow(chips));
    list_ = new ContentSlot;
    column->addWidget(list_, 1);
    auto* add = new FilledIconButton(QStringLiteral("add"), QStringLiteral("Lead"), [this] { newLead(); });
    add->setObjectName(QStringLiteral("hrCrmNewLead"));
    // Decided once, when the screen is built, whereas the right to move leads is asked again at
    // each render.
    add->setVisible(hrSignedInMayWrite(container, HrArea::crmLeads));
    column->addWidget(add, 0, Qt::AlignRight);

    scope_.watch(hrLeadsProvider, [this](const auto&) { render(); });
    // Draws the first content from whatever the provider holds now, without waiting for a change.
    render();
}

// Renders even if the filter stays the same: a click on the active chip has just unchecked it, and
// render() checks it again.
void HrCrmScreen::setFilter(std::optional<LeadStatus> status) {
    filter_ = status;
    render();
}

void HrCrmScreen::render() {
    const std::vector<LeadStatus>& stages = LeadStatusX::all();
    // Exactly one chip ends up checked. With the filter at stages[1], chip 0 is off because a
    // filter is set, and chip 2 is on. An empty filter equals no stage, so only chip 0 is on.
    for (size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setChecked(i == 0 ? !filter_ : filter_ == stages[i - 1]);
    showAsyncContent(*list_, scope_.container().read(hrLeadsProvider), [this](const std::vector<CrmLead>& leads) {
        std::vector<QWidget*> rows;
        // A lead's stage chip opens the moves to those who may move leads; to others it only shows the stage.
        const bool mayMove = hrSignedInMayWrite(scope_.container(), HrArea::crmLeads);
        for (const CrmLead& lead : leads) {
            // Filtering happens here on the full list, so changing the chip needs no new query.
            if (filter_ && lead.status != *filter_) continue;
            auto* stage = new QToolButton;
            stage->setObjectName(QStringLiteral("hrCrmStage"));
            stage->setProperty("buttonStyle", QStringLiteral("chip"));
            stage->setText(LeadStatusX::label(lead.status));
            if (mayMove) {
                stage->setPopupMode(QToolButton::InstantPopup);
                // Owned by the stage button, so the menu goes away together with its row.
                auto* menu = new QMenu(stage);
                // The handler copies the lead, because the list passed to this function may be
                // gone by the time an entry is chosen. The stage the lead already has is offered
                // too.
                for (LeadStatus status : LeadStatusX::all())
                    connect(menu->addAction(LeadStatusX::label(status)), &QAction::triggered, this,
                            [this, lead, status] { moveLead(lead, status); });
                stage->setMenu(menu);
            }
            rows.push_back(new ListTile({.leading = iconAvatar(LeadSourceX::icon(lead.source)),
                                         .title = hrLeadTitle(lead),
                                         .subtitle = hrLeadSubtitle(lead),
                                         .trailing = stage,
                                         .dense = true}));
        }
        // Tests the rows rather than the leads, so a stage without leads shows the empty state
        // even when other stages have some. The cast gives both returns of the lambda the same
        // type, QWidget*, which its deduced return type requires.
        if (rows.empty())
            return static_cast<QWidget*>(
                new ErpEmptyState({.icon = QStringLiteral("support_agent"),
                                   .title = QStringLiteral("No leads"),
                                   .message = QStringLiteral("Capture walk-in, web, phone or WhatsApp enquiries.")}));
        return hrDividedList(rows);
    });
}

void HrCrmScreen::moveLead(const CrmLead& lead, LeadStatus status) {
    const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
    if (!repository) return showSnackBar(*this, documentDatabaseUnavailable().message);
    // Read from the provider rather than the system, so the time in the note follows whatever
    // clock is installed there.
    const QDateTime now = scope_.container().read(clockProvider)->now();
    // A refused move says why; the list follows the stored leads.
    if (const auto moved = repository->updateLeadStatus(lead.id, status, leadStageNote(status, now)); !moved)
        showSnackBar(*this, moved.failure().message);
}

// Returns while the dialog is still open, as open() does not block. The dialog deletes itself on
// closing, so the returned pointer must not be used after that.
FormDialog* HrCrmScreen::newLead() {
    auto* dialog = new FormDialog(QStringLiteral("New Admission Lead"), crmDialogWidth, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Adds a text field to the dialog's content and names it so that it can be found by object
    // name; fields appear in the order of the calls.
    const auto field = [dialog](const QString& label, const QString& name) {
        auto* text = new MorvikTextField({.label = label});
        text->setObjectName(name);
        dialog->content()->addWidget(text);
        return text;
    };
    MorvikTextField* parentName = field(QStringLiteral("Parent name"), QStringLiteral("hrCrmParent"));
    MorvikTextField* phone = field(QStringLiteral("Phone"), QStringLiteral("hrCrmPhone"));
    MorvikTextField* studentName = field(QStringLiteral("Student name"), QStringLiteral("hrCrmStudent"));
    MorvikTextField* classInterested = field(QStringLiteral("Class interested"), QStringLiteral("hrCrmClass"));
    classInterested->setText(QStringLiteral("Grade 1"));
    std::vector<DropdownItem<LeadSource>> sources;
    for (LeadSource source : LeadSourceX::all())
        sources.push_back({source, LeadSourceX::label(source)});
    auto* source = new AppDropdownField<LeadSource>(
        {.label = QStringLiteral("Source"), .value = LeadSource::walkIn, .items = std::move(sources)});
    source->setObjectName(QStringLiteral("hrCrmSource"));
    dialog->content()->addWidget(source);
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    // Captures the field pointers by value, since the local variables are gone when the button is
    // pressed; the widgets themselves live as long as the dialog. Unlike Cancel, this button does
    // not close the dialog by itself.
    dialog->addButton(QStringLiteral("Create"), [=, this] {
        ProviderContainer& container = scope_.container();
        const std::optional<AppUser> user = container.read(signedInUserProvider);
        const QDateTime now = container.read(clockProvider)->now();
        CrmLead lead;
        // The school in effect comes first, then the signed-in user's own, then the fixed id. The
        // fallback is evaluated even when a school is in effect, so it has to check for a missing
        // user itself.
        lead.schoolId = container.read(effectiveSchoolIdProvider)
                            .value_or(user && user->schoolId ? *user->schoolId : QStringLiteral("demo-school"));
        lead.parentName = parentName->text().trimmed();
        lead.phone = phone->text().trimmed();
        lead.studentName = studentName->text().trimmed();
        lead.classInterested = classInterested->text().trimmed();
        lead.source = source->value().value_or(LeadSource::walkIn);
        lead.status = LeadStatus::newLead;
        // With nobody signed in, assignedTo keeps its default.
        if (user) lead.assignedTo = user->uid;
        // Adds 172800 seconds to the same instant used for createdAt: a lead created on 13
        // December at 10:00 UTC is due on 15 December at 10:00 UTC.
        lead.nextFollowUp = now.addSecs(followUpSeconds);
        lead.notes = {QStringLiteral("Lead created")};
        lead.createdAt = now;
        // Closes the dialog only after a successful save.
        if (create(std::move(lead))) dialog->accept();
    });
    dialog->open();
    return dialog;
}

// Both failures, no repository and a refused save, show their message on the screen behind the
// dialog and return false to the Create button.
bool HrCrmScreen::create(CrmLead lead) {
    const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
    if (!repository) {
        showSnackBar(*this, documentDatabaseUnavailable().message);
        return false;
    }
    // A refused lead keeps the dialog open with what was typed.
    if (const auto saved = repository->saveLead(lead); !saved) {
        showSnackBar(*this, saved.failure().message);
        return false;
    }
    return true;
}

} // namespace morvik
