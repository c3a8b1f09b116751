/*
 * Turns a question into a parsed search result and shows it as cards. The text field, the button
 * and the example chips all lead to search(), which has the search service parse the query, keeps
 * the answer in lastResult_ and swaps the content of the result slot for the widgets made by
 * buildResult(). The answer is used as soon as parse() returns, so there is no busy state and no
 * callback that could outlive the screen.
 */
#include "app/features/ai/presentation/screens/ai_nl_search_screen.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/filter_chip.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/provider_container.h"
#include "app/features/ai/presentation/ai_module_routes.h"
#include "app/features/ai/presentation/ai_search_providers.h"

#include <QtCore/QtMath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int nlSearchChipSpacing = 8;
// Below the last card, so that its shadow shows whole.
constexpr int nlSearchShadowRoom = 8;

// A label that shows its text as typed (a query may hold markup), wrapped.
QLabel* nlSearchPlainLabel(const QString& text, const QString& objectName, bool muted = false) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Sets a palette role rather than a fixed colour, so the label follows the palette in use.
    if (muted) label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* nlSearchTitleLabel(const QString& text, const QString& objectName) {
    QLabel* label = nlSearchPlainLabel(text, objectName);
    QFont font = label->font();
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    return label;
}

// A preview row's card: the first value as its title, the other entries under it.
QWidget* nlSearchRowCard(const NlSearchRow& row) {
    // A row is a list of name and value pairs, and the order decides the layout. With Name=Asha,
    // Class=7 and Attendance=68%, the title is "Asha" and the line below reads "Class: 7 ·
    // Attendance: 68%". The name of the first pair is not shown, and an empty row gives a card
    // with an empty title.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(
        nlSearchTitleLabel(row.empty() ? QString() : row.front().second, QStringLiteral("aiNlSearchRowTitle")));
    QStringList entries;
    // Starts at 1 because the first pair is already the title; for an empty row the loop does not
    // run.
    for (std::size_t index = 1; index < row.size(); ++index)
        entries << row[index].first + QStringLiteral(": ") + row[index].second;
    // A row with a single pair gets no second label, which would otherwise add a blank line to the
    // card.
    if (!entries.isEmpty())
        column->addWidget(
            nlSearchPlainLabel(entries.join(QStringLiteral(" · ")), QStringLiteral("aiNlSearchRowSubtitle"), true));
    auto* card = new MorvikCard(body, {.padding = QMargins(16, 12, 16, 12)});
    card->setObjectName(QStringLiteral("aiNlSearchRow"));
    return card;
}

} // namespace

const QString AiNlSearchScreen::previewHeading = QStringLiteral("Preview rows (examples, not school data)");

const QStringList& AiNlSearchScreen::exampleQueries() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. Each text serves both as the chip's label and as the query it sends, so
    // rewording a chip also changes what is parsed.
    static const QStringList queries{QStringLiteral("Show today's attendance"),
                                     QStringLiteral("Students below 75%"),
                                     QStringLiteral("Pending fees"),
                                     QStringLiteral("Today's homework"),
                                     QStringLiteral("Today's timetable"),
                                     QStringLiteral("Teacher workload"),
                                     QStringLiteral("Transport routes"),
                                     QStringLiteral("Library overdue books"),
                                     QStringLiteral("Inventory stock")};
    return queries;
}

AiNlSearchScreen::AiNlSearchScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), resultSlot_(new ContentSlot) {
    setObjectName(QStringLiteral("aiNlSearchScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    // Submitting passes the field's own text, which search() then writes back unchanged; the
    // button below passes nothing and lets search() read the field.
    queryField_ = new MorvikTextField({.label = QStringLiteral("Ask in natural language"),
                                       .onSubmitted = [this](const QString& text) { search(text); },
                                       .prefixIcon = QStringLiteral("search")});
    queryField_->setObjectName(QStringLiteral("aiNlSearchQuery"));
    column->addWidget(queryField_);
    auto* searchButton = new MorvikPrimaryButton(QStringLiteral("Search ERP"), {.onPressed = [this] { search(); }});
    searchButton->setObjectName(QStringLiteral("aiNlSearchButton"));
    column->addWidget(searchButton);
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("aiNlSearchChips"));
    auto* flow = new FlowLayout(nlSearchChipSpacing, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& example : exampleQueries()) {
        QPushButton* chip = actionChip(example, QStringLiteral("aiNlSearchChip"));
        // The lambda holds its own copy of the text, since the loop variable is gone by the time
        // the chip is clicked.
        connect(chip, &QPushButton::clicked, this, [this, example] { search(example); });
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    resultSlot_->setObjectName(QStringLiteral("aiNlSearchResult"));
    column->addWidget(resultSlot_);
    // Takes up the spare height, so the field, chips and result stay together at the top.
    column->addStretch(1);
}

// A given query is put into the field, so the user sees what a chip searched and can edit it. An
// empty field is not stopped here: its text goes to the parser like any other.
void AiNlSearchScreen::search(const std::optional<QString>& query) {
    if (query) queryField_->setText(*query);
    // The result is stored before the widgets are built, because buildResult() works on a
    // reference to it. The next search overwrites it.
    lastResult_ = container_.read(nlSearchServiceProvider)->parse(query.value_or(queryField_->text()));
    resultSlot_->setContent(buildResult(*lastResult_));
}

QWidget* AiNlSearchScreen::buildResult(const NlSearchResult& result) {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, nlSearchShadowRoom);
    column->setSpacing(12);

    auto* entry = new QWidget;
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(nlSearchTitleLabel(nlSearchIntentLabel(result.intent), QStringLiteral("aiNlSearchLabel")));
    // Confidence is a fraction that is shown as a whole percentage: 0.875 becomes 87.5 and is
    // rounded to "88%".
    const QString confidence = QString::number(qRound(result.confidence * 100)) + QLatin1Char('%');
    texts->addWidget(
        nlSearchPlainLabel(QStringLiteral("Confidence: ") + confidence + QLatin1Char('\n') + result.message,
                           QStringLiteral("aiNlSearchSubtitle"), true));
    row->addLayout(texts, 1);
    // Copied for the button's lambda, which runs later; `result` refers to lastResult_, and a
    // reference held until the click would depend on that object staying as it is.
    const QString route = result.route;
    auto* open = new IconPushButton(ButtonKind::tonal, QStringLiteral("open_in_new"), QStringLiteral("Open module"),
                                    [this, route] { openAiModule(container_, route); });
    open->setObjectName(QStringLiteral("aiNlSearchOpenModule"));
    row->addWidget(open, 0, Qt::AlignVCenter);
    column->addWidget(new MorvikCard(entry, {.padding = QMargins(16, 12, 16, 12)}));

    column->addWidget(sectionHeading(QStringLiteral("ERP filters")));
    column->addWidget(nlSearchPlainLabel(nlSearchFiltersText(result.filters), QStringLiteral("aiNlSearchFilters")));
    // The heading comes with the rows, so a result without any ends after its filters.
    if (!result.rows.empty()) {
        column->addWidget(sectionHeading(previewHeading));
        for (const NlSearchRow& preview : result.rows)
            column->addWidget(nlSearchRowCard(preview));
    }
    return section;
}

} // namespace morvik
