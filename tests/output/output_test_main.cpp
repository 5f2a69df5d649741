// One executable for the export tests: offscreen, 96 DPI, French locale.

#include <QApplication>
#include <QLocale>
#include <QTest>

int runGridTextWriterTests(int argc, char** argv);
int runListExportTests(int argc, char** argv);
int runHtmlExportTests(int argc, char** argv);

int main(int argc, char** argv) {
    // Set before QApplication is constructed, because the platform plugin is loaded at that point.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QApplication app(argc, argv);
    int failures = 0;
    // Results are summed, so a failing group doesn't stop the next: 2, 0 and 1 give exit code 3.
    failures += runGridTextWriterTests(argc, argv);
    failures += runListExportTests(argc, argv);
    failures += runHtmlExportTests(argc, argv);
    return failures;
}
