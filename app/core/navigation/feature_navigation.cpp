/*
 * Resolves a feature label to a dashboard route through two tables and hands that route to the
 * router. resolveRoute looks the whole label up in the phrase table, then walks the keyword rules
 * until one matches, and returns an empty text when neither gives a route. The go and push
 * overloads on the router turn that empty text into false before they touch the router. The
 * overloads on the container build on those and show a snack bar when they get false. The two
 * tables are built on first use and stay constant afterwards.
 */
#include "app/core/navigation/feature_navigation.h"

#include "app/core/presentation/snack_bar.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"

#include <QtCore/QHash>

#include <vector>

namespace morvik {
namespace {

// Labels the feature screens show word for word.
const QHash<QString, QString>& phraseRoutes() {
    // Keys must be lower case and without outer spaces, since resolveRoute looks a label up in
    // that form; a key written otherwise would not be found. A phrase also overrides the keyword
    // rules: "qr scanner" goes to the inventory items here, while the "qr" rule would send it to
    // the QR attendance page.
    static const QHash<QString, QString> phrases{
        {QStringLiteral("qr attendance"), QStringLiteral("/dashboard/attendance/qr")},
        {QStringLiteral("face recognition"), QStringLiteral("/dashboard/attendance/face")},
        {QStringLiteral("fingerprint attendance"), QStringLiteral("/dashboard/attendance/biometric")},
        {QStringLiteral("rfid attendance"), QStringLiteral("/dashboard/attendance/rfid")},
        {QStringLiteral("biometric machine sync"), QStringLiteral("/dashboard/attendance/biometric")},
        {QStringLiteral("gps attendance"), QStringLiteral("/dashboard/attendance/gps")},
        {QStringLiteral("auto attendance reports pdf"), QStringLiteral("/dashboard/attendance/reports")},
        {QStringLiteral("live gps tracking"), QStringLiteral("/dashboard/facilities/transport/reports")},
        {QStringLiteral("whatsapp attendance alerts"),
         QStringLiteral("/dashboard/communications/compose?channel=whatsapp&category=attendance")},
        {QStringLiteral("sms alerts"),
         QStringLiteral("/dashboard/communications/compose?channel=sms&category=attendance")},
        {QStringLiteral("parent instant notifications"),
         QStringLiteral("/dashboard/communications/compose?channel=fcm&category=attendance")},
        {QStringLiteral("payment gateway integration"), QStringLiteral("/dashboard/payments/settings")},
        {QStringLiteral("automated fee reminders"),
         QStringLiteral("/dashboard/communications/compose?channel=whatsapp&category=feeReminder")},
        {QStringLiteral("hr management"), QStringLiteral("/dashboard/hr")},
        // No page lives at "/dashboard/calendar/timetable": the timetables are reached from their dashboard.
        {QStringLiteral("advanced timetable & sync"), QStringLiteral("/dashboard/calendar")},
        {QStringLiteral("ai search"), QStringLiteral("/dashboard/ai/search")},
        {QStringLiteral("ai analytics"), QStringLiteral("/dashboard/ai/analytics")},
        {QStringLiteral("ai reports"), QStringLiteral("/dashboard/ai/reports")},
        {QStringLiteral("ai content generator"), QStringLiteral("/dashboard/ai/generator")},
        {QStringLiteral("ai chat / school gpt"), QStringLiteral("/dashboard/ai/school-gpt")},
        {QStringLiteral("zerevo zaz"), QStringLiteral("/dashboard/ai/school-gpt")},
        {QStringLiteral("ai assistant"), QStringLiteral("/dashboard/ai")},
        {QStringLiteral("transport ai"), QStringLiteral("/dashboard/facilities/transport")},
        {QStringLiteral("finance ai"), QStringLiteral("/dashboard/financials")},
        {QStringLiteral("communication ai"), QStringLiteral("/dashboard/communications")},
        {QStringLiteral("advanced reports"), QStringLiteral("/dashboard/reports")},
        {QStringLiteral("barcode scanner"), QStringLiteral("/dashboard/inventory/items")},
        {QStringLiteral("qr scanner"), QStringLiteral("/dashboard/inventory/items")},
        {QStringLiteral("barcode"), QStringLiteral("/dashboard/inventory/items")},
        {QStringLiteral("pdf export"), QStringLiteral("/dashboard/reports")},
        {QStringLiteral("email certificate"), QStringLiteral("/dashboard/communications/compose?channel=email")},
    };
    return phrases;
}

// Matches a label that contains any of `anyOf` and, when `alsoNeeds` is set, that word as well.
struct KeywordRule {
    // The words and the route are views of string literals, which last for the whole run.
    // QLatin1String does not own its text, so one made from a temporary buffer would dangle.
    std::vector<QLatin1String> anyOf;
    QLatin1String alsoNeeds;
    QLatin1String route;

    // Expects a label already in lower case, as the comparison is case-sensitive. Words match as
    // substrings, not as whole words: "book" also matches "bookings".
    bool matches(const QString& label) const {
        // With "attendance" as the second word, "gps map" fails here although it contains "gps";
        // the rule after it has no such condition and leads to the transport reports.
        if (!alsoNeeds.isEmpty() && !label.contains(alsoNeeds)) return false;
        for (const QLatin1String& word : anyOf) {
            if (label.contains(word)) return true;
        }
        return false;
    }
};

// Tried in order; the order matters ("bus tracking" is tracking before it is transport).
const std::vector<KeywordRule>& keywordRules() {
    using L = QLatin1String;
    // A narrow rule has to stand above a wider one that would match the same labels. "support
    // ticket" stops at "ticket" and opens the helpdesk, well before the "support" rule, and
    // "attendance report" would open the general reports if its own rule stood below "report". A
    // new rule therefore takes over the labels it shares with the rules below it.
    static const std::vector<KeywordRule> rules{
        {{L("qr")}, {}, L("/dashboard/attendance/qr")},
        {{L("face")}, {}, L("/dashboard/attendance/face")},
        {{L("rfid")}, {}, L("/dashboard/attendance/rfid")},
        {{L("biometric"), L("fingerprint")}, {}, L("/dashboard/attendance/biometric")},
        {{L("gps")}, L("attendance"), L("/dashboard/attendance/gps")},
        {{L("gps"), L("tracking"), L("vehicle")}, {}, L("/dashboard/facilities/transport/reports")},
        {{L("attendance")}, L("report"), L("/dashboard/attendance/reports")},
        {{L("whatsapp")}, {}, L("/dashboard/communications/compose?channel=whatsapp")},
        {{L("sms")}, {}, L("/dashboard/communications/compose?channel=sms")},
        {{L("notification"), L("fcm"), L("push")}, {}, L("/dashboard/communications/compose?channel=fcm")},
        {{L("payment"), L("razorpay"), L("stripe"), L("upi"), L("gateway")}, {}, L("/dashboard/payments/settings")},
        {{L("fee"), L("reminder"), L("defaulter")}, {}, L("/dashboard/financials")},
        {{L("homework"), L("plagiarism"), L("assignment")}, {}, L("/dashboard/academics/homework")},
        {{L("exam"), L("mark"), L("result"), L("report card")}, {}, L("/dashboard/academics/examination")},
        {{L("timetable"), L("calendar"), L("period")}, {}, L("/dashboard/calendar")},
        {{L("library"), L("book")}, {}, L("/dashboard/library")},
        {{L("inventory"), L("stock"), L("warehouse"), L("vendor")}, {}, L("/dashboard/inventory")},
        {{L("transport"), L("bus"), L("route"), L("driver")}, {}, L("/dashboard/facilities/transport")},
        {{L("visitor"), L("gate pass"), L("gatepass")}, {}, L("/dashboard/facilities/visitors")},
        {{L("helpdesk"), L("complaint"), L("ticket"), L("suggestion")}, {}, L("/dashboard/helpdesk")},
        {{L("certificate")}, {}, L("/dashboard/certificates")},
        {{L("id card"), L("id-card"), L("idcard")}, {}, L("/dashboard/id-cards")},
        {{L("admission")}, {}, L("/dashboard/admissions")},
        {{L("hr"), L("payroll"), L("leave"), L("employee")}, {}, L("/dashboard/hr")},
        {{L("salary")}, {}, L("/dashboard/hr/payroll")},
        {{L("ai"), L("gpt"), L("nl search"), L("generator")}, {}, L("/dashboard/ai")},
        {{L("chat"), L("message")}, {}, L("/dashboard/chat")},
        {{L("report"), L("analytics"), L("audit")}, {}, L("/dashboard/reports")},
        {{L("document")}, {}, L("/dashboard/documents")},
        {{L("support"), L("faq")}, {}, L("/dashboard/support")},
        {{L("saas"), L("tenant")}, {}, L("/dashboard/saas")},
        {{L("setting"), L("appearance"), L("backup")}, {}, L("/dashboard/settings")},
    };
    return rules;
}

} // namespace

// "Attendance Report" is no phrase, so the rules decide, and the one asking for both words gives
// "/dashboard/attendance/reports". "Attendance Summary" gets past that rule for want of "report",
// matches none of the later ones and comes back empty.
QString FeatureNavigation::resolveRoute(const QString& label) {
    // Only outer spaces go; a doubled space inside the label stays, makes the phrase lookup miss
    // and leaves the label to the keywords.
    const QString normalised = label.trimmed().toLower();
    // Both calls return the same static hash, so the iterator may be compared with this end.
    if (const auto phrase = phraseRoutes().constFind(normalised); phrase != phraseRoutes().constEnd()) return *phrase;
    for (const KeywordRule& rule : keywordRules()) {
        if (rule.matches(normalised)) return rule.route;
    }
    // An empty label ends here too, because no rule holds an empty word.
    return {};
}

// Passes the route on whole, query part included: "SMS Gateway" goes to
// "/dashboard/communications/compose?channel=sms", as the "sms" rule comes before "gateway".
bool FeatureNavigation::go(AppRouter& router, const QString& label) {
    const QString route = resolveRoute(label);
    if (route.isEmpty()) return false;
    router.go(route);
    return true;
}

// Resolves labels exactly as go does, so the two differ only in the router call.
bool FeatureNavigation::push(AppRouter& router, const QString& label) {
    const QString route = resolveRoute(label);
    if (route.isEmpty()) return false;
    router.push(route);
    return true;
}

// The two-argument call picks the overload on the router, and its false is what triggers the
// message.
void FeatureNavigation::go(ProviderContainer& container, const QString& label, QWidget& pressedOn) {
    if (!go(*container.read(appRouterProvider), label)) SnackBar::showOn(pressedOn, {.message = notAvailableText()});
}

void FeatureNavigation::push(ProviderContainer& container, const QString& label, QWidget& pressedOn) {
    if (!push(*container.read(appRouterProvider), label)) SnackBar::showOn(pressedOn, {.message = notAvailableText()});
}

} // namespace morvik
