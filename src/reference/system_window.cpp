/*
 * Fills a column of boxes with facts about the computer and hands their texts to a report on
 * request. Two paths write to the boxes: event() calls FormActivate() when the window is
 * activated, and the timer calls Timer1Timer(). Both find their boxes by the names given in
 * systemRows. Button1Click() reads the boxes back as plain text, so the report receives what the
 * window shows and takes no readings of its own.
 */
#include "reference/system_window.h"

#include "platform/seams.h"
#include "platform/system_facts.h"
#include "reference/system_report.h"
#include "reference/system_rows.h"
#include "reference/system_texts.h"
#include "reference/tool_pictures.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace vorandel::reference {

namespace {

WindowShape systemShape() {
    WindowShape shape;
    shape.client = QSize(575, 399);
    shape.panel = QRect(96, 8, 470, 383);
    shape.content = QRect(0, 0, 470, 383);
    shape.buttons = {{QStringLiteral("Imprimer"), QPoint(8, 138)},
                     {QStringLiteral("Fermer"), QPoint(8, 166)}};
    shape.picture = documentChipPicture(48);
    return shape;
}

// A value box: white, framed in the colour of the active title bar (the palette's highlight),
// its text centred vertically.
QLabel* valueBox(const char* name, int y, QWidget* parent) {
    // The parent owns the label, so valueBoxes only refers to it.
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(174, y, 281, 21);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; "
                                        "border: 1px solid palette(highlight); padding: 0px; }"));
    return label;
}

} // namespace

// The folder is read once, here; if the program changes its current folder later, the disk shown
// stays the same.
TSystemForm::TSystemForm(platform::Seams& seams, platform::SystemFacts& facts, QWidget* parent)
    : ReferenceWindow(QStringLiteral(" Windows"), systemShape(), parent), Timer1(new QTimer(this)),
      prompts_(seams.prompts), facts_(facts), startFolder_(facts.currentFolder()) {
    auto* rows = new QWidget;
    // The boxes are appended in the order of systemRows. values() keeps that order and the
    // report's setValues() matches by position, so the two lists must not be sorted differently.
    for (const SystemRow& row : systemRows) {
        auto* caption = new QLabel(QString::fromUtf8(row.caption), rows);
        caption->setGeometry(4, row.y, 148, 21);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valueBoxes << valueBox(row.box, row.y, rows);
    }
    setPanelContent(rows);
    rows->setFocusPolicy(Qt::NoFocus);
    if (Button1)
        Button1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TSystemForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSystemForm::Button2Click);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TSystemForm::Timer1Timer);
    // The first tick comes one second after the start, so the memory boxes are empty until then.
    Timer1->start();
}

// An unknown name gives null, and the callers in this class use the result unchecked. A box
// renamed in systemRows must therefore be renamed in FormActivate() or Timer1Timer() too.
QLabel* TSystemForm::box(const QString& name) const {
    for (QLabel* label : valueBoxes)
        if (label->objectName() == name)
            return label;
    return nullptr;
}

QStringList TSystemForm::values() const {
    QStringList texts;
    for (const QLabel* label : valueBoxes)
        texts << label->text();
    return texts;
}

QString TSystemForm::printQuestion() {
    return QString::fromUtf8("Imprimer le contenu de la fenêtre ?                   ");
}

void TSystemForm::FormActivate() {
    using namespace system_text;
    box(QStringLiteral("Panel2"))->setText(plain(facts_.userName()));
    box(QStringLiteral("Panel3"))->setText(plain(facts_.hostName()));
    // A system that cannot be named leaves the box as it was.
    const QString platform = facts_.platformName();
    if (!platform.isEmpty())
        box(QStringLiteral("Panel4"))->setText(plain(platform));
    box(QStringLiteral("Panel10"))->setText(version(facts_.version()));
    box(QStringLiteral("Panel5"))->setText(colourDepth(facts_.colourDepth()));
    box(QStringLiteral("Panel9"))->setText(plain(facts_.systemFolder()));
    box(QStringLiteral("Panel11"))->setText(plain(facts_.libraryFolder()));

    // Both figures stay unset when the disk cannot be read, and each box then shows " -1
    // kilooctets" instead of an old value.
    std::optional<quint64> total;
    std::optional<quint64> available;
    if (const auto disk = facts_.diskSpace(startFolder_)) {
        total = disk->totalBytes;
        available = disk->availableBytes;
    }
    box(QStringLiteral("Panel12"))->setText(diskKilobytes(total));
    box(QStringLiteral("Panel13"))->setText(diskKilobytes(available));

    box(QStringLiteral("Panel16"))->setText(processorSpeed(measureProcessorMhz(facts_), QLocale()));
}

void TSystemForm::Timer1Timer() {
    using namespace system_text;
    const platform::MemoryStatus m = facts_.memory();
    // The default locale is fetched at each tick, so a change to it shows in the memory figures at
    // the next one.
    const QLocale locale;
    box(QStringLiteral("Panel14"))->setText(virtualMemory(m.virtualTotalBytes, locale));
    box(QStringLiteral("Panel6"))->setText(physicalMemory(m.physicalTotalBytes, locale));
    box(QStringLiteral("Panel7"))->setText(availableMemory(m.physicalAvailableBytes, locale));
    box(QStringLiteral("Panel8"))->setText(memoryLoad(m.loadPercent));
}

void TSystemForm::Button1Click() {
    // A refusal leaves the report's labels as they were.
    if (!prompts_.confirm(printQuestion()))
        return;
    // The pointer is null until a report attaches itself, and again once that report is destroyed.
    if (!report_)
        return;
    // The values go in before the preview because the page is drawn from the labels; this also
    // refills labels emptied by an earlier print.
    report_->setValues(values());
    report_->Preview();
}

void TSystemForm::Button2Click() {
    close();
}

bool TSystemForm::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        // Showing the window again counts as a fresh start: even if it was hidden after another
        // program took over, the next activation reads the facts.
        leftForAnotherProgram_ = false;
        break;
    case QEvent::WindowDeactivate:
        // The window that takes over is already known; none means another program.
        leftForAnotherProgram_ = isVisible() && !QApplication::activeWindow();
        break;
    case QEvent::WindowActivate: {
        // The flag is saved and cleared first, so it counts for one return only. Coming back from
        // another program leaves the texts alone; coming back from another window of this program
        // finds the flag false and reads the facts again. The base class handles the event before
        // FormActivate() runs.
        const bool comingBack = leftForAnotherProgram_;
        leftForAnotherProgram_ = false;
        const bool handled = ReferenceWindow::event(event);
        if (!comingBack)
            FormActivate();
        return handled;
    }
    default:
        break;
    }
    return ReferenceWindow::event(event);
}

} // namespace vorandel::reference
