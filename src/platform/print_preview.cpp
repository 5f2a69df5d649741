/*
 * Wraps the page view in a dialog whose tool bar steers it and mirrors its state. Commands change
 * the view, and its signals bring page, zoom and fit back into the boxes and buttons. layOut
 * builds the pages for the printer's current settings, at the start and after a page set-up; the
 * window owns them while the view only points at them, so the view must let go before they are
 * freed. An error in painting, printing or a later layout is kept by fail, which closes the
 * window.
 */
#include "platform/print_preview.h"

#include "platform/preview_page_view.h"
#include "platform/printer.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

// Stays outside the namespace: Q_INIT_RESOURCE declares an external function and does not work
// inside one.
static void initPreviewIcons() {
    Q_INIT_RESOURCE(preview_icons);
}

namespace vorandel::platform {

namespace {

// The steps are percentages, the factor is a ratio: zooming in from 100 % gives 125 %, and zooming
// out divides by the same 1.25 to come back to 100 %.
constexpr double zoomSteps[] = {12.5, 25, 50, 75, 100, 125, 150, 200, 400, 800};
constexpr qreal zoomFactor = 1.25;

// A decimal is shown only when it matters: 1.0 gives 100 and 0.125 gives 12.5 with the locale's
// decimal sign. Values within 0.05 of a whole number lose the decimal.
QString percent(qreal zoom) {
    const double value = zoom * 100;
    const bool whole = std::abs(value - std::round(value)) < 0.05;
    return QLocale().toString(value, 'f', whole ? 0 : 1) + QStringLiteral(" %");
}

} // namespace

PrintPreviewWindow::PrintPreviewWindow(QPrinter& printer, const PrintJob& job, QWidget* parent)
    : QDialog(parent), printer_(printer), job_(job), view_(new PreviewPageView(this)),
      zoomBox_(new QComboBox(this)), pageBox_(new QLineEdit(this)),
      pageRange_(new QIntValidator(1, 1, this)), pageTotal_(new QLabel(this)) {
    setWindowTitle(job.name.isEmpty() ? QStringLiteral("Aperçu avant impression") : job.name);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setAccessibleName(QStringLiteral("Commandes de l'aperçu"));
    initPreviewIcons();
    const auto add = [this, bar](const char* name, const QString& text, const char* icon,
                                 auto slot) {
        QAction* a = bar->addAction(
            QIcon(QStringLiteral(":/preview/%1.svg").arg(QLatin1String(icon))), text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    using Fit = PreviewPageView::Fit;
    using Mode = PreviewPageView::Mode;

    // A click toggles a checkable action by itself, so clicking the fit already in force would
    // clear its mark; showFit sets both marks again from the view.
    fitWidth_ = add("fitWidth", QStringLiteral("Ajuster à la largeur"), "fit-width", [this] {
        view_->setFit(Fit::Width);
        showFit();
    });
    fitPage_ = add("fitPage", QStringLiteral("Ajuster à la page"), "fit-page", [this] {
        view_->setFit(Fit::Page);
        showFit();
    });
    for (QAction* a : {fitWidth_, fitPage_})
        a->setCheckable(true);

    zoomBox_->setEditable(true);
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    zoomBox_->setAccessibleName(QStringLiteral("Zoom"));
    zoomBox_->setToolTip(QStringLiteral("Zoom"));
    for (double step : zoomSteps)
        zoomBox_->addItem(percent(step / 100));
    zoomBox_->setMinimumContentsLength(7);
    bar->addWidget(zoomBox_);
    connect(zoomBox_, &QComboBox::textActivated, this, &PrintPreviewWindow::zoomFromBox);
    connect(zoomBox_->lineEdit(), &QLineEdit::editingFinished, this,
            &PrintPreviewWindow::zoomFromBox);
    QAction* zoomOut = add("zoomOut", QStringLiteral("Zoom arrière"), "zoom-out",
                           [this] { view_->setZoom(view_->zoom() / zoomFactor); });
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    QAction* zoomIn = add("zoomIn", QStringLiteral("Zoom avant"), "zoom-in",
                          [this] { view_->setZoom(view_->zoom() * zoomFactor); });
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    bar->addSeparator();

    add("firstPage", QStringLiteral("Première page"), "first-page", [this] {
        view_->setCurrentPage(0);
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    add("previousPage", QStringLiteral("Page précédente"), "previous-page", [this] {
        view_->setCurrentPage(view_->currentPage() - 1);
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    pageBox_->setAccessibleName(QStringLiteral("Page"));
    pageBox_->setToolTip(QStringLiteral("Page"));
    pageBox_->setAlignment(Qt::AlignRight);
    // editingFinished comes only for text the validator accepts, so an empty box or a 0 never
    // reaches the slot, and the page passed on is at least 0.
    pageBox_->setValidator(pageRange_);
    bar->addWidget(pageBox_);
    bar->addWidget(pageTotal_);
    connect(pageBox_, &QLineEdit::editingFinished, this,
            [this] { view_->setCurrentPage(pageBox_->text().toInt() - 1); });
    add("nextPage", QStringLiteral("Page suivante"), "next-page", [this] {
        view_->setCurrentPage(view_->currentPage() + 1);
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    add("lastPage", QStringLiteral("Dernière page"), "last-page", [this] {
        view_->setCurrentPage(view_->pageCount() - 1);
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    bar->addSeparator();

    auto* modes = new QActionGroup(this);
    // Braced values are evaluated left to right, so the buttons stand in the bar in this order.
    const std::pair<QAction*, Mode> modeActions[] = {
        {add("singlePage", QStringLiteral("Une page"), "single-page",
             [this] { view_->setMode(Mode::Single); }),
         Mode::Single},
        {add("facingPages", QStringLiteral("Pages en vis-à-vis"), "facing-pages",
             [this] { view_->setMode(Mode::Facing); }),
         Mode::Facing},
        {add("allPages", QStringLiteral("Vue d'ensemble des pages"), "all-pages",
             [this] {
                 view_->setMode(Mode::All);
                 showFit();
             }),
         Mode::All}};
    for (const auto& [a, mode] : modeActions) {
        a->setCheckable(true);
        // Matches the mode the view starts in; setChecked does not emit triggered, so the view is
        // not called.
        a->setChecked(mode == Mode::Single);
        modes->addAction(a);
    }
    bar->addSeparator();
    add("pageSetup", QStringLiteral("Mise en page"), "page-setup", &PrintPreviewWindow::pageSetup);
    add("print", QStringLiteral("Imprimer"), "print", &PrintPreviewWindow::print)
        ->setShortcut(QKeySequence::Print);

    // Every command within reach of the Tab key, as the boxes between them are.
    for (QAction* a : bar->actions())
        if (QWidget* button = bar->widgetForAction(a); button && !a->isSeparator())
            button->setFocusPolicy(Qt::TabFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(view_, 1);

    connect(view_, &PreviewPageView::currentPageChanged, this, &PrintPreviewWindow::showPage);
    connect(view_, &PreviewPageView::zoomChanged, this, [this](qreal zoom) {
        showZoom(zoom);
        showFit();
    });
    connect(view_, &PreviewPageView::paintFailed, this, [this] { fail(view_->failure()); });

    // Comes after the boxes, fit actions and connections are made, because it ends by filling them
    // in.
    layOut();
    // Tall enough for a page at a readable size, wide enough for the whole tool bar.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a free area of 1920 x 1040 the height is 936 and the width 748, or the tool bar's
        // width if larger, but never above 1728.
        const QRect room = screen->availableGeometry();
        const int height = room.height() * 9 / 10;
        resize(std::min(room.width() * 9 / 10, std::max(height * 4 / 5, bar->sizeHint().width())),
               height);
    }
    view_->setFocus();
}

PrintPreviewWindow::~PrintPreviewWindow() {
    // The boxes end their editing as they lose the focus while the window is torn down.
    zoomBox_->lineEdit()->disconnect(this);
    pageBox_->disconnect(this);
    view_->disconnect(this);
    // The pages go with the members, before the base class deletes the child view, so the view's
    // pointer is cleared while they still exist.
    view_->setPages(nullptr, 0, 0);
}

// The search goes down through the children, since the actions belong to the tool bar; an unknown
// name gives null.
QAction* PrintPreviewWindow::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

std::exception_ptr PrintPreviewWindow::failure() const {
    return failure_;
}

// The view drops its pointer before the old pages are freed, and they are freed before new ones
// are made. If the job throws here, the view is left with no pages rather than with freed ones.
void PrintPreviewWindow::layOut() {
    view_->setPages(nullptr, 0, 0);
    pages_.reset();
    pages_ = job_.pages(printer_);
    view_->setPages(pages_.get(), printer_.logicalDpiX(), printer_.logicalDpiY());
    const int count = view_->pageCount();
    // With no pages the range is still 1 to 1, as a validator needs a lower bound not above the
    // upper.
    pageRange_->setRange(1, std::max(1, count));
    pageBox_->setMaxLength(int(QString::number(count).size()));
    // Room for at least two digits: 7 pages give the width of two zeros, 120 pages that of three.
    pageBox_->setFixedWidth(pageBox_->fontMetrics().horizontalAdvance(QString(
                                std::max<qsizetype>(2, QString::number(count).size()), u'0')) +
                            16);
    pageTotal_->setText(QStringLiteral(" / %1 ").arg(count));
    pageTotal_->setAccessibleName(QStringLiteral("Nombre de pages : %1").arg(count));
    showPage(view_->currentPage());
    showZoom(view_->zoom());
    showFit();
}

void PrintPreviewWindow::showFit() {
    fitWidth_->setChecked(view_->fit() == PreviewPageView::Fit::Width);
    fitPage_->setChecked(view_->fit() == PreviewPageView::Fit::Page);
}

// setText does not emit editingFinished, so showing a page does not send the view there again.
void PrintPreviewWindow::showPage(int page) {
    pageBox_->setText(QString::number(page + 1));
}

void PrintPreviewWindow::showZoom(qreal zoom) {
    zoomBox_->setEditText(percent(zoom));
}

void PrintPreviewWindow::zoomFromBox() {
    QString text = zoomBox_->currentText();
    text.remove(QLatin1Char('%'));
    text = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (ok && value > 0)
        view_->setZoom(value / 100);
    else
        showZoom(view_->zoom());
}

void PrintPreviewWindow::print() {
    QPrintDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Exceptions must not leave a slot and cross Qt's event loop, so they are handed to fail.
    // printed_ is set only once render has returned.
    try {
        job_.render(printer_);
        printed_ = true;
        accept();
    } catch (...) {
        fail(std::current_exception());
    }
}

void PrintPreviewWindow::pageSetup() {
    QPageSetupDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // The dialog changes printer_ itself, so the pages are built anew for its paper and
        // resolution.
        layOut();
    } catch (...) {
        fail(std::current_exception());
    }
}

// Only the first error is kept. The close is queued so that it runs from the event loop, not
// inside the paint or command that failed.
void PrintPreviewWindow::fail(std::exception_ptr error) {
    if (failure_)
        return;
    failure_ = error;
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

} // namespace vorandel::platform
