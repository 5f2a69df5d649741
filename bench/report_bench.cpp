// The list report of the Patients list of demo tables rendered to PDF, against a floor measured
// in the same run: the same strings drawn at their final positions straight into a QPdfWriter
// (no layout, no wrapping, no bands) plus the two pictures once per page. Also the preview of
// each list through the program's command and the printer seam, until its first page is on
// screen, then its last page; and the same for the detailed list of the largest table (five
// cards a page). Peak memory: the process's anonymous memory (RssAnon), sampled during each
// figure.
//
//   vorandel-report-bench [--sizes 10000,100000] [--runs R] [--dir DIR] [--no-preview]
//                         [--no-detailed] [--preview-only] [--preview-shot FILE.png]
//                         [--shot-command NAME]

#include "cardtable/card_table.h"
#include "demo_cards.h"
#include "output/report/design_helpers.h"
#include "output/report/pictures.h"
#include "output/report/report_render.h"
#include "output/reports/card_reports.h"
#include "output/reports/card_table_rows.h"
#include "output/reports/report_designs.h"
#include "platform/application.h"
#include "platform/preview_page_view.h"
#include "platform/print_preview.h"
#include "platform/printer.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using namespace vorandel;

namespace {

// Takes its list by value, so sorting leaves the caller's order alone. The list must hold at least
// one value. With an even count it gives the upper of the two middle values: for 4 runs, index 2,
// the third smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The key carries its colon, and what follows it is read as kB: a line "RssAnon:   20480 kB" gives
// 20480 / 1024 = 20. The result is -1 when the status file can't be opened or has no such line.
double statusMb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// The peak of the process's anonymous memory (its heap: pages, pictures, layouts) while it
// lives, sampled every 2 ms. The mapped table file is not anonymous: it is left out, as the
// system can drop its pages at any time.
class PeakSampler {
public:
    PeakSampler()
        : thread_([this] {
              while (!stop_) {
                  // Only this thread writes peak_, so a separate load and store lose nothing. A
                  // failed reading of -1 can't beat the starting 0, so the peak stays 0 where the
                  // system gives no figure.
                  peak_ = std::max(peak_.load(), statusMb("RssAnon:"));
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {}
    // Joins the thread if an exception leaves the measured block before stopNow() is called:
    // destroying a std::thread that is still joinable ends the program.
    ~PeakSampler() { stopNow(); }
    // Can be called again: the thread is joined once and later calls return the same peak. The
    // join may wait out the current 2 ms sleep, so callers read their timer before calling this.
    double stopNow() {
        if (thread_.joinable()) {
            stop_ = true;
            thread_.join();
        }
        return peak_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<double> peak_{0};
    // Must stay the last member: members are built in the order declared, and the thread reads
    // stop_ and peak_ as soon as it starts.
    std::thread thread_;
};

// The values stand in the order of fields below, which is also the order of columnLefts and of the
// captions in floorPdf.
struct Row {
    QString values[5];
};

const char* const fields[5] = {"NOMADRESS", "PRENADRESS", "RUEADRESS", "CODEADRESS", "VILLADRESS"};
const double columnLefts[5] = {9.0, 46.6, 74.1, 124.9, 139.7};

// The floor: the list's strings at their places, page by page, 29 rows on the first page and 31
// on the others, with the page texts and the two pictures of each page.
int floorPdf(const std::vector<Row>& rows, const QString& path, const QString& titleText) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter p(&writer);
    const double dpi = writer.logicalDpiY();
    // Millimetres to the writer's dots: 25.4 mm gives exactly dpi. Positions count from the corner
    // inside the 10 mm margins, not from the edge of the paper.
    const auto px = [dpi](double mm) { return mm * dpi / 25.4; };
    QFont plain(QStringLiteral("Arial"));
    plain.setPointSizeF(10);
    QFont bold = plain;
    bold.setBold(true);
    QFont title = plain;
    title.setPointSizeF(22);
    // Binding each font to the writer makes its point size count in the writer's resolution. The
    // ascent taken below is then in the same dots as px().
    plain = QFont(plain, &writer);
    bold = QFont(bold, &writer);
    title = QFont(title, &writer);
    const double ascent = QFontMetricsF(plain, &writer).ascent();
    report::Pictures pictures;
    // Both pictures are fetched once, before the page loop, so each page pays only for drawing
    // them.
    const QPixmap logo =
        pictures.get(QString::fromLatin1(report::logoPicture), QSizeF(px(32), px(21.4)), dpi);
    const QPixmap mark =
        pictures.get(QString::fromLatin1(report::wordMarkPicture), QSizeF(px(114), px(21.4)), dpi);
    const char* captions[5] = {"Nom", "Prénom", "Adresse", "Code", "Ville"};
    std::size_t next = 0;
    int pages = 0;
    // The second condition gives an empty list one page with its captions and pictures. The writer
    // starts with a page open, hence newPage() only from the second on. 60 rows fill two pages (29
    // + 31); a 61st opens a third.
    while (next < rows.size() || pages == 0) {
        if (pages > 0)
            writer.newPage();
        const bool first = pages++ == 0;
        p.drawPixmap(QRectF(px(148.2), px(2.1), px(32), px(21.4)), logo, QRectF(logo.rect()));
        // y runs in millimetres down the page. Rows start at 26.2 + 12.7 + 16.4 = 55.3 on the
        // first page and at 42.6 on the others.
        double y = 26.2;
        if (first) {
            p.setFont(title);
            // drawText takes the baseline, so the ascent is added to a top position. The title is
            // 22 points against 10, hence 2.2 times the plain ascent.
            p.drawText(QPointF(px(60), px(y + 2.1) + ascent * 2.2), titleText);
            y += 12.7;
        }
        p.setFont(bold);
        for (int c = 0; c < 5; ++c)
            p.drawText(QPointF(px(columnLefts[c]), px(y + 6.3) + ascent),
                       QString::fromUtf8(captions[c]));
        y += 16.4;
        p.setFont(plain);
        // Bound to the 6.6 mm row height: 29 rows from 55.3 end at 246.7 and 31 rows from 42.6 end
        // at 247.2, both above the foot of the page, which starts at 277 - 26.5 = 250.5. One more
        // row would cross it on either kind of page.
        const std::size_t count = first ? 29 : 31;
        for (std::size_t i = 0; i < count && next < rows.size(); ++i, ++next, y += 6.6)
            for (int c = 0; c < 5; ++c)
                p.drawText(QPointF(px(columnLefts[c]), px(y + 1.1) + ascent), rows[next].values[c]);
        // 277 is the height of an A4 page, 297 mm, less the two 10 mm margins.
        p.drawPixmap(QRectF(px(3.2), px(277 - 26.5 + 4.2), px(114), px(21.4)), mark,
                     QRectF(mark.rect()));
    }
    return pages;
}

// Over the runs of one table size, the times are medians and the memory figures are the highest
// peaks.
struct Figures {
    int cards = 0;
    int pages = 0;
    double engineMs = 0, floorMs = 0, engineMb = 0, floorMb = 0;
};

// Says yes to everything and shows nothing.
class YesPrompts : public platform::Prompts {
public:
    // An immediate yes lets the command go on to its preview with nobody there to answer.
    bool confirm(const QString&) override { return true; }
    bool confirmOkCancel(const QString&) override { return true; }
    void inform(const QString&) override {}
    void error(const QString&) override {}
};

// The preview's pages, with a note of every page painted.
class NotedPages : public platform::PreviewPages {
public:
    NotedPages(std::unique_ptr<platform::PreviewPages> pages, std::function<void(int)> painted)
        : pages_(std::move(pages)), painted_(std::move(painted)) {}
    int pageCount() const override { return pages_->pageCount(); }
    QSizeF pageSizeMm() const override { return pages_->pageSizeMm(); }
    void paint(QPainter& painter, int page) override {
        pages_->paint(painter, page);
        // Called once the inner paint has returned, so the time noted includes drawing the page.
        painted_(page);
    }

private:
    std::unique_ptr<platform::PreviewPages> pages_;
    std::function<void(int)> painted_;
};

// The system printer seam, its preview's pages noted.
class NotingPrinter : public platform::Printer {
public:
    explicit NotingPrinter(QWidget* parent) : system_(parent) {}
    // Set this before preview(): each set of pages takes its own copy when it is made, and calling
    // an empty function would throw.
    std::function<void(int)> painted;
    int pages = 0;
    void print(const platform::PrintJob& job) override { system_.print(job); }
    void setup() override {}
    void preview(const platform::PrintJob& job) override {
        platform::PrintJob noted = job;
        // Only the maker of the pages is replaced; the rest of the job goes through as it came.
        // The job is held by reference, so this maker must not be used after preview() has
        // returned.
        noted.pages = [this, &job](const QPaintDevice& device) {
            auto inner = job.pages(device);
            // Kept before any page is painted, so that the painted callback can tell which page is
            // the last.
            pages = inner->pageCount();
            return std::make_unique<NotedPages>(std::move(inner), painted);
        };
        system_.preview(noted);
    }

private:
    platform::SystemPrinter system_;
};

struct PreviewFigures {
    int pages = 0;
    // -1 means "not painted yet", and previewFigures steers by it. heldMb receives the view's
    // heldPictures() and is printed as a number of pictures, not as megabytes.
    double firstMs = -1, lastMs = -1, beforeMb = 0, peakMb = 0, heldMb = 0;
};

// A preview through the program's command: the time until its first page is painted, then
// until its last page is, asked from the tool bar; memory during the whole.
PreviewFigures previewFigures(const std::function<void(output::CardReports&)>& command,
                              CardTable& table, const QString& shot, const QString& shotCommand) {
    QWidget parent;
    NotingPrinter printer(&parent);
    YesPrompts prompts;
    output::CardReports reports(table, prompts, printer);
    PreviewFigures f;
    QElapsedTimer t;
    double lastAsked = -1;
    // Both times are taken here, at the paint itself, so the interval of the driver timer doesn't
    // enter them. The lastAsked test keeps a last page painted before it was asked for out of the
    // figure, as in a one-page preview, where the first page is also the last.
    printer.painted = [&](int page) {
        const double now = double(t.nsecsElapsed()) / 1e6;
        if (f.firstMs < 0)
            f.firstMs = now;
        if (lastAsked >= 0 && page == printer.pages - 1 && f.lastMs < 0)
            f.lastMs = now - lastAsked;
    };
    // The command doesn't return while its modal window is open, so this timer plays the user from
    // inside that window's event loop: wait for the first page, ask for the last, then close.
    QTimer driver;
    driver.setInterval(1);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* w = qobject_cast<platform::PrintPreviewWindow*>(QApplication::activeModalWidget());
        if (!w || f.firstMs < 0)
            return;
        if (lastAsked < 0) {
            if (!shot.isEmpty()) {
                if (!shotCommand.isEmpty())
                    w->action(shotCommand)->trigger();
                // Lets the window repaint after the shot command, before it is grabbed.
                QApplication::processEvents();
                w->grab().save(shot);
            }
            // Taken after the picture is saved, so the picture doesn't count in the time of the
            // last page. Its memory can still show in the peak, as the sampler runs throughout.
            lastAsked = double(t.nsecsElapsed()) / 1e6;
            w->action(QStringLiteral("lastPage"))->trigger();
            return;
        }
        if (f.lastMs >= 0) {
            // Read while the window still exists; closing it then lets the command return.
            f.heldMb = w->view()->heldPictures();
            w->close();
        }
    });
    // The base for the "+MB" figure, read once the reports object exists but before the command
    // runs.
    f.beforeMb = statusMb("RssAnon:");
    PeakSampler sampler;
    driver.start();
    t.start();
    command(reports);
    f.peakMb = sampler.stopNow();
    f.pages = printer.pages;
    return f;
}

// cards is the size of the whole table as given to --sizes, not the number of Patients in the
// preview.
void printPreview(const char* what, int cards, const PreviewFigures& f) {
    std::printf("preview of the %s, %d cards, %d pages: first page painted in %.0f ms, last page "
                "%.0f ms after it was asked; anonymous memory %.0f MB before, peak %.0f MB "
                "(+%.0f MB), %.0f page pictures held\n",
                what, cards, f.pages, f.firstMs, f.lastMs, f.beforeMb, f.peakMb,
                f.peakMb - f.beforeMb, f.heldMb);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the application is built, as Qt picks its platform plugin then. No display
    // is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    QList<int> sizes = {10000, 100000};
    int runs = 3;
    QString dir;
    bool preview = true;
    bool detailed = true;
    bool previewOnly = false; // the preview in a process that made no PDF before it
    QString shot;             // a picture of the preview window, to look at it
    QString shotCommand;      // a command of its tool bar run before the picture
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--sizes" && i + 1 < args.size()) {
            sizes.clear();
            for (const QString& s : args[++i].split(','))
                sizes << s.toInt();
        } else if (args[i] == "--runs" && i + 1 < args.size()) {
            runs = args[++i].toInt();
        } else if (args[i] == "--dir" && i + 1 < args.size()) {
            dir = args[++i];
        } else if (args[i] == "--preview-shot" && i + 1 < args.size()) {
            shot = args[++i];
        } else if (args[i] == "--shot-command" && i + 1 < args.size()) {
            shotCommand = args[++i];
        } else if (args[i] == "--no-preview") {
            preview = false;
        } else if (args[i] == "--preview-only") {
            previewOnly = true;
        } else if (args[i] == "--no-detailed") {
            detailed = false;
        }
    }
    // Declared before the tables, so it is destroyed after them and the folder goes once they are
    // released. Without --dir the demo tables are thus made anew in every run of the program; with
    // it they are kept and reused.
    QTemporaryDir temp;
    if (dir.isEmpty())
        dir = temp.path();

    const QString titleText = QStringLiteral("Liste des patients");
    std::vector<Figures> all;
    // In fact the table of the last size listed, so --sizes must be in rising order for it to be
    // the largest. The pointer survives growth of the vector, which moves the unique_ptrs and not
    // the tables.
    CardTable* largest = nullptr;
    std::vector<std::unique_ptr<CardTable>> tables;
    for (int n : sizes) {
        const QString folder = QStringLiteral("%1/cards-%2").arg(dir).arg(n);
        QDir().mkpath(folder);
        const QString dbf = folder + QStringLiteral("/vorandel.dbf");
        if (!QFileInfo::exists(dbf))
            demo::createDemoTable(dbf.toStdString(), std::uint64_t(n));
        auto table = std::make_unique<CardTable>();
        table->open(dbf);
        table->applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Patients"));
        table->first();

        // No PDF is made here, so "all" stays empty and the linearity line is left out.
        if (previewOnly) {
            tables.push_back(std::move(table));
            largest = tables.back().get();
            continue;
        }
        Figures f;
        f.cards = table->count();
        std::vector<Row> rows;
        // The strings are read before any timing: the floor pays for drawing alone, while the
        // engine reads the table within its own time.
        rows.reserve(std::size_t(f.cards));
        for (int r = 0; r < f.cards; ++r) {
            Row row;
            for (int c = 0; c < 5; ++c)
                row.values[c] = table->valueAt(r, *cardFieldNamed(fields[c]));
            rows.push_back(std::move(row));
        }
        report::Report liste(output::listeDesign);
        liste.setText(QStringLiteral("QRLabel1"), titleText);
        std::vector<double> engine, floor;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer t;
            {
                PeakSampler sampler;
                t.start();
                {
                    // The inner block destroys the writer and the walk before the timer is read,
                    // so finishing the PDF counts. floorPdf does the same by returning.
                    QPdfWriter writer(folder + QStringLiteral("/liste.pdf"));
                    output::CardTableWalk walk(*table);
                    f.pages = report::render(liste, walk, writer);
                }
                engine.push_back(double(t.nsecsElapsed()) / 1e6);
                f.engineMb = std::max(f.engineMb, sampler.stopNow());
            }
            {
                PeakSampler sampler;
                t.restart();
                floorPdf(rows, folder + QStringLiteral("/floor.pdf"), titleText);
                floor.push_back(double(t.nsecsElapsed()) / 1e6);
                f.floorMb = std::max(f.floorMb, sampler.stopNow());
            }
        }
        f.engineMs = median(engine);
        f.floorMs = median(floor);
        all.push_back(f);
        std::printf("%7d cards, %5d Patients, %4d pages: engine %8.0f ms (%6.1f pages/s, "
                    "anonymous peak %5.0f MB), floor %8.0f ms (peak %5.0f MB), ratio %.2f; PDF "
                    "%.1f MB\n",
                    n, f.cards, f.pages, f.engineMs, f.pages / (f.engineMs / 1000), f.engineMb,
                    f.floorMs, f.floorMb, f.engineMs / f.floorMs,
                    QFileInfo(folder + QStringLiteral("/liste.pdf")).size() / 1048576.0);
        std::fflush(stdout);
        tables.push_back(std::move(table));
        largest = tables.back().get();
    }
    if (all.size() >= 2) {
        const Figures& a = all.front();
        const Figures& b = all.back();
        // Compares the first and last sizes only. Cards x10 with time x11 gives 1.10; a value near
        // 1 means the time grows in step with the cards.
        const double cardRatio = double(b.cards) / a.cards;
        const double timeRatio = b.engineMs / a.engineMs;
        std::printf("linearity: cards x%.2f, engine time x%.2f (%.2f of the card ratio)\n",
                    cardRatio, timeRatio, timeRatio / cardRatio);
    }

    if (preview) {
        // tables and sizes share their indexes, as each size adds one table with or without
        // --preview-only. Only the last table gets the picture.
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const bool last = i + 1 == tables.size();
            CardTable& table = *tables[i];
            printPreview(
                "list", sizes[int(i)],
                previewFigures(
                    [&](output::CardReports& r) { r.previewList(QStringLiteral("patients")); },
                    table, last ? shot : QString(), shotCommand));
        }
        // Inside the preview block, so --no-preview drops the detailed list too.
        if (detailed && largest)
            printPreview("detailed list", sizes.back(),
                         previewFigures(
                             [&](output::CardReports& r) {
                                 r.setLaboratoriesRow(false);
                                 r.previewDetailedList(QStringLiteral("patients"));
                             },
                             *largest, QString(), QString()));
    }
    return 0;
}
