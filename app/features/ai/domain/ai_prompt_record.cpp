/*
 * Assembles one system prompt for a persona from a set of prompt records, with built-in text to
 * fall back on. resolveAiSystemPrompt picks at most one record of each kind in a single pass, then
 * joins the bodies in a fixed order. The text from forRole closes every prompt and itself begins
 * with coreText, so the built-in core text is present even when a stored system record supplies
 * the first section.
 */
#include "app/features/ai/domain/ai_prompt_record.h"

#include <QtCore/QStringList>

namespace morvik {

const QString& DefaultSchoolGptPrompts::coreText() {
    static const QString text =
        QStringLiteral("You are Zerevo ZAZ, an enterprise AI assistant for Morvik School ERP.\nBe accurate, concise, "
                       "and privacy-aware. Never invent student PII.\nUse markdown for structure. Prefer actionable "
                       "ERP guidance.\n");
    return text;
}

const std::vector<AiPromptRecord>& DefaultSchoolGptPrompts::seeds() {
    // Members a seed doesn't name keep their in-class defaults, so each one is active, at version
    // 1 and tied to no school.
    static const std::vector<AiPromptRecord> records{
        {.id = QStringLiteral("sys_core"),
         .key = QStringLiteral("system.core"),
         .title = QStringLiteral("System Core"),
         .body = coreText(),
         .scope = QStringLiteral("system")},
        {.id = QStringLiteral("role_teacher"),
         .key = QStringLiteral("role.teacher"),
         .title = QStringLiteral("Teacher Persona"),
         .body = QStringLiteral("Teacher AI persona for classroom operations."),
         .scope = QStringLiteral("role"),
         .role = QStringLiteral("teacher")},
        {.id = QStringLiteral("role_parent"),
         .key = QStringLiteral("role.parent"),
         .title = QStringLiteral("Parent Persona"),
         .body = QStringLiteral("Parent AI persona for family engagement."),
         .scope = QStringLiteral("role"),
         .role = QStringLiteral("parent")},
    };
    return records;
}

// Keys are compared exactly and in lower case: "teacher" finds its line, "Teacher" gets the staff
// line.
QString DefaultSchoolGptPrompts::forRole(const QString& personaKey) {
    struct PersonaLine {
        QStringList keys;
        const char* line;
    };
    static const std::vector<PersonaLine> lines{
        {{QStringLiteral("superadmin")},
         "SuperAdmin AI. Platform-wide insights, multi-school governance, feature flags, security."},
        {{QStringLiteral("schooladmin"), QStringLiteral("principal"), QStringLiteral("viceprincipal")},
         "Principal / School Admin AI. Academics, staff, fees, compliance, parent communications."},
        {{QStringLiteral("teacher"), QStringLiteral("classteacher")},
         "Teacher AI. Lesson planning, attendance, homework, assessments. No financial admin unless asked."},
        {{QStringLiteral("parent")}, "Parent AI. Child attendance, fees, homework, results. Empathetic and clear."},
        {{QStringLiteral("student")},
         "Student AI. Homework help, timetable, library. Encourage learning; no grade changes."},
    };
    QString line = QStringLiteral("Staff AI. Operational support for admissions, front desk, library, transport.");
    // The loop runs on after a hit, which is harmless while each key stands in one entry only;
    // with a key in two entries the later line would win.
    for (const PersonaLine& candidate : lines)
        if (candidate.keys.contains(personaKey)) line = QString::fromUtf8(candidate.line);
    return coreText() + QStringLiteral("\nPersona: ") + line;
}

QString resolveAiSystemPrompt(const std::vector<AiPromptRecord>& records, const QString& personaKey,
                              const std::optional<QString>& schoolId) {
    // These point into `records` and are used only within this call; null means that no record of
    // the kind matched.
    const AiPromptRecord* systemRecord = nullptr;
    const AiPromptRecord* roleRecord = nullptr;
    const AiPromptRecord* schoolRecord = nullptr;
    for (const AiPromptRecord& record : records) {
        // Skipped before any matching, so a later inactive record can't displace an earlier active
        // one.
        if (!record.active) continue;
        // The test of schoolId matters: two empty optionals compare equal, so without it a school
        // record that names no school would match a call without a school.
        if (record.scope == QLatin1String("school") && schoolId && record.schoolId == schoolId) schoolRecord = &record;
        if (record.scope == QLatin1String("role") && record.role == personaKey) roleRecord = &record;
        // Other records of scope "system" are passed over, whatever their body.
        if (record.scope == QLatin1String("system") && record.key == QLatin1String("system.core"))
            systemRecord = &record;
    }
    QStringList sections{systemRecord ? systemRecord->body : DefaultSchoolGptPrompts::coreText()};
    if (roleRecord) sections.append(roleRecord->body);
    if (schoolRecord) sections.append(schoolRecord->body);
    sections.append(DefaultSchoolGptPrompts::forRole(personaKey));
    return sections.join(QStringLiteral("\n\n"));
}

} // namespace morvik
