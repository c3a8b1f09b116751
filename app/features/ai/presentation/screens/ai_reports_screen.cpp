/*
 * Lets the user pick a report type and a period, requests the report and shows the text or the
 * reason it failed. The choices are kept in type_ and period_ as they change; generate() passes
 * them to the service, and success and failure both end in finish(). render() draws the body from
 * busy_, report_ and error_ alone, so these must be set before it is called.
 */
#include "app/features/ai/presentation/screens/ai_reports_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/provider_container.h"
#include "app/core/theme/active_theme.h"
#include "app/features/ai/data/ai_reports_service.h"
#include "app/features/ai/presentation/ai_reports_providers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>

namespace morvik {

namespace {

// An index into periodLabels(). It sets both period_ and the combo box, so that the two agree from
// the start.
constexpr int aiReportsPeriodStart = 2; // "This month"

// The card at the top of the body, as high as its text.
QWidget* aiReportsTopCard(MorvikCard* card) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card);
    // The stretch takes the spare height below the card, which would otherwise grow to fill the
    // body.
    column->addStretch(1);
    return holder;
}

QLabel* aiReportsTextLabel(const QString& text, const QString& objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    // Keeps angle brackets and the like in a report or an error message visible as typed instead
    // of read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

const QStringList& AiReportsScreen::periodLabels() {
    static const QStringList labels{QStringLiteral("Today"), QStringLiteral("This week"), QStringLiteral("This month"),
                                    QStringLiteral("This term"), QStringLiteral("This year")};
    return labels;
}

AiReportsScreen::AiReportsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), period_(periodLabels()[aiReportsPeriodStart]), body_(new ContentSlot) {
    setObjectName(QStringLiteral("aiReportsScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);

    auto* typeField = new LabelledChoice(QStringLiteral("Report type"));
    typeChoice_ = typeField->comboBox();
    typeChoice_->setObjectName(QStringLiteral("aiReportsType"));
    for (AiReportType type : allAiReportTypes)
        typeChoice_->addItem(aiReportTypeTitle(type), static_cast<int>(type));
    // Connected after the items are added, so filling the box does not run the handler. No row is
    // chosen here, so the first entry of allAiReportTypes has to be attendance for the box to
    // match the initial type_. Index -1, meaning no selection, is treated as row 0.
    connect(typeChoice_, &QComboBox::currentIndexChanged, this,
            [this](int index) { type_ = allAiReportTypes[static_cast<std::size_t>(std::max(0, index))]; });
    auto* periodField = new LabelledChoice(QStringLiteral("Period"));
    periodChoice_ = periodField->comboBox();
    periodChoice_->setObjectName(QStringLiteral("aiReportsPeriod"));
    periodChoice_->addItems(periodLabels());
    periodChoice_->setCurrentIndex(aiReportsPeriodStart);
    connect(periodChoice_, &QComboBox::currentTextChanged, this, [this](const QString& text) { period_ = text; });
    column->addWidget(new ResponsiveFormRow({{typeField}, {periodField}}));

    generateButton_ =
        new MorvikPrimaryButton(QStringLiteral("Generate AI report"), {.onPressed = [this] { generate(); }});
    generateButton_->setObjectName(QStringLiteral("aiReportsGenerate"));
    column->addWidget(generateButton_);
    body_->setObjectName(QStringLiteral("aiReportsBody"));
    column->addWidget(body_, 1);
    render();
}

// Returns without a message when a run is under way or nobody is signed in, and the previous
// report or error then stays on show.
void AiReportsScreen::generate() {
    if (busy_) return;
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    if (!user) return;
    busy_ = true;
    // Both old results are cleared before the redraw, since render() shows the spinner only while
    // the report is empty.
    report_.clear();
    error_.clear();
    render();
    // Held to its end even once the screen is gone, so the report's usage is recorded.
    auto hold = std::make_shared<Subscription>();
    // Turns null when the screen is destroyed; the callback then lets the request end and drops
    // its result.
    QPointer<AiReportsScreen> self(this);
    try {
        const std::shared_ptr<AiReportsService> service = container_.read(aiReportsServiceProvider);
        // Thrown so that a null service takes the same way out as an exception from the provider
        // or the service: the catch below shows the text and ends the busy state, which would
        // otherwise block further runs.
        if (!service) throw std::runtime_error("The document database is not available");
        *hold = service->generateSchoolReport(period_, type_, *user, [self, hold](const FailureOr<QString>& report) {
            (void)hold; // kept until the end
            if (!self) return;
            if (report)
                self->finish(report.value(), QString());
            else
                self->finish(QString(), report.failure().message);
        });
    } catch (const std::exception& error) {
        finish(QString(), QString::fromUtf8(error.what()));
    }
}

// Callers fill one argument and leave the other empty. If a report succeeds with empty text, both
// are empty and the body returns to "No report yet".
void AiReportsScreen::finish(const QString& report, const QString& error) {
    busy_ = false;
    report_ = report;
    error_ = error;
    render();
}

// The order of the branches is the order of precedence: spinner, report, error, then the empty
// state. The body is replaced on each call, so a selection made in the report text does not
// survive a redraw.
void AiReportsScreen::render() {
    generateButton_->setLoading(busy_);
    if (busy_ && report_.isEmpty()) {
        body_->setContent(centredBusyIndicator());
    } else if (!report_.isEmpty()) {
        auto* card = new MorvikCard(aiReportsTextLabel(report_, QStringLiteral("aiReportsText")));
        card->setObjectName(QStringLiteral("aiReportsCard"));
        body_->setContent(aiReportsTopCard(card));
    } else if (!error_.isEmpty()) {
        QLabel* message = aiReportsTextLabel(error_, QStringLiteral("aiReportsError"));
        // A changed copy of the label's palette, so only this message takes the theme's error
        // colour.
        QPalette palette = message->palette();
        palette.setColor(QPalette::WindowText, ActiveTheme::data().colors.error);
        message->setPalette(palette);
        auto* card = new MorvikCard(message);
        card->setObjectName(QStringLiteral("aiReportsErrorCard"));
        body_->setContent(aiReportsTopCard(card));
    } else {
        body_->setContent(new ErpEmptyState(
            {.icon = QStringLiteral("summarize"),
             .title = QStringLiteral("No report yet"),
             .message = QStringLiteral("Attendance, fees, transport, inventory, HR, payroll, admissions.")}));
    }
}

} // namespace morvik
