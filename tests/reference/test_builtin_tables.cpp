// The six built-in tables as their windows' grids hold them, and their table text.

#include "card_fixture.h"
#include "reference_test_support.h"

#include "output/cp1252_text.h"
#include "reference/string_grid.h"
#include "reference/table_text.h"

#include <QTest>

using namespace vorandel::reference;
using testing::Fixture;

namespace {

// Column comes before row, as in the grid's Cells(column, row). Row 0 is the header, so the first
// data row is row 1.
struct Cell {
    int column;
    int row;
    const char* text; // UTF-8; "" for an empty cell
};
using Cells = QList<Cell>;

} // namespace

// The test table stores its values as Qt metatypes, so the list type has to be declared as one.
// The macro specialises a Qt template and must stay at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Cells)

class BuiltInTablesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with gridCells by the _data ending and runs gridCells once for each
    // row added here.
    void gridCells_data();
    void gridCells();
    void schoolZonesTextByteForByte();
    void textIsWindows1252WithoutBom();
};

void BuiltInTablesTest::gridCells_data() {
    // The names and types given here must agree with the QFETCH lines of gridCells, which look the
    // values up by name while the test runs.
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<Cells>("cells");

    // The 105 rows are the header and 104 entries. The codes are text: "01" keeps its zero, and
    // "2A" and "2B" take rows 20 and 21. Code 19 therefore stands in row 19, but code 21 in row
    // 22, which is why the samples lie close together there.
    QTest::newRow("départements") << "departements" << 2 << 105
                                  << Cells{{0, 0, "Codes"},
                                           {1, 0, "Départements"},
                                           {0, 1, "01"},
                                           {1, 1, "AIN"},
                                           {1, 5, "ALPES ( Hautes )"},
                                           {0, 19, "19"},
                                           {0, 20, "2A"},
                                           {1, 20, "CORSE DU SUD"},
                                           {0, 21, "2B"},
                                           {0, 22, "21"},
                                           {1, 22, "CÔTE D' OR"},
                                           {1, 36, "ILLE ET VILLAINE"},
                                           {1, 78, "SEINE ET MARNE"},
                                           {0, 97, "971"},
                                           {0, 102, "98600"},
                                           {0, 104, "98800"},
                                           {1, 104, "NOUVELLE CALEDONIE"}};
    // The second column holds a whole list of codes as one string, with a blank on both sides of
    // the comma. Its order is part of the text: in row 18, 49 comes after 85.
    QTest::newRow("régions") << "regions" << 2 << 23
                             << Cells{{0, 0, "Régions"},
                                      {1, 0, "Départements"},
                                      {0, 1, "ALSACE"},
                                      {1, 1, "67 , 68"},
                                      {1, 9, "2A , 2B"},
                                      {1, 18, "44 , 53 , 72 , 85 , 49"},
                                      {0, 21, "PROVENCE ALPES CÔTE D' AZUR"},
                                      {0, 22, "RHÔNE ALPES"},
                                      {1, 22, "01 , 07 , 26 , 38 , 42 , 69 , 73 , 74"}};
    // Neither names nor codes are unique in this grid: "Maurice" stands in rows 115 and 116, "BH"
    // in rows 19 and 20, "MRT" in rows 116 and 117. The samples are therefore found by position,
    // and a lookup by name or code could not replace them.
    QTest::newRow("pays") << "pays" << 3 << 200
                          << Cells{{0, 0, "Pays"},
                                   {1, 0, "Code 2 chiffres"},
                                   {2, 0, "Code 3 chiffres"},
                                   {0, 1, "Afghanistan"},
                                   {0, 11, "Antilles Néerlandaises"},
                                   {1, 11, "AN"},
                                   {2, 11, "ANT"},
                                   {0, 19, "Bahamas"},
                                   {1, 19, "BH"},
                                   {2, 19, "BHS"},
                                   {1, 20, "BH"},
                                   {2, 20, "BHR"},
                                   {0, 54, "El Salvador"},
                                   {1, 54, "SV"},
                                   {2, 54, "SLV"},
                                   {0, 115, "Maurice"},
                                   {1, 115, "MU"},
                                   {2, 115, "MUS"},
                                   {0, 116, "Maurice"},
                                   {1, 116, "MU"},
                                   {2, 116, "MRT"},
                                   {2, 117, "MRT"},
                                   {0, 151, "République démocratique du Congo"},
                                   {1, 151, "CG"},
                                   {2, 151, "COD"},
                                   {0, 157, "Roumanie"},
                                   {1, 157, "RO"},
                                   {2, 157, "ROM"},
                                   {0, 164, "Salvador"},
                                   {1, 164, "SV"},
                                   {2, 164, "SLV"},
                                   {0, 168, "Serbie et Monténégro"},
                                   {1, 168, "CS"},
                                   {2, 168, "SCG"},
                                   {0, 184, "Timor Leste"},
                                   {1, 184, "TP"},
                                   {2, 184, "TMP"},
                                   {0, 199, "Zimbabwe"},
                                   {1, 199, "ZW"},
                                   {2, 199, "ZWE"}};
    // The columns have different lengths, and the longest sets the row count: column 3 runs to row
    // 24, which makes 25 rows with the header. The others end at rows 15, 20, 23 and 20, and the
    // empty samples check that the cells below those ends hold nothing.
    QTest::newRow("téléphone") << "telephones" << 5 << 25
                               << Cells{{0, 0, "Secteur 01"},
                                        {4, 0, "Secteur 05"},
                                        {0, 1, "ESSONE"},
                                        {1, 7, "ILLE ET VILAINE"},
                                        {0, 15, "YVELINES"},
                                        {0, 16, ""},
                                        {1, 20, "VENDEE"},
                                        {4, 20, "VIENNE"},
                                        {0, 21, ""},
                                        {1, 21, ""},
                                        {2, 21, "TERRITOIRE DE BELFORT"},
                                        {3, 21, "RHÔNE"},
                                        {4, 21, ""},
                                        {2, 23, "YONNE"},
                                        {3, 23, "VAR"},
                                        {4, 23, ""},
                                        {0, 24, ""},
                                        {1, 24, ""},
                                        {2, 24, ""},
                                        {3, 24, "VAUCLUSE"},
                                        {4, 24, ""}};
    // The three zones end at rows 10, 14 and 4; the second is the longest and gives 14 rows and
    // the header.
    QTest::newRow("scolaires") << "scolaires" << 3 << 15
                               << Cells{{0, 0, "Zone A"}, {0, 10, "TOULOUSE"},  {0, 11, ""},
                                        {1, 14, "TOURS"}, {2, 4, "VERSAILLES"}, {2, 5, ""},
                                        {2, 14, ""}};
    // The offsets are text, not numbers, and are compared with their blanks: "+ 1 h" in row 1 and
    // "+1 h" in row 6 are different values.
    QTest::newRow("fuseaux") << "fuseaux" << 3 << 22
                             << Cells{{0, 0, "Ville"},       {2, 0, "Décalage"},
                                      {0, 1, "Athènes"},     {2, 1, "+ 1 h"},
                                      {2, 2, "0 h"},         {2, 4, "- 4 h"},
                                      {0, 6, "Jérusalem"},   {2, 6, "+1 h"},
                                      {0, 21, "Washington"}, {2, 21, "- 6 h"}};
}

void BuiltInTablesTest::gridCells() {
    QFETCH(QString, window);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(Cells, cells);
    Fixture f;
    // The window's name must be one that makeWindow knows, since the result is used at once.
    auto w = testing::makeWindow(window, f.seams);
    QCOMPARE(w->StringGrid1->ColCount(), columns);
    QCOMPARE(w->StringGrid1->RowCount(), rows);
    // For the départements, RowCount() is 105 and the model has 104 rows.
    QCOMPARE(w->StringGrid1->model()->rowCount(), rows - 1); // the header row is fixed
    for (const Cell& c : cells) {
        // One run checks many cells, so the message carries the position and the text found;
        // without it a failure would not tell which sample was wrong.
        const QString where = QStringLiteral("cell (%1, %2)").arg(c.column).arg(c.row);
        QVERIFY2(w->StringGrid1->Cells(c.column, c.row) == QString::fromUtf8(c.text),
                 qPrintable(where + ": " + w->StringGrid1->Cells(c.column, c.row)));
    }
    // The last row is reached by scrolling and nothing lies beyond it.
    QCOMPARE(w->StringGrid1->Cells(0, rows), QString());
}

void BuiltInTablesTest::schoolZonesTextByteForByte() {
    Fixture f;
    TScolaireForm w(f.seams);
    // A tab follows the last cell too, so a line has three tabs whatever its cells hold. "METZ",
    // "LILLE" and an empty third cell give two texts and then two tabs in a row. Rows where the
    // first zone has run out begin with a tab, which keeps the other texts in their columns.
    const std::string expected = "Zone A\tZone B\tZone C\t\r\n"
                                 "CAEN\tAIX\tBORDEAUX\t\r\n"
                                 "CLERMONT FERRAND\tAMIENS\tCRETEIL\t\r\n"
                                 "GRENOBLE\tBESANCON\tPARIS\t\r\n"
                                 "LYON\tDIJON\tVERSAILLES\t\r\n"
                                 "METZ\tLILLE\t\t\r\n"
                                 "MONTPELLIER\tLIMOGES\t\t\r\n"
                                 "NANCY\tMARSEILLE\t\t\r\n"
                                 "NANTES\tNICE\t\t\r\n"
                                 "RENNES\tORLEANS\t\t\r\n"
                                 "TOULOUSE\tPOITIERS\t\t\r\n"
                                 "\tREIMS\t\t\r\n"
                                 "\tROUEN\t\t\r\n"
                                 "\tSTRASBOURG\t\t\r\n"
                                 "\tTOURS\t\t\r\n";
    // Compared as QByteArray so that Qt Test prints both values when they differ.
    QCOMPARE(QByteArray::fromStdString(tableText(*w.StringGrid1)),
             QByteArray::fromStdString(expected));
}

void BuiltInTablesTest::textIsWindows1252WithoutBom() {
    Fixture f;
    TDepartementForm w(f.seams);
    const QByteArray text = QByteArray::fromStdString(tableText(*w.StringGrid1));
    // The text must start with the C of "Codes", which leaves no room for a byte order mark. A \x
    // escape takes in all the hexadecimal digits that follow it; the letters after \xE9 and \xD4
    // are p and T, which are none, so the literals need no split.
    QVERIFY(text.startsWith("Codes\tD\xE9partements\t\r\n01\tAIN\t\r\n"));
    QVERIFY(text.contains("22\tC\xD4TES D' ARMOR\t\r\n"));
    QVERIFY(text.endsWith("98800\tNOUVELLE CALEDONIE\t\r\n"));
    // 104 entries and the header, the last line ended like the others.
    QCOMPARE(text.count("\r\n"), 105);
    // Every character of every table has its Windows-1252 byte: nothing became '?'.
    for (const QString& name : testing::windowNames) {
        auto t = testing::makeWindow(name, f.seams);
        const std::string bytes = tableText(*t->StringGrid1);
        // This works only while no table has a question mark of its own; a new entry containing
        // one would fail here although it was converted correctly.
        QVERIFY2(bytes.find('?') == std::string::npos, qPrintable(name));
        // Decoding the bytes again and counting line feeds gives one per grid row, header
        // included. A line break inside a cell would raise the count above RowCount().
        QCOMPARE(vorandel::output::decodeCp1252(bytes).count(QLatin1Char('\n')),
                 t->StringGrid1->RowCount());
    }
}

VORANDEL_TEST_MAIN(BuiltInTablesTest)
#include "test_builtin_tables.moc"
