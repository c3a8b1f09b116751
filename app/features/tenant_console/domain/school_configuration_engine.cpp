/*
 * Builds the settings a new school starts with, as nested document maps. Each section function
 * returns a fresh map of constants, and defaultModuleConfigs gathers the eight sections under
 * their module keys. Only the academic section depends on input, the session text, which is stored
 * as given without a check.
 */
#include "app/features/tenant_console/domain/school_configuration_engine.h"

namespace morvik {

DocumentMap SchoolConfigurationEngine::academicDefaults(const QString& academicSession) {
    return {{"currentSession", academicSession},
            {"attendanceMode", "manual"},
            {"promotionRequiresClearance", true},
            {"allowMidYearAdmission", true},
            {"defaultBoard", "CBSE"}};
}

DocumentMap SchoolConfigurationEngine::feeDefaults() {
    return {{"currency", "INR"},     {"gstEnabled", true}, {"gstRate", 18},           {"lateFeeEnabled", true},
            {"lateFeeType", "flat"}, {"lateFeeValue", 0},  {"receiptPrefix", "RCPT"}, {"allowPartialPayment", true}};
}

DocumentMap SchoolConfigurationEngine::libraryDefaults() {
    return {
        {"maxIssueDays", 14}, {"maxBooksPerStudent", 3}, {"finePerDay", 5}, {"allowRenewal", true}, {"maxRenewals", 1}};
}

DocumentMap SchoolConfigurationEngine::transportDefaults() {
    return {{"trackingEnabled", false}, {"feeLinked", false}, {"defaultCurrency", "INR"}};
}

// The channel list names neither SMS nor WhatsApp, in step with the two flags that are off.
// Switching one on by default means looking at both.
DocumentMap SchoolConfigurationEngine::communicationDefaults() {
    return {{"channels", DocumentList{"in_app", "email"}},
            {"smsEnabled", false},
            {"whatsappEnabled", false},
            {"requireApprovalForBroadcast", true}};
}

DocumentMap SchoolConfigurationEngine::examinationDefaults() {
    return {{"gradingScale", "percentage"},
            {"passPercentage", 33},
            {"allowRevaluation", false},
            {"publishRequiresApproval", true}};
}

DocumentMap SchoolConfigurationEngine::inventoryDefaults() {
    return {{"lowStockAlert", true}, {"requireVendorOnPurchase", false}, {"postPurchasesToGl", true}};
}

DocumentMap SchoolConfigurationEngine::generalDefaults() {
    return {{"timezone", "Asia/Kolkata"}, {"locale", "en_IN"}, {"currency", "INR"}};
}

// The keys here are the section names under which settings are stored, so a new section needs both
// its own function and an entry here.
DocumentMap SchoolConfigurationEngine::defaultModuleConfigs(const QString& academicSession) {
    return {{"academic", academicDefaults(academicSession)},
            {"fee", feeDefaults()},
            {"library", libraryDefaults()},
            {"transport", transportDefaults()},
            {"communication", communicationDefaults()},
            {"examination", examinationDefaults()},
            {"inventory", inventoryDefaults()},
            {"general", generalDefaults()}};
}

} // namespace morvik
