#pragma once

// For errors raised where they cannot travel to the event loop's handler (inside a show or a
// focus event): the error box is shown once the event is over, through the prompts.

#include "dbase/error.h"
#include "platform/prompts.h"

#include <QObject>
#include <QTimer>

namespace vorandel::cards {

template <typename Action>
void runReportingLater(QObject* context, platform::Prompts& prompts, Action&& action) {
    try {
        action();
    } catch (const Error& e) {
        const QString text = platform::errorBoxText(QString::fromUtf8(e.what()));
        QTimer::singleShot(0, context, [&prompts, text] { prompts.error(text); });
    }
}

} // namespace vorandel::cards
