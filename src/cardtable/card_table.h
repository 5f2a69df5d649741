#pragma once

// The one data source of the program: every grid, dialog, report and export reads and writes the
// cards through this object. It wraps the dBase engine (which no window sees), speaks QString,
// and tells its listeners when the current card, the visible list, a field value or the editing
// state changes.

#include "base/error.h" // what every operation throws
#include "cardtable/card_schema.h"
#include "cardtable/error_sink.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace vorandel {

namespace dbase {
class Table;
}
class CardNameIndex;

class CardTable : public QObject {
    Q_OBJECT
public:
    enum class State { Browse, Insert, Edit };

    explicit CardTable(QObject* parent = nullptr);
    ~CardTable() override;

    // An empty card table: the table, its memo file and its index. Fails when the table exists.
    static void create(const QString& dbfPath);

    // Errors are vorandel::Error with the engine's French text; operations that need the table
    // report the closed-table error while it is closed. A table that lacks one of the card
    // fields is refused at open, naming the field.
    void open(const QString& dbfPath);
    void close(); // ends a pending insert or edit first (written if changed, dropped if not)
    bool isOpen() const;
    QString path() const;
    // Why an open table is read-only when a companion file cannot be written; empty otherwise.
    QString openNote() const;
    // The files of the open table as found on disk (table, memo file, index), for the backup.
    QStringList files() const;

    // The filter expression in force, as the engine reads it.
    void setFilter(const QString& expression);
    QString filter() const;
    void setFiltered(bool on);
    bool filtered() const;
    // Filtering off, "FIELD ='value'" set (quotes in the value doubled), filtering on: the one
    // way the windows select cards.
    void applyFieldFilter(CardField field, const QString& value);

    void first();
    void prior();
    void next();
    void last();
    void moveBy(int n);
    void moveToRow(int row);
    bool eof() const;
    bool isEmpty() const; // no visible card (true while closed)
    int count() const;    // visible cards (0 while closed)
    // StaleTableError when another program cut the table file short since it was read.
    void checkNotCutShort() const;
    int currentRow() const; // -1 when no card is visible
    // The record number of the current card (the one being modified while editing); 0 when
    // none or while inserting.
    std::uint32_t currentRecord() const;
    // The record numbers of the visible list, in order (empty while closed); valid until the
    // next operation that changes the table, its filter or its order.
    std::span<const std::uint32_t> visibleRecords() const;

    State state() const;
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteCurrent();
    void refresh();
    void emptyTable();

    // The current record (the pending one while inserting or editing). Empty when no card.
    QString fieldValue(CardField field) const;
    // Only while inserting or editing; refuses text too long or outside the table's code page.
    void setFieldValue(CardField field, const QString& value);
    // Binary field, kept byte for byte; only while inserting or editing.
    void setFieldBytes(CardField field, const QByteArray& bytes);
    bool canEncode(const QString& text) const;
    QString codePageName() const;          // "Windows-1252" or "DOS 850"
    int fieldWidth(CardField field) const; // bytes; 0 for memo and binary fields; works closed
    // A field of a visible row, without moving the current card.
    QString valueAt(int row, CardField field) const;
    std::uint32_t physicalRecordCount() const; // deleted records included

    // The cards of the whole table, whatever the filter, whose surname is this one with letter
    // case and accents ignored, found through the surname index (no walk of the table), as
    // record numbers in index order; valueOfRecord reads their fields. Nothing moves.
    std::vector<std::uint32_t> recordsWithSurname(const QString& surname) const;
    QString valueOfRecord(std::uint32_t record, CardField field) const;
    // The live cards, whatever the filter, whose surname and first name are these (letter case
    // and accents ignored, blanks at the end of the surname and at both ends of the first name)
    // and whose birth date holds the same numbers in the same order (what stands between them
    // is the caller's to compare), in record order. A look-up by all three, kept in step with
    // this program's writes; a card another program changed in place is found after a refresh.
    std::vector<std::uint32_t> recordsWithNames(const QString& surname, const QString& firstName,
                                                const QString& birth) const;

    // The open table's own columns, in declared order (another program may have added some),
    // for the grid writers.
    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString& name) const; // any letter case; -1 when none
    bool isBinaryColumn(int column) const;
    // The cell as the engine holds it: UTF-8 text, or the bytes of a binary field.
    std::string rawValueAt(int row, int column) const;
    // The cells of rows [firstRow, firstRow + rows) in these columns, row after row, appended
    // to out as Windows-1252 bytes (binary fields as their bytes); the end of each cell in out
    // pushed onto ends. For long walks: the table file is checked once per call.
    void appendCellsCp1252(int firstRow, int rows, const std::vector<int>& columns,
                           std::string& out, std::vector<std::size_t>& ends) const;

    // While a Batch lives, no signal is sent; when the last one ends, listeners are told once
    // about what changed: the list, the editing state, the values (one recordChanged for any
    // number of field and record changes), then the current card. Long walks (exports, counts,
    // reports) use it.
    class Batch {
    public:
        explicit Batch(CardTable& table);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        CardTable& table_;
    };

    // Reads of values inside a ReadScope ask the files' sizes once, at its start, instead of at
    // every value: for a screen of cells (a paint, a card shown). A file another program cuts
    // short meanwhile is found at the next scope. Nothing may be written while one lives.
    class ReadScope {
    public:
        explicit ReadScope(const CardTable& table);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        struct EngineScope;
        std::unique_ptr<EngineScope> scope_;
    };

    // Connects a listener to one of the signals below behind a firewall of its own: what it
    // throws goes to the error sink, and the listeners connected after it still run. A slot may
    // take the signal's arguments or none; a member function is called on receiver.
    template <typename... Args, typename Receiver, typename Slot>
    QMetaObject::Connection listen(void (CardTable::*signal)(Args...), Receiver* receiver,
                                   Slot slot) {
        return connect(this, signal, receiver, [receiver, slot](Args... args) {
            reportingLater([&] {
                if constexpr (std::is_member_function_pointer_v<Slot>) {
                    if constexpr (std::is_invocable_v<Slot, Receiver*, Args...>)
                        std::invoke(slot, receiver, args...);
                    else
                        std::invoke(slot, receiver);
                } else if constexpr (std::is_invocable_v<Slot, Args...>) {
                    std::invoke(slot, args...);
                } else {
                    std::invoke(slot);
                }
            });
        });
    }

signals:
    void currentChanged();              // another card is current (or none)
    void listChanged();                 // the visible list changed (filter, data, reopen)
    void fieldChanged(CardField field); // one value of the current record changed
    void recordChanged();               // any value may have changed (new, dropped, re-read)
    void stateChanged();                // browse / insert / edit

private:
    enum Change : unsigned { MovesOnly = 0, ListChange = 1, FieldsChange = 2 };
    // Runs one engine operation and tells the listeners what it changed.
    void run(const std::function<void()>& operation, unsigned changes = MovesOnly);
    void requireOpen() const;
    // The record may hold other values at the next recordsWithNames (card_lookup.cpp).
    void noteWritten(std::uint32_t record) const;
    int column(CardField field) const;
    // Inside a batch that already owes its listeners a new list (and so a current card).
    bool listOwed() const;
    void notifyMoved(std::uint32_t oldRecord, int oldRow);
    void notifyList();
    void notifyField(CardField field);
    void notifyRecord();
    void notifyState(State old);
    // Listeners' errors never travel back into the engine's operations or a destructor.
    template <typename Signal> void tell(Signal&& signal);

    std::unique_ptr<dbase::Table> table_;
    mutable std::unique_ptr<CardNameIndex> names_; // built at the first recordsWithNames
    std::array<int, cardFieldCount> columns_{};
    int batchDepth_ = 0;
    bool pendingList_ = false;
    bool pendingCurrent_ = false;
    bool pendingState_ = false;
    bool pendingRecord_ = false;
};

} // namespace vorandel
