#pragma once

#include <QtCore/QString>

#include <array>

namespace morvik {

// The kinds of school text the content generator writes, in the order of its list.
enum class AiContentType {
    homework,
    circular,
    notice,
    sms,
    whatsapp,
    email,
    assignment,
    questionPaper,
    lessonPlan,
    reportCardRemarks,
};

inline constexpr std::array<AiContentType, 10> allAiContentTypes{
    AiContentType::homework,   AiContentType::circular,
    AiContentType::notice,     AiContentType::sms,
    AiContentType::whatsapp,   AiContentType::email,
    AiContentType::assignment, AiContentType::questionPaper,
    AiContentType::lessonPlan, AiContentType::reportCardRemarks};

// The value's name ("lessonPlan"), as the request and the usage event name it.
QString aiContentTypeName(AiContentType type);
QString aiContentTypeLabel(AiContentType type);
QString aiContentTypeInstruction(AiContentType type);
// The kind a route's "type" value asks for, by the first word it contains; homework for any other.
AiContentType aiContentTypeFromQuery(const QString& text);

} // namespace morvik
