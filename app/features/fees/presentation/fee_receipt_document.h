#pragma once

#include "app/features/fees/presentation/fee_receipt_extra.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik {

// The printed receipt: a PDF document of one A4 page (595.28 by 841.89 points) with margins of 2 cm, in
// the PDF writer's standard font, headed by `schoolName`; the amount is written "Rs. 1250.00". Throws
// std::runtime_error when the document cannot be laid out.
QByteArray feeReceiptPdf(const FeeReceiptExtra& receipt, const QString& schoolName);

// The print job's name: "Fee_Receipt_<receipt number>.pdf", the number as it stands.
QString feeReceiptJobName(const FeeReceiptExtra& receipt);

// The name of a saved receipt's file: the job name with every character of the number other than a
// letter, a digit, "-" and "_" written "_", so that no number leads the file out of its folder.
QString feeReceiptFileName(const FeeReceiptExtra& receipt);

} // namespace morvik
