/*
 * Looks up a student from typed or scanned text and keeps the answer as a card on the screen.
 * Enter in the field and the button both lead to the same verification, which stores its outcome
 * in one optional result; drawing reads that stored result and builds a fresh card from it. Class
 * and section names are resolved at drawing time and not stored, so a change in the school's lists
 * only needs another drawing, with no second lookup.
 */
#include "app/features/id_cards/presentation/screens/qr_verification_screen.h"

#include "app/core/presentation/centred_row.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/id_cards/presentation/id_card_providers.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QColor verifiedGreen(0x2E, 0x7D, 0x32);

// Builds one caption and value line. The layout has no parent yet, so the caller must add it to a
// widget's layout, which then takes over both labels.
QHBoxLayout* verificationRow(const QString& label, const QString& value) {
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(label);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto* shown = new QLabel(value);
    shown->setObjectName(QStringLiteral("verificationValue"));
    // The caption doubles as the value's accessible name, since every value label shares one
    // object name.
    shown->setAccessibleName(label);
    // Plain text stops the label from reading markup into a stored name or a typed number; it
    // shows character for character.
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(caption);
    row->addWidget(shown, 1);
    return row;
}

// The name the school's lists give a structure record's id; the id itself where they do not name it.
QString verificationChoiceName(const ClassSectionChoice::Choices& choices, const QString& id) {
    // Lists without a value give a null pointer here, and the search falls through to the id, so
    // the row has text while the names are still on their way.
    if (const std::vector<NamedChoice>* offered = choices.valueOrNull())
        for (const NamedChoice& choice : *offered)
            if (choice.id == id) return choice.name;
    return id;
}

} // namespace

// The result slot is created before the layout so that the watch registered at the end can draw
// into it.
QrVerificationScreen::QrVerificationScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), resultSlot_(new ContentSlot) {
    setObjectName(QStringLiteral("qrVerificationScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* column = new QWidget;
    // The limit sits on the inner column, which the centred row then places in the middle of a
    // wider window.
    column->setMaximumWidth(columnMaxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(sectionHeading(QStringLiteral("Enter QR Text or Admission Number"), 18));
    // The callback ignores the text it is handed, because the verification reads the field itself
    // and so works the same for the button.
    field_ = new MorvikTextField({.label = QStringLiteral("QR Text / ID"),
                                  .onSubmitted = [this](const QString&) { verify(); },
                                  .prefixIcon = QStringLiteral("search")});
    layout->addWidget(field_);
    auto* button = new IconPushButton(ButtonKind::filled, QStringLiteral("verified_user"), QStringLiteral("Verify"),
                                      [this] { verify(); });
    button->setObjectName(QStringLiteral("verifyButton"));
    layout->addWidget(button);
    layout->addWidget(resultSlot_);
    scaffold->column()->addLayout(makeCentredRow(column));
    scaffold->column()->addStretch(1);
    // Class and section names come from the school's lists, which may arrive after the result.
    watchStructureChoices(scope_, [this] { renderResult(); });
}

// Extracts the number, asks the directory and draws the outcome. Text without a number returns
// early and leaves the previous result on the screen.
void QrVerificationScreen::verify() {
    const QString number = idCardAdmissionNumberIn(field_->text());
    if (number.isEmpty()) return;
    // The directory is read afresh for each verification, so one that becomes available later is
    // picked up by the next press.
    const std::shared_ptr<IdCardDirectory> directory = scope_.container().read(idCardDirectoryProvider);
    // Without a directory the failure takes the form of an ordinary result, so drawing needs no
    // separate error path; class and section carry the missing marker.
    result_ = directory ? directory->verify(number)
                        : IdCardVerification{.id = IdCardVerification::failedId,
                                             .admissionNumber = number,
                                             .name = QStringLiteral("Error: ") + documentDatabaseUnavailable().message,
                                             .classId = IdCardVerification::missing,
                                             .sectionId = IdCardVerification::missing};
    renderResult();
}

// Joins class and section with " - ". A result that is not verified shows its two fields as they
// stand, without consulting the lists.
QString QrVerificationScreen::placementText(const IdCardVerification& result) const {
    if (!result.verified()) return result.classId + QStringLiteral(" - ") + result.sectionId;
    ProviderContainer& container = scope_.container();
    // The missing marker is not an id, so it skips the lookup and is shown itself.
    const bool hasClass = result.classId != IdCardVerification::missing;
    const QString className = hasClass ? classChoiceName(container, result.classId) : result.classId;
    // Sections are listed per class, so a section name can only be sought when the class is known;
    // otherwise the section's own value is shown.
    const QString sectionName =
        hasClass && result.sectionId != IdCardVerification::missing
            ? verificationChoiceName(sectionChoices(container, result.classId), result.sectionId)
            : result.sectionId;
    return className + QStringLiteral(" - ") + sectionName;
}

// Runs after a verification and again when the structure lists change. The lists can arrive before
// anything was verified, in which case the slot is given null.
void QrVerificationScreen::renderResult() {
    resultSlot_->setContent(result_ ? resultCard(*result_) : nullptr);
}

QWidget* QrVerificationScreen::resultCard(const IdCardVerification& result) {
    auto* card = new QFrame;
    card->setObjectName(result.verified() ? QStringLiteral("verifiedCard") : QStringLiteral("verificationCard"));
    // The selectors name the card's object name, so the border does not spread to the frames
    // inside it, such as the divider.
    if (result.verified())
        card->setStyleSheet(QStringLiteral("QFrame#verifiedCard { background: #E8F5E9; border: 2px solid %1; "
                                           "border-radius: 12px; } QFrame#verifiedCard QLabel { color: #212121; }")
                                .arg(verifiedGreen.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    if (result.verified()) {
        column->addWidget(iconLabel(QStringLiteral("check_circle"), 64, verifiedGreen), 0, Qt::AlignHCenter);
        auto* heading = new QLabel(QStringLiteral("Verified Successfully"));
        heading->setObjectName(QStringLiteral("verifiedHeading"));
        heading->setAlignment(Qt::AlignCenter);
        QFont bold = heading->font();
        bold.setBold(true);
        bold.setPixelSize(18);
        heading->setFont(bold);
        // The heading's own style sheet outranks the dark label colour set by the card, which
        // would otherwise apply here too.
        heading->setStyleSheet(QStringLiteral("color: %1;").arg(verifiedGreen.name()));
        column->addWidget(heading);
        auto* divider = new QFrame;
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(verifiedGreen.name()));
        column->addWidget(divider);
    }
    column->addLayout(verificationRow(QStringLiteral("Name:"), result.name));
    column->addLayout(verificationRow(QStringLiteral("Admission No:"), result.admissionNumber));
    column->addLayout(verificationRow(QStringLiteral("Class/Section:"), placementText(result)));
    return card;
}

} // namespace morvik
