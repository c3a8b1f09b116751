/*
 * Turns accounts and vouchers into their stored JSON maps and back, and supplies voucher numbers
 * and the starting chart of a school. The readers take a value only when it has the expected JSON
 * type and otherwise use a default, so an incomplete map still gives a whole record and no error.
 * Nothing here checks that a voucher balances. Dates are the one part that depends on the moment
 * of reading, which is why a clock is passed through to parseLedgerDate.
 */
#include "app/features/accounting/domain/ledger_records.h"

#include "app/core/utils/date_time_text.h"
#include "morvik/platform/clock.h"

#include <array>

namespace morvik {

namespace {

// The stored name and the shown label of one account type, kept side by side so that writing,
// parsing and display draw on the same row.
struct AccountTypeNames {
    AccountType type;
    const char* name;
    const char* label;
};

// The rows must stand in the order of the AccountType enumeration, because namesOf uses the enum
// value as the index: equity has the value 2 and so picks the third row. A row out of place would
// store accounts under another type's name.
constexpr std::array<AccountTypeNames, 5> accountTypeNames{{
    {AccountType::asset, "asset", "Asset"},
    {AccountType::liability, "liability", "Liability"},
    {AccountType::equity, "equity", "Equity"},
    {AccountType::income, "income", "Income"},
    {AccountType::expense, "expense", "Expense"},
}};

const AccountTypeNames& namesOf(AccountType type) {
    return accountTypeNames[static_cast<std::size_t>(type)];
}

// Gives the fallback when the key is missing or holds something other than a string, null
// included. A string that is present but empty is returned as it is, not replaced by the fallback.
QString textAt(const Json& map, const char* key, const QString& fallback = {}) {
    const auto found = map.find(key);
    if (found == map.end() || !found->is_string()) return fallback;
    return fromStd(found->get<std::string>());
}

// Unlike textAt, keeps "no value" apart from an empty text, which matters for fields such as
// parentCode and sourceId.
std::optional<QString> optionalTextAt(const Json& map, const char* key) {
    const auto found = map.find(key);
    if (found == map.end() || !found->is_string()) return std::nullopt;
    return fromStd(found->get<std::string>());
}

bool flagAt(const Json& map, const char* key, bool fallback) {
    const auto found = map.find(key);
    if (found == map.end() || !found->is_boolean()) return fallback;
    return found->get<bool>();
}

// Accepts JSON numbers only: 12.5 is read, while the text "12.5" gives the default amount, just as
// a missing key does.
Money amountAt(const Json& map, const char* key) {
    const auto found = map.find(key);
    if (found == map.end() || !found->is_number()) return {};
    return Money::fromRupees(found->get<double>());
}

Json optionalText(const std::optional<QString>& text) {
    return textOrNull(text);
}

} // namespace

QString accountTypeName(AccountType type) {
    return QString::fromLatin1(namesOf(type).name);
}

// Expense is left out of the comparison because it is the result of falling through: "Expense" and
// "misc" both match nothing in the loop and end at the last line, while "ASSET" is lower-cased and
// matches the first row.
AccountType parseAccountType(const QString& text) {
    const QString lower = text.toLower();
    for (const auto& names : accountTypeNames)
        if (names.type != AccountType::expense && lower == QLatin1String(names.name)) return names.type;
    return AccountType::expense;
}

bool isDebitNormal(AccountType type) {
    return type == AccountType::asset || type == AccountType::expense;
}

QString accountTypeLabel(AccountType type) {
    return QString::fromLatin1(namesOf(type).label);
}

Json Account::toJson() const {
    Json map = Json::object();
    map["id"] = toStd(id);
    map["schoolId"] = toStd(schoolId);
    map["code"] = toStd(code);
    map["name"] = toStd(name);
    map["type"] = toStd(accountTypeName(type));
    map["parentCode"] = optionalText(parentCode);
    map["isCash"] = isCash;
    map["isBank"] = isBank;
    map["isSystem"] = isSystem;
    map["isActive"] = isActive;
    map["openingBalance"] = openingBalance.rupees();
    return map;
}

Account Account::fromJson(const Json& map) {
    Account account;
    // A value that is no object gives the defaults of the struct: an active expense account with
    // empty texts.
    if (!map.is_object()) return account;
    account.id = textAt(map, "id");
    account.schoolId = textAt(map, "schoolId");
    account.code = textAt(map, "code");
    account.name = textAt(map, "name");
    // A missing type arrives here as an empty text and so becomes expense.
    account.type = parseAccountType(textAt(map, "type"));
    account.parentCode = optionalTextAt(map, "parentCode");
    account.isCash = flagAt(map, "isCash", false);
    account.isBank = flagAt(map, "isBank", false);
    account.isSystem = flagAt(map, "isSystem", false);
    // The only flag that defaults to true, so an account is inactive only where the map says so
    // with an explicit false.
    account.isActive = flagAt(map, "isActive", true);
    account.openingBalance = amountAt(map, "openingBalance");
    return account;
}

Json JournalLine::toJson() const {
    Json map = Json::object();
    map["accountCode"] = toStd(accountCode);
    map["accountName"] = toStd(accountName);
    map["debit"] = debit.rupees();
    map["credit"] = credit.rupees();
    map["narration"] = toStd(narration);
    return map;
}

JournalLine JournalLine::fromJson(const Json& map) {
    JournalLine line;
    if (!map.is_object()) return line;
    line.accountCode = textAt(map, "accountCode");
    line.accountName = textAt(map, "accountName");
    line.debit = amountAt(map, "debit");
    line.credit = amountAt(map, "credit");
    line.narration = textAt(map, "narration");
    return line;
}

Money JournalEntry::totalDebit() const {
    Money total;
    for (const JournalLine& line : lines)
        total += line.debit;
    return total;
}

Money JournalEntry::totalCredit() const {
    Money total;
    for (const JournalLine& line : lines)
        total += line.credit;
    return total;
}

Json JournalEntry::toJson() const {
    Json map = Json::object();
    map["id"] = toStd(id);
    map["schoolId"] = toStd(schoolId);
    map["entryNo"] = toStd(entryNo);
    map["date"] = toStd(isoDateTimeText(date));
    map["narration"] = toStd(narration);
    Json lineMaps = Json::array();
    for (const JournalLine& line : lines)
        lineMaps.push_back(line.toJson());
    map["lines"] = std::move(lineMaps);
    map["sourceModule"] = toStd(sourceModule);
    map["sourceId"] = optionalText(sourceId);
    map["status"] = toStd(status);
    map["createdBy"] = optionalText(createdBy);
    map["createdAt"] = createdAt ? Json(toStd(isoDateTimeText(*createdAt))) : Json(nullptr);
    // The totals are worked out from the lines at the time of writing. fromJson does not read them
    // back, so the lines remain the one source of a loaded voucher's amounts.
    map["totalDebit"] = totalDebit().rupees();
    map["totalCredit"] = totalCredit().rupees();
    return map;
}

JournalEntry JournalEntry::fromJson(const Json& map, const Clock& clock) {
    JournalEntry entry;
    if (!map.is_object()) {
        entry.date = clock.now();
        return entry;
    }
    entry.id = textAt(map, "id");
    entry.schoolId = textAt(map, "schoolId");
    entry.entryNo = textAt(map, "entryNo");
    const auto date = map.find("date");
    // A missing date is handed on as a null value, so that it takes the same path as an unreadable
    // one.
    entry.date = parseLedgerDate(date == map.end() ? Json() : *date, clock);
    entry.narration = textAt(map, "narration");
    const auto lines = map.find("lines");
    // Elements that are not objects are dropped and the rest keep their order, so a loaded voucher
    // can hold fewer lines than the stored array, or none.
    if (lines != map.end() && lines->is_array())
        for (const Json& element : *lines)
            if (element.is_object()) entry.lines.push_back(JournalLine::fromJson(element));
    entry.sourceModule = textAt(map, "sourceModule", manualModule);
    entry.sourceId = optionalTextAt(map, "sourceId");
    // A voucher stored without a status counts as posted, so isVoid() is false for it.
    entry.status = textAt(map, "status", postedStatus);
    entry.createdBy = optionalTextAt(map, "createdBy");
    const auto createdAt = map.find("createdAt");
    // Missing and null leave the posting time empty. Any other value goes through the date rule,
    // so an unreadable text becomes the present time and not an empty one.
    if (createdAt != map.end() && !createdAt->is_null()) entry.createdAt = parseLedgerDate(*createdAt, clock);
    return entry;
}

// The month is padded to two digits, so March gives "03". An id shorter than six characters is
// used whole.
QString voucherNumber(const QDateTime& date, const QString& id) {
    return QStringLiteral("JV-%1%2-%3")
        .arg(date.date().year())
        .arg(date.date().month(), 2, 10, QLatin1Char('0'))
        .arg(id.left(6).toUpper());
}

QDateTime parseLedgerDate(const Json& value, const Clock& clock) {
    if (value.is_string())
        if (auto parsed = parseIsoDateTime(fromStd(value.get<std::string>()))) return *parsed;
    return clock.now();
}

std::vector<Account> StandardChartOfAccounts::seed(const QString& schoolId) {
    struct Row {
        const char* code;
        const char* name;
        AccountType type;
        bool cash;
        bool bank;
    };
    // The array size must equal the number of rows: one row too many does not compile, while one
    // too few leaves a blank row that would seed an account with an empty code.
    static constexpr std::array<Row, 11> rows{{
        {"1000", "Cash in Hand", AccountType::asset, true, false},
        {"1010", "Bank Account", AccountType::asset, false, true},
        {"1100", "Fees Receivable", AccountType::asset, false, false},
        {"2000", "Salaries Payable", AccountType::liability, false, false},
        {"3000", "School Capital / Equity", AccountType::equity, false, false},
        {"4000", "Fee Income", AccountType::income, false, false},
        {"4100", "Other Income", AccountType::income, false, false},
        {"5000", "Salary Expense", AccountType::expense, false, false},
        {"5100", "Utilities Expense", AccountType::expense, false, false},
        {"5200", "Maintenance Expense", AccountType::expense, false, false},
        {"5300", "General Expense", AccountType::expense, false, false},
    }};
    std::vector<Account> accounts;
    accounts.reserve(rows.size());
    for (const Row& row : rows) {
        Account account;
        account.code = QString::fromLatin1(row.code);
        // The id follows from school and code alone, "s1" and "1000" giving "s1_1000", so seeding
        // the same school again yields the same ids.
        account.id = schoolId + u'_' + account.code;
        account.schoolId = schoolId;
        account.name = QString::fromLatin1(row.name);
        account.type = row.type;
        account.isCash = row.cash;
        account.isBank = row.bank;
        account.isSystem = true;
        account.isActive = true;
        accounts.push_back(std::move(account));
    }
    return accounts;
}

} // namespace morvik
