/*
 * Forwards card operations to the dBase engine and finds out what to signal by comparing the
 * state, record number and row before and after. Moves and edits go through run(), while opening,
 * closing and filter changes take the same steps by hand. The notify functions emit at once or,
 * while a Batch lives, set a pending flag; the outermost Batch turns the flags into signals when
 * it ends. Text passes to and from the engine as UTF-8.
 */
#include "app/card_table.h"

#include <functional>
#include <utility>

namespace vorandel {

namespace {

const char* const closedError =
    "Impossible d'effectuer cette opération sur un ensemble de données fermé";

CardTable::State fromEngine(dbase::TableState s) {
    switch (s) {
    case dbase::TableState::Insert:
        return CardTable::State::Insert;
    case dbase::TableState::Edit:
        return CardTable::State::Edit;
    case dbase::TableState::Browse:
        break;
    }
    return CardTable::State::Browse;
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

} // namespace

CardTable::CardTable(QObject* parent) : QObject(parent) {}

// An exception leaving a destructor would end the program, so a failed close is swallowed. The
// engine is closed directly, not through close(), so listeners get no signal from an object being
// destroyed.
CardTable::~CardTable() {
    try {
        if (table_.isOpen())
            table_.close();
    } catch (...) {
    }
}

void CardTable::requireOpen() const {
    if (!table_.isOpen())
        throw Error(closedError);
}

void CardTable::open(const QString& dbfPath) {
    if (table_.isOpen())
        close();
    try {
        table_.open(dbfPath.toStdString());
    } catch (...) {
        // Views are told to read the list again even on failure, before the error goes on to the
        // caller.
        notifyList();
        throw;
    }
    notifyList();
    notifyState(State::Browse);
}

void CardTable::close() {
    if (!table_.isOpen())
        return;
    // Read before closing, because state() answers Browse for a closed table and the end of an
    // insert or edit would go unnoticed. If the post throws, the table stays open with its
    // listeners untouched.
    const State old = state();
    if (old != State::Browse) {
        if (table_.modified())
            table_.post();
        else
            table_.cancel();
    }
    table_.close();
    notifyList();
    notifyState(old);
}

bool CardTable::isOpen() const {
    return table_.isOpen();
}

QString CardTable::path() const {
    return QString::fromStdString(table_.path());
}

void CardTable::setFilter(const QString& expression) {
    requireOpen();
    // Both values must be taken before the engine rebuilds the list, since notifyMoved() compares
    // them with the new ones. While filtering is off, a new expression changes nothing visible and
    // nothing is signalled.
    const std::uint32_t rec = table_.currentRecord();
    const int row = currentRow();
    table_.setFilter(utf8(expression));
    if (table_.filtered()) {
        notifyList();
        notifyMoved(rec, row);
    }
}

QString CardTable::filter() const {
    return QString::fromStdString(table_.filter());
}

void CardTable::setFiltered(bool on) {
    requireOpen();
    const std::uint32_t rec = table_.currentRecord();
    const int row = currentRow();
    const bool was = table_.filtered();
    table_.setFiltered(on);
    if (was != on) {
        notifyList();
        notifyMoved(rec, row);
    }
}

bool CardTable::filtered() const {
    return table_.filtered();
}

void CardTable::applyFilter(const QString& expression) {
    // Without the Batch, listeners would read the unfiltered list between the two switches. If the
    // expression makes the engine throw, filtering stays off and the Batch still reports what
    // changed.
    Batch batch(*this);
    setFiltered(false);
    setFilter(expression);
    setFiltered(true);
}

void CardTable::first() {
    run([this] { table_.first(); });
}

void CardTable::prior() {
    run([this] { table_.prior(); });
}

void CardTable::next() {
    run([this] { table_.next(); });
}

void CardTable::last() {
    run([this] { table_.last(); });
}

void CardTable::moveBy(int n) {
    run([this, n] { table_.moveBy(n); });
}

void CardTable::moveToRow(int target) {
    // A row outside the list is ignored. This also covers a closed table, whose count is 0, so no
    // closed-table error is thrown here.
    if (target < 0 || target >= count())
        return;
    run([this, target] { table_.moveToRow(std::size_t(target)); });
}

bool CardTable::eof() const {
    // A closed table counts as being at its end, so a loop that runs until eof() stops at once.
    return !table_.isOpen() || table_.eof();
}

bool CardTable::isEmpty() const {
    return !table_.isOpen() || table_.isEmpty();
}

int CardTable::count() const {
    return table_.isOpen() ? int(table_.visibleCount()) : 0;
}

int CardTable::currentRow() const {
    if (!table_.isOpen())
        return -1;
    const auto row = table_.currentRow();
    return row ? int(*row) : -1;
}

CardTable::State CardTable::state() const {
    return table_.isOpen() ? fromEngine(table_.state()) : State::Browse;
}

void CardTable::insert() {
    run([this] { table_.insert(); }, FieldsChange);
}

void CardTable::edit() {
    run([this] { table_.edit(); });
}

void CardTable::post() {
    run([this] { table_.post(); }, ListChange);
}

void CardTable::cancel() {
    run([this] { table_.cancel(); }, FieldsChange);
}

void CardTable::deleteCurrent() {
    run([this] { table_.deleteCurrent(); }, ListChange);
}

void CardTable::refresh() {
    run([this] { table_.refresh(); }, ListChange | FieldsChange);
}

void CardTable::emptyTable() {
    run([this] { table_.emptyTable(); }, ListChange);
}

QString CardTable::fieldValue(const QString& field) const {
    requireOpen();
    // With no visible card there can still be a pending record to read, so the shortcut applies in
    // browse state only.
    if (table_.isEmpty() && table_.state() == dbase::TableState::Browse)
        return QString();
    return QString::fromStdString(table_.value(utf8(field)));
}

void CardTable::setFieldValue(const QString& field, const QString& value) {
    requireOpen();
    const std::string name = utf8(field);
    const std::string text = utf8(value);
    // Storing the text already there sends no signal, so a listener that writes back what it has
    // just been told cannot start a loop.
    if (table_.value(name) == text)
        return;
    table_.setValue(name, text);
    emit fieldChanged(field);
}

bool CardTable::canEncode(const QString& text) const {
    requireOpen();
    return table_.canEncode(utf8(text));
}

int CardTable::fieldWidth(const QString& field) const {
    requireOpen();
    const int i = table_.fieldIndex(utf8(field));
    if (i < 0)
        return 0;
    const dbase::FieldDef& f = table_.fields().at(std::size_t(i));
    return f.type == dbase::FieldType::Character ? f.length : 0;
}

QStringList CardTable::fieldNames() const {
    QStringList names;
    // While closed, the names come from the standard card layout, so callers can list fields
    // before a table is open.
    if (!table_.isOpen()) {
        for (const dbase::FieldDef& f : dbase::cardFields())
            names << QString::fromStdString(f.name);
        return names;
    }
    for (const dbase::FieldDef& f : table_.fields())
        names << QString::fromStdString(f.name);
    return names;
}

int CardTable::fieldIndex(const QString& field) const {
    requireOpen();
    return table_.fieldIndex(utf8(field));
}

QString CardTable::valueAt(int row, int field) const {
    requireOpen();
    return QString::fromStdString(table_.valueAt(std::size_t(row), field));
}

dbase::Table& CardTable::engine() {
    return table_;
}

// If the operation throws, none of the signals below is sent. The list is announced before the
// move, so that views have read the new rows when they look up the current one.
void CardTable::run(const std::function<void()>& operation, unsigned changes) {
    requireOpen();
    const State old = state();
    const std::uint32_t rec = table_.currentRecord();
    const int row = currentRow();
    operation();
    if (changes & ListChange)
        notifyList();
    // A move may also end a pending insert or edit.
    notifyState(old);
    notifyMoved(rec, row);
    // An empty field name means that any value of the record may have changed.
    if (changes & FieldsChange)
        emit fieldChanged(QString());
}

void CardTable::notifyMoved(std::uint32_t oldRecord, int oldRow) {
    const std::uint32_t rec = table_.isOpen() ? table_.currentRecord() : 0;
    // The row counts as well as the record: if record 7 stays current but goes from row 4 to row 2
    // because two cards before it are filtered out, listeners are told. Record number 0, which a
    // closed table gives, is reported each time.
    if (rec == oldRecord && currentRow() == oldRow && rec != 0)
        return;
    if (batchDepth_ > 0) {
        pendingCurrent_ = true;
        return;
    }
    emit currentChanged();
}

void CardTable::notifyList() {
    if (batchDepth_ > 0) {
        pendingList_ = true;
        return;
    }
    emit listChanged();
}

void CardTable::notifyState(State old) {
    if (state() == old)
        return;
    // The flag stays set even if a later step restores the state: an edit followed by a cancel
    // inside one Batch still ends in one stateChanged.
    if (batchDepth_ > 0) {
        pendingState_ = true;
        return;
    }
    emit stateChanged();
}

CardTable::Batch::Batch(CardTable& table) : table_(table) {
    ++table_.batchDepth_;
}

CardTable::Batch::~Batch() {
    // Batches nest: an inner one only lowers the depth, say from 2 to 1, and leaves the flags to
    // the outermost.
    if (--table_.batchDepth_ > 0)
        return;
    // The flags are cleared before anything is emitted, so a listener that opens a Batch of its
    // own does not send them again.
    const bool list = std::exchange(table_.pendingList_, false);
    const bool current = std::exchange(table_.pendingCurrent_, false);
    const bool state = std::exchange(table_.pendingState_, false);
    if (list)
        emit table_.listChanged();
    if (state)
        emit table_.stateChanged();
    // A new list may place the same card at another row, so it brings a currentChanged too.
    if (current || list)
        emit table_.currentChanged();
}

} // namespace vorandel
