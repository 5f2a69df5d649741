#pragma once

// What the reference window tests share: the six windows by name, and a report runner that
// plays the report engine's part (it asks for rows until there are none) and records each pass.

#include "base/error.h"
#include "reference/reference_windows.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace testing {

using vorandel::reference::BuiltInTableWindow;

inline const QStringList windowNames{"departements", "regions",   "pays",
                                     "telephones",   "scolaires", "fuseaux"};

std::unique_ptr<BuiltInTableWindow> makeWindow(const QString& name,
                                               vorandel::platform::Seams& seams);

// The window's report, attached to it.
std::unique_ptr<vorandel::reference::ReferenceReport>
makeReport(BuiltInTableWindow& window, vorandel::reference::ReportRunner& runner);

// The French text of the error f throws, or "<no error>".
inline QString errorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const vorandel::Error& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

using Pass = QList<QStringList>; // the detail captions of one pass, band by band

class RecordingRunner : public vorandel::reference::ReportRunner {
public:
    bool printer = true;
    QStringList calls;  // "print" or "preview", in order
    QList<Pass> passes; // a preview records two: the preview itself, then its print

    bool hasPrinter() const override { return printer; }
    void print(vorandel::reference::ReferenceReport& report) override {
        calls << QStringLiteral("print");
        passes << drain(report);
    }
    void preview(vorandel::reference::ReferenceReport& report) override {
        calls << QStringLiteral("preview");
        passes << drain(report);
        passes << drain(report);
    }

    static Pass drain(vorandel::reference::ReferenceReport& report) {
        Pass pass;
        while (auto row = report.nextRow()) {
            pass << *row;
            if (pass.size() > 10000)
                break; // a feed that never ends
        }
        return pass;
    }
};

} // namespace testing
