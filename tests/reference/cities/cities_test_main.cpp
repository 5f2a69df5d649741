// One executable for the cities table tests: offscreen, French locale.

#include <QApplication>
#include <QLocale>

int runParadoxTableTests(int argc, char** argv);
int runCitiesDataTests(int argc, char** argv);
int runCitiesModelTests(int argc, char** argv);
int runVillesFormTests(int argc, char** argv);

int main(int argc, char** argv) {
    // Set before the QApplication is built, because its constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QApplication app(argc, argv);
    int failures = 0;
    // The suites share one QApplication and run in turn, a failure in one not stopping the next;
    // their results are summed.
    failures += runParadoxTableTests(argc, argv);
    failures += runCitiesDataTests(argc, argv);
    failures += runCitiesModelTests(argc, argv);
    failures += runVillesFormTests(argc, argv);
    return failures;
}
