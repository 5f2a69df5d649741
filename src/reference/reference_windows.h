#pragma once

// The six reference windows of the built-in tables and their reports. Every window is created
// once at start-up with the seams it needs and shown modally from the "Annexes" menu; each report
// is created once too and reads only the grid of its own window.

#include "reference/builtin_table_window.h"

namespace vorandel::reference {

class TDepartementForm : public BuiltInTableWindow {
    Q_OBJECT
public:
    TDepartementForm(platform::Seams& seams, QWidget* parent = nullptr);
};

class TRegionForm : public BuiltInTableWindow {
    Q_OBJECT
public:
    TRegionForm(platform::Seams& seams, QWidget* parent = nullptr);
};

class TPaysForm : public BuiltInTableWindow {
    Q_OBJECT
public:
    TPaysForm(platform::Seams& seams, QWidget* parent = nullptr);
};

class TTelephoneForm : public BuiltInTableWindow {
    Q_OBJECT
public:
    TTelephoneForm(platform::Seams& seams, QWidget* parent = nullptr);
};

class TScolaireForm : public BuiltInTableWindow {
    Q_OBJECT
public:
    TScolaireForm(platform::Seams& seams, QWidget* parent = nullptr);
};

class TFuseauForm : public BuiltInTableWindow {
    Q_OBJECT
public:
    TFuseauForm(platform::Seams& seams, QWidget* parent = nullptr);
};

// A report attached to its window for the whole run.
class BuiltInTableReport : public ReferenceReport {
public:
    ~BuiltInTableReport() override;

protected:
    BuiltInTableReport(ReferenceReportDesign design, BuiltInTableWindow& window,
                       ReportRunner& runner);

private:
    BuiltInTableWindow& window_;
};

class TQuickReportDepartements : public BuiltInTableReport {
public:
    TQuickReportDepartements(TDepartementForm& window, ReportRunner& runner);
};

class TQuickReportRegions : public BuiltInTableReport {
public:
    TQuickReportRegions(TRegionForm& window, ReportRunner& runner);
};

class TQuickReportPays : public BuiltInTableReport {
public:
    TQuickReportPays(TPaysForm& window, ReportRunner& runner);
};

class TQuickReportTelephone : public BuiltInTableReport {
public:
    TQuickReportTelephone(TTelephoneForm& window, ReportRunner& runner);
};

class TQuickReportScolaire : public BuiltInTableReport {
public:
    TQuickReportScolaire(TScolaireForm& window, ReportRunner& runner);
};

class TQuickReportFuseaux : public BuiltInTableReport {
public:
    TQuickReportFuseaux(TFuseauForm& window, ReportRunner& runner);
};

} // namespace vorandel::reference
