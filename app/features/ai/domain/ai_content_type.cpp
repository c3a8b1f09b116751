/*
 * Maps each kind of school text to its stored name, its label and the instruction for writing it,
 * and maps free text back to a kind. Labels and instructions come from a table read by enum
 * position, names from a separate value-to-name list, and the reverse lookup from an ordered list
 * of word fragments. A new kind therefore needs an entry in the table and in the names, and a
 * fragment if a query is to reach it.
 */
#include "app/features/ai/domain/ai_content_type.h"

#include "app/core/utils/enum_names.h"

#include <utility>

namespace morvik {

namespace {

struct AiContentTypeTexts {
    AiContentType type;
    const char* label;
    const char* instruction;
};

// Rows must stand in the order of the enum, because the lookup goes by position and does not
// compare the type column. A row out of place would give a kind another kind's label and
// instruction.
const AiContentTypeTexts aiContentTypeTable[] = {
    {AiContentType::homework, "Homework",
     "Generate clear, age-appropriate homework with objectives, tasks, and due guidance."},
    {AiContentType::circular, "Circular", "Write a formal school circular suitable for parents and staff."},
    {AiContentType::notice, "Notice", "Write a concise school notice for the notice board."},
    {AiContentType::sms, "SMS", "Write a short SMS under 160 characters for parents."},
    {AiContentType::whatsapp, "WhatsApp Message", "Write a friendly WhatsApp message for parents/students."},
    {AiContentType::email, "Email", "Write a professional school email with subject and body."},
    {AiContentType::assignment, "Assignment", "Generate a structured classroom assignment with rubric hints."},
    {AiContentType::questionPaper, "Question Paper", "Generate a balanced question paper with sections and marks."},
    {AiContentType::lessonPlan, "Lesson Plan", "Generate a lesson plan with objectives, activities, assessment."},
    {AiContentType::reportCardRemarks, "Report Card Remarks", "Write constructive, personalized report card remarks."},
};

// The value of the enum is the row index, for example sms is 3 and reads the fourth row. The
// argument must be one of the declared kinds.
const AiContentTypeTexts& aiContentTypeTextsOf(AiContentType type) {
    return aiContentTypeTable[static_cast<std::size_t>(type)];
}

const EnumNames<AiContentType>& aiContentTypeNames() {
    static const EnumNames<AiContentType> names{
        {AiContentType::homework, "homework"},     {AiContentType::circular, "circular"},
        {AiContentType::notice, "notice"},         {AiContentType::sms, "sms"},
        {AiContentType::whatsapp, "whatsapp"},     {AiContentType::email, "email"},
        {AiContentType::assignment, "assignment"}, {AiContentType::questionPaper, "questionPaper"},
        {AiContentType::lessonPlan, "lessonPlan"}, {AiContentType::reportCardRemarks, "reportCardRemarks"}};
    return names;
}

} // namespace

QString aiContentTypeName(AiContentType type) {
    return aiContentTypeNames().name(type);
}

QString aiContentTypeLabel(AiContentType type) {
    return QString::fromUtf8(aiContentTypeTextsOf(type).label);
}

QString aiContentTypeInstruction(AiContentType type) {
    return QString::fromUtf8(aiContentTypeTextsOf(type).instruction);
}

// Finds fragments anywhere in the text, ignoring case. The list order decides when several match:
// "Report on exam" gives questionPaper, because "exam" is listed before "report". Each of the ten
// names from aiContentTypeName leads back to its own kind, for example "lessonPlan" through
// "lesson". Empty text matches no fragment and gives homework.
AiContentType aiContentTypeFromQuery(const QString& text) {
    static const std::pair<const char*, AiContentType> words[] = {{"home", AiContentType::homework},
                                                                  {"circular", AiContentType::circular},
                                                                  {"notice", AiContentType::notice},
                                                                  {"sms", AiContentType::sms},
                                                                  {"whatsapp", AiContentType::whatsapp},
                                                                  {"wa", AiContentType::whatsapp},
                                                                  {"email", AiContentType::email},
                                                                  {"mail", AiContentType::email},
                                                                  {"assign", AiContentType::assignment},
                                                                  {"question", AiContentType::questionPaper},
                                                                  {"exam", AiContentType::questionPaper},
                                                                  {"paper", AiContentType::questionPaper},
                                                                  {"lesson", AiContentType::lessonPlan},
                                                                  {"remark", AiContentType::reportCardRemarks},
                                                                  {"report", AiContentType::reportCardRemarks}};
    const QString lower = text.toLower();
    for (const auto& [word, type] : words)
        if (lower.contains(QLatin1String(word))) return type;
    return AiContentType::homework;
}

} // namespace morvik
