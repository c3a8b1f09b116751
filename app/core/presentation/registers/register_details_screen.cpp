/*
 * Builds a details page from a plan in two passes. The constructor shows a busy indicator, sets
 * its watches and leaves the first read to the event loop. `load` then reads the record and lays
 * out its widgets, with an empty slot for each part that depends on the signed-in user, noted with
 * its maker in `viewerParts_`. `showViewerParts` fills those slots after a load and again when the
 * sign-in changes, without another read. The lookup methods search the widgets shown by object
 * name and by the properties the row builders set.
 */
#include "app/core/presentation/registers/register_details_screen.h"

#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int registerDetailsHeadingSize = 18;
const char* const registerDetailSectionKey = "detailSection";
const char* const registerDetailLabelKey = "detailLabel";
const char* const registerDocumentLabelKey = "documentLabel";

// Marks a label for `applyTheme`, which leaves labels without this property alone.
const char* const registerMutedKey = "registerMuted";

QString registerMutedStyle() {
    // The style sheet holds the colour as text, so it must be set anew when the theme changes.
    // HexArgb keeps the alpha: half-transparent black becomes #80000000, where the default form
    // would give #000000.
    return QStringLiteral("color: %1;").arg(ActiveTheme::data().mutedText().name(QColor::HexArgb));
}

// A grey label, grey again in the theme that follows.
void makeRegisterMuted(QLabel& label) {
    label.setProperty(registerMutedKey, true);
    label.setStyleSheet(registerMutedStyle());
}

// Administrators need a record's id to make its account or link it (the README's set-up steps).
bool showsRegisterRecordIds(const std::optional<AppUser>& user, const std::function<bool(const AppUser&)>& shownTo) {
    // With no one signed in the id stays hidden, even where the register has a rule of its own.
    // That rule, when given, replaces the role check, so it can also turn an administrator away.
    if (!user) return false;
    if (shownTo) return shownTo(*user);
    return user->role == UserRole::superAdmin || user->role == UserRole::schoolAdmin;
}

QLabel* registerMutedLabel(const QString& text) {
    auto* label = new QLabel(text);
    makeRegisterMuted(*label);
    return label;
}

// A section's heading in bold with a divider under it.
void addRegisterDetailsHeading(QVBoxLayout& column, const QString& heading, int spacing) {
    column.addSpacing(spacing);
    column.addWidget(sectionHeading(heading, registerDetailsHeadingSize));
    column.addWidget(themedDivider());
}

// The label in grey and the value beside it, which wraps; both aligned at the top.
QWidget* registerDetailRow(const RegisterDetailsLook& look, const RegisterDetailsNames& names, const QString& section,
                           const QString& label, const QString& value) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    auto* name = new QLabel(label);
    if (look.semiBoldLabels) {
        QFont semiBold = name->font();
        semiBold.setWeight(QFont::DemiBold);
        name->setFont(semiBold);
    }
    name->setObjectName(names.rowLabel);
    makeRegisterMuted(*name);
    // The fixed width lines the values up from row to row; a longer label wraps inside it.
    name->setFixedWidth(look.labelWidth);
    name->setWordWrap(true);
    auto* shown = new QLabel(value);
    shown->setObjectName(names.rowValue);
    // The rows' value labels share one object name, so each carries its section and label as
    // properties, by which `detailValue` tells them apart.
    shown->setProperty(registerDetailSectionKey, section);
    shown->setProperty(registerDetailLabelKey, label);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(name, 0, Qt::AlignTop);
    layout->addWidget(shown, 1, Qt::AlignTop);
    return row;
}

// The record's id under a grey caption (or after it, on one line), to select and copy.
QWidget* registerRecordIdText(const RegisterDetailsLook& look, const RegisterDetailsNames& names, const QString& id) {
    // Here the caption is part of the label's own text, so `shownRecordId` cuts it off again; a
    // change to the wording must be made in both places.
    if (look.recordIdInline) {
        QLabel* line = registerMutedLabel(QStringLiteral("Record ID: ") + id);
        line->setObjectName(names.recordId);
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        return line;
    }
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* caption = new QLabel(QStringLiteral("Record ID"));
    caption->setAlignment(Qt::AlignCenter);
    makeRegisterMuted(*caption);
    column->addWidget(caption);
    auto* value = new QLabel(id);
    value->setObjectName(names.recordId);
    value->setAlignment(Qt::AlignCenter);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(value);
    return holder;
}

} // namespace

QWidget* registerDocumentRow(const QString& icon, const QString& label, QAbstractButton* button) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("documentRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    layout->addWidget(iconLabel(icon, 24));
    auto* text = new QLabel(label);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    // The shared object name and the label property are what `documentButton` searches by. The
    // name replaces one the caller may have set.
    if (button) {
        button->setObjectName(QStringLiteral("documentButton"));
        button->setProperty(registerDocumentLabelKey, label);
        layout->addWidget(button);
    }
    return row;
}

RegisterDetailsScreen::RegisterDetailsScreen(ProviderContainer& container, RegisterDetailsPlan plan, QString id,
                                             QWidget* parent)
    : QWidget(parent), container_(container), plan_(std::move(plan)), scope_(container), id_(std::move(id)),
      slot_(new ContentSlot) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slot_);
    slot_->setContent(centredBusyIndicator());
    // From here on a change of the repository runs a full `load`, while a change of sign-in only
    // refills the slots. Before the first load there are no slots, so the latter does nothing.
    plan_.watchRepository(scope_, [this] { load(); });
    scope_.watch(signedInUserProvider, [this](const auto&) { showViewerParts(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &RegisterDetailsScreen::applyTheme);
    // The first read waits for the event loop, so the constructor returns with the busy indicator
    // in place. With `this` as the timer's context, nothing runs if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { load(); });
}

void RegisterDetailsScreen::load() {
    // Drops the makers of the profile shown before, since they hold copies of the old record.
    // `profile` and `profileColumn` add the new ones; on the paths that show a message the list
    // stays empty.
    viewerParts_.clear();
    loading_ = false;
    if (!plan_.available(container_)) {
        slot_->setContent(centredMessage(plan_.loadError));
        return;
    }
    std::optional<FailureOr<RegisterProfile>> record;
    // A failure answered by the read is handled further down; this is for exceptions. With no
    // `readError` in the plan the exception goes on to the caller and the slot keeps what it
    // showed.
    try {
        record = plan_.profile(container_, id_);
    } catch (...) {
        if (plan_.readError.isEmpty()) throw;
        slot_->setContent(centredMessage(plan_.readError));
        return;
    }
    // `*record` is the answer, tested for success, and `**record` the profile inside it. The
    // layout must come before `showViewerParts`, because building it is what registers the slots
    // to fill.
    slot_->setContent(*record ? profile(**record) : centredMessage(record->failure().message));
    showViewerParts();
}

void RegisterDetailsScreen::reload() {
    loading_ = true;
    slot_->setContent(centredBusyIndicator());
    load();
}

QWidget* RegisterDetailsScreen::profileColumn(const RegisterProfile& record) {
    const RegisterDetailsLook& look = plan_.look;
    auto* left = new QWidget;
    left->setObjectName(plan_.names.profileColumn);
    if (look.leftColumnFixed)
        left->setFixedWidth(look.leftColumnWidth);
    else
        left->setMaximumWidth(look.leftColumnWidth);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(record.avatar(container_), 0, Qt::AlignHCenter);
    auto* name = new QLabel(record.name);
    name->setObjectName(plan_.names.name);
    QFont large = name->font();
    large.setPixelSize(look.nameSize);
    large.setBold(true);
    name->setFont(large);
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    QLabel* code = registerMutedLabel(record.code);
    code->setObjectName(plan_.names.code);
    code->setAlignment(Qt::AlignCenter);
    column->addWidget(code);
    if (look.selectableNameAndCode) {
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // Only a placeholder is laid out here, which keeps the id's position between the code and the
    // buttons whoever is signed in.
    auto* id = new ContentSlot;
    column->addWidget(id);
    // The id is copied because `record` lives only as long as the `load` that built this column,
    // while the maker runs again at later sign-in changes. It returns null for a user who may not
    // see the id.
    viewerParts_.push_back({id, [this, id = record.id](ProviderContainer& container) -> QWidget* {
                                return showsRegisterRecordIds(container.read(signedInUserProvider), plan_.showsRecordId)
                                           ? registerRecordIdText(plan_.look, plan_.names, id)
                                           : nullptr;
                            }});
    if (record.actions) {
        auto* actions = new ContentSlot;
        column->addWidget(actions);
        // The reload is put off to the next turn of the event loop because it replaces the slot's
        // content, and with it the very button whose click handler may be calling.
        const auto again = [this] { QTimer::singleShot(0, this, &RegisterDetailsScreen::reload); };
        viewerParts_.push_back(
            {actions, [make = record.actions, again](ProviderContainer& container) { return make(container, again); }});
    }
    column->addStretch();
    return left;
}

QWidget* RegisterDetailsScreen::profile(const RegisterProfile& record) {
    const RegisterDetailsLook& look = plan_.look;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("registerProfile"));
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(24, 24, 24, 24);
    columns->setSpacing(look.columnGap);
    // The profile column registers its parts first, so `showViewerParts` makes the id, then the
    // buttons, then the sections' own parts in order.
    columns->addWidget(profileColumn(record), 0, Qt::AlignTop);

    auto* right = new QWidget;
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const RegisterProfile::Section& section : record.sections) {
        addRegisterDetailsHeading(*column, section.heading, look.sectionSpacing);
        for (const auto& [label, value] : section.rows)
            column->addWidget(registerDetailRow(look, plan_.names, section.heading, label, value));
        if (!section.body) continue;
        auto* body = new ContentSlot;
        column->addWidget(body);
        viewerParts_.push_back({body, section.body});
    }
    column->addStretch();
    columns->addWidget(right, 1, Qt::AlignTop);
    return makePlainScrollArea(page);
}

void RegisterDetailsScreen::applyTheme() {
    // Searches the whole tree under the slot, so a marked label is restyled however deeply it is
    // nested, and the record is not read again.
    QWidget* shown = slot_->content();
    if (!shown) return;
    for (QLabel* label : shown->findChildren<QLabel*>())
        if (label->property(registerMutedKey).toBool()) label->setStyleSheet(registerMutedStyle());
}

void RegisterDetailsScreen::showViewerParts() {
    // A slot that was deleted with the content around it reads as null through its QPointer and is
    // skipped.
    for (const ViewerPart& part : viewerParts_)
        if (part.slot) part.slot->setContent(part.make(container_));
}

std::optional<QString> RegisterDetailsScreen::detailValue(const QString& section, const QString& label) const {
    QWidget* shown = slot_->content();
    if (!shown) return std::nullopt;
    // Section and label must both match, since two sections may use the same label. If a section
    // repeats a label, the first match is returned.
    for (const QLabel* value : shown->findChildren<QLabel*>(plan_.names.rowValue))
        if (value->property(registerDetailSectionKey).toString() == section &&
            value->property(registerDetailLabelKey).toString() == label)
            return value->text();
    return std::nullopt;
}

std::optional<QString> RegisterDetailsScreen::shownRecordId() const {
    QWidget* shown = slot_->content();
    const QLabel* id = shown ? shown->findChild<QLabel*>(plan_.names.recordId) : nullptr;
    if (!id) return std::nullopt;
    // Cuts off the 11 characters of the caption: "Record ID: 42" gives "42".
    if (plan_.look.recordIdInline) return id->text().mid(QStringLiteral("Record ID: ").size());
    return id->text();
}

QAbstractButton* RegisterDetailsScreen::photoButton() const {
    QWidget* shown = slot_->content();
    // The button is found only if it carries this object name, which the avatar's maker has to
    // provide.
    return shown ? shown->findChild<QAbstractButton*>(QStringLiteral("photoButton")) : nullptr;
}

QAbstractButton* RegisterDetailsScreen::documentButton(const QString& label) const {
    QWidget* shown = slot_->content();
    if (!shown) return nullptr;
    for (QAbstractButton* button : shown->findChildren<QAbstractButton*>(QStringLiteral("documentButton")))
        if (button->property(registerDocumentLabelKey).toString() == label) return button;
    return nullptr;
}

} // namespace morvik
