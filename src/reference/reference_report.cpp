/*
 * Passes rows one at a time from a feed to the report runner, with the detail labels as the shared
 * buffer: each nextRow overwrites the captions of the row before.
 */
#include "reference/reference_report.h"

namespace vorandel::reference {

ReferenceReport::ReferenceReport(ReferenceReportDesign design, ReportRunner& runner)
    : design_(std::move(design)), runner_(runner) {
    // Reads design_, since the parameter has been moved from.
    for (const ReportColumn& column : design_.columns)
        detailLabels << QRLabel{column.label, QString()};
}

QRLabel* ReferenceReport::label(const QString& name) {
    // The pointer returned is valid only until detailLabels changes size.
    for (QRLabel& l : detailLabels)
        if (l.Name == name)
            return &l;
    return nullptr;
}

QStringList ReferenceReport::detailCaptions() const {
    QStringList captions;
    for (const QRLabel& l : detailLabels)
        captions << l.Caption;
    return captions;
}

void ReferenceReport::QuickRepNeedData(QObject* Sender, bool& MoreData) {
    Q_UNUSED(Sender);
    // Without a feed there are no detail rows.
    MoreData = feed_ && feed_->NextReportRow();
}

std::optional<QStringList> ReferenceReport::nextRow() {
    bool more = false;
    QuickRepNeedData(nullptr, more);
    if (!more)
        return std::nullopt;
    return detailCaptions();
}

void ReferenceReport::Print() {
    if (!runner_.hasPrinter())
        return;
    runner_.print(*this);
}

void ReferenceReport::Preview() {
    runner_.preview(*this);
}

} // namespace vorandel::reference
