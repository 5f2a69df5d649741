#pragma once

// The print preview window: a tool bar (fit to width, fit to page, zoom, first / previous / page
// number / next / last page, one page, facing pages, overview, page set-up, print) over the pages
// painted as they come on screen. Its print puts the job's pages on the printer picked in the
// print dialog, then closes the window.

#include <QDialog>

#include <exception>
#include <memory>

class QAction;
class QComboBox;
class QIntValidator;
class QLabel;
class QLineEdit;
class QPrinter;

namespace vorandel::platform {

class PreviewPageView;
class PreviewPages;
struct PrintJob;

class PrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    // Lays the job's pages out for printer first (errors pass through, nothing is shown).
    PrintPreviewWindow(QPrinter& printer, const PrintJob& job, QWidget* parent = nullptr);
    ~PrintPreviewWindow() override;

    PreviewPageView* view() const { return view_; }
    // The first error of a page's painting or of the print, which closed the window.
    std::exception_ptr failure() const;
    // The pages went to the printer from this window.
    bool printed() const { return printed_; }

    // The tool bar's commands by what they do, for the tests.
    QAction* action(const QString& objectName) const;

private:
    void layOut();
    void print();
    void pageSetup();
    void showPage(int page);
    void showZoom(qreal zoom);
    void showFit();
    void zoomFromBox();
    void fail(std::exception_ptr error);

    QPrinter& printer_;
    const PrintJob& job_;
    std::unique_ptr<PreviewPages> pages_;
    PreviewPageView* view_;
    QAction* fitWidth_ = nullptr;
    QAction* fitPage_ = nullptr;
    QComboBox* zoomBox_;
    QLineEdit* pageBox_;
    QIntValidator* pageRange_;
    QLabel* pageTotal_;
    std::exception_ptr failure_;
    bool printed_ = false;
};

} // namespace vorandel::platform
