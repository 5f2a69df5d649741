#pragma once

// The system information window: fourteen facts about the computer and its user in framed boxes.
// The ten facts of the user, the system, the screen, the disk and the processor are read each
// time the window becomes the program's active window; the four memory figures every second from
// the window's creation, whether it is shown or not. "Imprimer" copies the values into the
// window's report and shows its preview.

#include "reference/reference_window.h"

#include <QList>
#include <QStringList>

class QLabel;
class QTimer;

namespace vorandel::platform {
class Prompts;
class SystemFacts;
struct Seams;
} // namespace vorandel::platform

namespace vorandel::reference {

class TQuickReportSysteme;

class TSystemForm : public ReferenceWindow {
    Q_OBJECT
public:
    // The disk shown is the one holding the current folder at this moment.
    TSystemForm(platform::Seams& seams, platform::SystemFacts& facts, QWidget* parent = nullptr);

    // The value boxes in row order, Panel2 first; each is also found by its name.
    QList<QLabel*> valueBoxes;
    QLabel* box(const QString& name) const;
    QStringList values() const;
    QTimer* Timer1;

    void setReport(TQuickReportSysteme* report) { report_ = report; }
    TQuickReportSysteme* report() const { return report_; }

    static QString printQuestion();

public slots:
    void FormActivate();
    void Timer1Timer();
    void Button1Click(); // Imprimer
    void Button2Click(); // Fermer

protected:
    bool event(QEvent* event) override;

private:
    platform::Prompts& prompts_;
    platform::SystemFacts& facts_;
    QString startFolder_;
    TQuickReportSysteme* report_ = nullptr;
    // Set when another program took the focus: coming back from it is no activation of ours.
    bool leftForAnotherProgram_ = false;
};

} // namespace vorandel::reference
