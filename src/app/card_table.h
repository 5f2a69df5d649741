#pragma once

// The one data source of the program: every grid, dialog, report and export reads and writes the
// cards through this object. It wraps the dBase engine, speaks QString, and tells its listeners
// when the current card, the visible list, a field value or the editing state changes.

#include "dbase/table.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vorandel {

class CardTable : public QObject {
    Q_OBJECT
public:
    enum class State { Browse, Insert, Edit };

    explicit CardTable(QObject* parent = nullptr);
    ~CardTable() override;

    // Errors are vorandel::Error with the engine's French text; operations that need the table
    // report the closed-table error while it is closed.
    void open(const QString& dbfPath);
    void close(); // ends a pending insert or edit first (written if changed, dropped if not)
    bool isOpen() const;
    QString path() const;

    void setFilter(const QString& expression);
    QString filter() const;
    void setFiltered(bool on);
    bool filtered() const;
    // Filtering off, expression set, filtering on: the usual way to apply a selection.
    void applyFilter(const QString& expression);

    void first();
    void prior();
    void next();
    void last();
    void moveBy(int n);
    void moveToRow(int row);
    bool eof() const;
    bool isEmpty() const;   // no visible card (true while closed)
    int count() const;      // visible cards (0 while closed)
    int currentRow() const; // -1 when no card is visible

    State state() const;
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteCurrent();
    void refresh();
    void emptyTable();

    // The current record (the pending one while inserting or editing). Empty when no card.
    QString fieldValue(const QString& field) const;
    // Only while inserting or editing; refuses text too long or outside the table's code page.
    void setFieldValue(const QString& field, const QString& value);
    bool canEncode(const QString& text) const;
    int fieldWidth(const QString& field) const; // bytes; 0 for memo and binary fields
    QStringList fieldNames() const;             // declared order
    int fieldIndex(const QString& field) const; // -1 when unknown
    // A field of a visible row, without moving the current card.
    QString valueAt(int row, int field) const;

    dbase::Table& engine();

    // While a Batch lives, no signal is sent; when the last one ends, listeners are told once
    // about what changed (list, current card). Long walks (exports, counts, reports) use it.
    class Batch {
    public:
        explicit Batch(CardTable& table);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        CardTable& table_;
    };

signals:
    void currentChanged();                   // another card is current (or none)
    void listChanged();                      // the visible list changed (filter, data, reopen)
    void fieldChanged(const QString& field); // a value of the current record changed
    void stateChanged();                     // browse / insert / edit

private:
    enum Change : unsigned { MovesOnly = 0, ListChange = 1, FieldsChange = 2 };
    // Runs one engine operation and tells the listeners what it changed.
    void run(const std::function<void()>& operation, unsigned changes = MovesOnly);
    void requireOpen() const;
    void notifyMoved(std::uint32_t oldRecord, int oldRow);
    void notifyList();
    void notifyState(State old);

    dbase::Table table_;
    int batchDepth_ = 0;
    bool pendingList_ = false;
    bool pendingCurrent_ = false;
    bool pendingState_ = false;
};

} // namespace vorandel
