/*
 * Carries each engine call and then works out what listeners must hear about it. Moves, edits and
 * deletions go through one runner that remembers the record, row and editing state, makes the call
 * and compares; the two filter setters do the same by hand. A difference is emitted at once or,
 * while a batch lives, kept as a flag that the last batch to end turns into a single signal.
 * Fields are reached through column positions mapped at open, and a table lacking a schema field
 * is closed again before anyone can use it.
 */
#include "cardtable/card_table.h"

#include "cardtable/card_field_defs.h"
#include "cardtable/card_name_index.h"
#include "cardtable/error_sink.h"
#include "dbase/codepage.h"
#include "dbase/table.h"

#include <functional>
#include <utility>

namespace vorandel {

namespace {

// Browse shares the final return, so a value outside the three cases also reads as Browse.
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

// The result of reportingLater is dropped on purpose: after a listener throws, the remaining
// signals and steps of the caller still run.
template <typename Signal> void CardTable::tell(Signal&& signal) {
    reportingLater(std::forward<Signal>(signal));
}

CardTable::CardTable(QObject* parent) : QObject(parent), table_(std::make_unique<dbase::Table>()) {
    // The array starts as zeros, and 0 is a real column position; -1 marks a field as not located.
    columns_.fill(-1);
}

CardTable::~CardTable() {
    // Goes straight to the engine instead of through close(), so no signal leaves an object being
    // destroyed. Errors stop here because a destructor must not throw.
    try {
        if (table_->isOpen())
            table_->close();
    } catch (...) {
    }
}

void CardTable::requireOpen() const {
    if (!table_->isOpen())
        throw Error(closedTableText);
}

void CardTable::create(const QString& dbfPath) {
    dbase::Table::create(dbfPath.toStdString(), cardFieldDefs(), cardIndexTag);
}

void CardTable::open(const QString& dbfPath) {
    if (table_->isOpen())
        close();
    names_.reset();
    try {
        // The first list is a category's: its field is read while the index is checked.
        table_->open(dbfPath.toStdString(), cardIndexTag, dbase::Access::ReadWrite,
                     fieldName(CardField::TYPEADRESS));
        // Positions come from the file because its columns may not match the enum: NOMADRESS is 1
        // in CardField, but sits at 2 when another program put a column of its own ahead of it.
        for (int f = 0; f < cardFieldCount; ++f) {
            columns_[std::size_t(f)] = table_->fieldIndex(cardFieldNames[f]);
            if (columns_[std::size_t(f)] < 0)
                throw Error("Le champ " + std::string(cardFieldNames[f]) +
                            " est introuvable dans la table " + table_->path());
        }
    } catch (...) {
        // The failure may come from the engine's open or from a missing field found afterwards,
        // hence the test. The list is announced even so, since a table that was open before is
        // gone, and the caller receives the original exception.
        if (table_->isOpen())
            table_->close();
        columns_.fill(-1);
        notifyList();
        throw;
    }
    notifyList();
    notifyState(State::Browse);
}

void CardTable::close() {
    if (!table_->isOpen())
        return;
    // Taken before closing, because state() answers Browse for a closed table. Compared at the
    // end, it yields stateChanged only when an insert or edit was pending.
    const State old = state();
    if (old != State::Browse) {
        // A post that throws leaves before the table is closed and the columns are cleared, so the
        // caller learns that the card was not written.
        if (table_->modified())
            table_->post();
        else
            table_->cancel();
    }
    table_->close();
    names_.reset();
    columns_.fill(-1);
    notifyList();
    notifyState(old);
}

bool CardTable::isOpen() const {
    return table_->isOpen();
}

QString CardTable::path() const {
    return QString::fromStdString(table_->path());
}

QString CardTable::openNote() const {
    return table_->isOpen() ? QString::fromStdString(table_->openNote()) : QString();
}

QStringList CardTable::files() const {
    requireOpen();
    QStringList out{QString::fromStdString(table_->path())};
    for (const std::string& p : {table_->memoPath(), table_->indexPath()})
        if (!p.empty())
            out << QString::fromStdString(p);
    return out;
}

void CardTable::setFilter(const QString& expression) {
    requireOpen();
    // Once a new list is owed, notifyMoved returns without looking at rec and row, so 0 and -1 are
    // mere fillers that spare the search for the row.
    const bool owed = listOwed();
    const std::uint32_t rec = owed ? 0 : table_->currentRecord();
    const int row = owed ? -1 : currentRow();
    // Has to precede the engine call, while currentRecord() still names the card being ended.
    if (state() != State::Browse) // the pending card ends
        noteWritten(table_->currentRecord());
    table_->setFilter(utf8(expression));
    // With filtering off, a new expression leaves the visible list as it was, so there is nothing
    // to announce.
    if (table_->filtered()) {
        notifyList();
        notifyMoved(rec, row);
    }
}

QString CardTable::filter() const {
    return QString::fromStdString(table_->filter());
}

void CardTable::setFiltered(bool on) {
    requireOpen();
    const bool owed = listOwed();
    const std::uint32_t rec = owed ? 0 : table_->currentRecord();
    const int row = owed ? -1 : currentRow();
    const bool was = table_->filtered();
    if (state() != State::Browse) // the pending card ends
        noteWritten(table_->currentRecord());
    table_->setFiltered(on);
    // Setting the switch to the value it already has sends no list or current-card signal.
    if (was != on) {
        notifyList();
        notifyMoved(rec, row);
    }
}

bool CardTable::filtered() const {
    return table_->filtered();
}

// Filtering goes off first, so the new expression causes no list change of its own and takes
// effect only with the last step. The batch folds the steps into one listChanged followed by one
// currentChanged, held back further if the caller has a batch open. Should setFilter throw,
// filtering stays off and the batch still announces the change made so far.
void CardTable::applyFieldFilter(CardField field, const QString& value) {
    Batch batch(*this);
    setFiltered(false);
    setFilter(QString::fromStdString(dbase::filterExpression(fieldName(field), utf8(value))));
    setFiltered(true);
}

void CardTable::first() {
    run([this] { table_->first(); });
}

void CardTable::prior() {
    run([this] { table_->prior(); });
}

void CardTable::next() {
    run([this] { table_->next(); });
}

void CardTable::last() {
    run([this] { table_->last(); });
}

void CardTable::moveBy(int n) {
    run([this, n] { table_->moveBy(n); });
}

void CardTable::moveToRow(int target) {
    // A row outside the list is ignored. A closed table counts 0 rows, so every target returns
    // here and, unlike the other moves, raises no closed-table error.
    if (target < 0 || target >= count())
        return;
    run([this, target] { table_->moveToRow(std::size_t(target)); });
}

bool CardTable::eof() const {
    return !table_->isOpen() || table_->eof();
}

bool CardTable::isEmpty() const {
    return !table_->isOpen() || table_->isEmpty();
}

void CardTable::checkNotCutShort() const {
    requireOpen();
    table_->checkNotCutShort();
}

int CardTable::count() const {
    return table_->isOpen() ? int(table_->visibleCount()) : 0;
}

int CardTable::currentRow() const {
    if (!table_->isOpen())
        return -1;
    const auto row = table_->currentRow();
    return row ? int(*row) : -1;
}

std::uint32_t CardTable::currentRecord() const {
    return table_->isOpen() ? table_->currentRecord() : 0;
}

std::span<const std::uint32_t> CardTable::visibleRecords() const {
    return table_->visibleRecords();
}

CardTable::State CardTable::state() const {
    return table_->isOpen() ? fromEngine(table_->state()) : State::Browse;
}

void CardTable::insert() {
    run([this] { table_->insert(); }, FieldsChange);
}

void CardTable::edit() {
    run([this] { table_->edit(); });
}

// Even a plain edit announces the list: a changed surname can give the card another place in the
// index order.
void CardTable::post() {
    run([this] { table_->post(); }, ListChange);
}

// The typed values are dropped while the card may stay the same, so listeners are told to read the
// fields again.
void CardTable::cancel() {
    run([this] { table_->cancel(); }, FieldsChange);
}

void CardTable::deleteCurrent() {
    run([this] { table_->deleteCurrent(); }, ListChange);
}

void CardTable::refresh() {
    // Another program may have changed any number of cards, which noting one record cannot cover;
    // the whole look-up is discarded and built again when next needed.
    names_.reset();
    run([this] { table_->refresh(); }, ListChange | FieldsChange);
}

void CardTable::emptyTable() {
    names_.reset();
    run([this] { table_->emptyTable(); }, ListChange);
}

// The open check comes first because columns_ holds -1 while closed, and that must not reach the
// engine as a position.
int CardTable::column(CardField field) const {
    requireOpen();
    return columns_[std::size_t(field)];
}

QString CardTable::fieldValue(CardField field) const {
    const int c = column(field);
    // An insert into an empty table is let through: no card is visible, yet the pending record has
    // values to show.
    if (table_->isEmpty() && table_->state() == dbase::TableState::Browse)
        return QString();
    return QString::fromStdString(table_->value(c));
}

void CardTable::setFieldValue(CardField field, const QString& value) {
    const int c = column(field);
    const std::string text = utf8(value);
    // Writing back the text already held ends here, without touching the engine or sending
    // fieldChanged.
    if (table_->value(c) == text)
        return;
    table_->setValue(c, text);
    notifyField(field);
}

// Bytes are not compared with the old value as text is, so each successful call notifies.
void CardTable::setFieldBytes(CardField field, const QByteArray& bytes) {
    const int c = column(field);
    table_->setBytes(c, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    notifyField(field);
}

bool CardTable::canEncode(const QString& text) const {
    requireOpen();
    return table_->canEncode(utf8(text));
}

QString CardTable::codePageName() const {
    if (table_->isOpen() && dbase::codePageOf(table_->languageDriver()) == dbase::CodePage::Cp850)
        return QStringLiteral("DOS 850");
    return QStringLiteral("Windows-1252");
}

int CardTable::fieldWidth(CardField field) const {
    // Two numberings are in play: an open table is asked at the mapped position, a closed one
    // falls back on the schema definitions, which must therefore stand in CardField order.
    const dbase::FieldDef* def = nullptr;
    if (table_->isOpen())
        def = &table_->fields().at(std::size_t(column(field)));
    else
        def = &cardFieldDefs().at(std::size_t(field));
    return def->type == dbase::FieldType::Character ? def->length : 0;
}

QString CardTable::valueAt(int row, CardField field) const {
    return QString::fromStdString(table_->valueAt(std::size_t(row), column(field)));
}

std::uint32_t CardTable::physicalRecordCount() const {
    requireOpen();
    return table_->physicalRecordCount();
}

int CardTable::columnCount() const {
    return table_->isOpen() ? int(table_->fields().size()) : 0;
}

QString CardTable::columnName(int c) const {
    requireOpen();
    return QString::fromStdString(table_->fields().at(std::size_t(c)).name);
}

int CardTable::columnIndex(const QString& name) const {
    requireOpen();
    return table_->fieldIndex(utf8(name));
}

bool CardTable::isBinaryColumn(int c) const {
    requireOpen();
    const dbase::FieldType type = table_->fields().at(std::size_t(c)).type;
    return type == dbase::FieldType::Binary || type == dbase::FieldType::General;
}

std::string CardTable::rawValueAt(int row, int c) const {
    requireOpen();
    return table_->valueAt(std::size_t(row), c);
}

void CardTable::appendCellsCp1252(int firstRow, int rows, const std::vector<int>& columns,
                                  std::string& out, std::vector<std::size_t>& ends) const {
    requireOpen();
    // A negative number cast to size_t would become a huge one. The smaller value is the one
    // reported: firstRow -1 with 20 rows gives "Ligne -1".
    if (firstRow < 0 || rows < 0)
        throw Error("Ligne " + std::to_string(std::min(firstRow, rows)) + " hors de la liste");
    table_->appendCellsCp1252(std::size_t(firstRow), std::size_t(rows), columns, out, ends);
}

void CardTable::run(const std::function<void()>& operation, unsigned changes) {
    requireOpen();
    // State, record and row are read before the call, since afterwards there is nothing left to
    // compare with.
    const State old = state();
    const std::uint32_t rec = table_->currentRecord();
    const int row = currentRow();
    // A pending card ends (posted or dropped) or a card is deleted: read again at the next
    // look-up, even when the write fails halfway.
    if (old != State::Browse || (changes & ListChange))
        noteWritten(rec);
    // An exception leaves from here, so a failed operation sends none of the signals below.
    operation();
    if (changes & ListChange)
        notifyList();
    // A move may also end a pending insert or edit.
    notifyState(old);
    notifyMoved(rec, row);
    if (changes & FieldsChange)
        notifyRecord();
}

bool CardTable::listOwed() const {
    return batchDepth_ > 0 && pendingList_;
}

void CardTable::notifyMoved(std::uint32_t oldRecord, int oldRow) {
    // The end of the batch announces the current card with the list anyway. Asking where the
    // card stands now would build a list that is about to be replaced (the whole table while
    // a category filter is switched off and on again).
    if (listOwed())
        return;
    const std::uint32_t rec = table_->isOpen() ? table_->currentRecord() : 0;
    // Both record and row must match: a card whose new surname takes it from row 4 to row 9 counts
    // as moved. Record 0 is always announced, because it stands for an insert as well as for no
    // card, and two zeros do not prove that nothing changed.
    if (rec == oldRecord && currentRow() == oldRow && rec != 0)
        return;
    if (batchDepth_ > 0) {
        pendingCurrent_ = true;
        return;
    }
    tell([this] { emit currentChanged(); });
}

void CardTable::notifyField(CardField field) {
    // Which field changed is not kept during a batch; the end sends recordChanged instead.
    if (batchDepth_ > 0) {
        pendingRecord_ = true;
        return;
    }
    tell([&] { emit fieldChanged(field); });
}

void CardTable::notifyRecord() {
    if (batchDepth_ > 0) {
        pendingRecord_ = true;
        return;
    }
    tell([this] { emit recordChanged(); });
}

void CardTable::notifyList() {
    if (batchDepth_ > 0) {
        pendingList_ = true;
        return;
    }
    tell([this] { emit listChanged(); });
}

void CardTable::notifyState(State old) {
    if (state() == old)
        return;
    if (batchDepth_ > 0) {
        // The flag is not withdrawn if the state returns: an edit and a post in one batch still
        // give one stateChanged, with Browse as the state read.
        pendingState_ = true;
        return;
    }
    tell([this] { emit stateChanged(); });
}

// Holds the engine's own scope out of the header, where dbase::Table is only declared and its
// nested type cannot be named.
struct CardTable::ReadScope::EngineScope {
    explicit EngineScope(const dbase::Table& t) : scope(t) {}
    dbase::Table::ReadScope scope;
};

CardTable::ReadScope::ReadScope(const CardTable& table)
    : scope_(std::make_unique<EngineScope>(*table.table_)) {}

// Defaulted here because unique_ptr needs the complete EngineScope to delete it.
CardTable::ReadScope::~ReadScope() = default;

CardTable::Batch::Batch(CardTable& table) : table_(table) {
    ++table_.batchDepth_;
}

CardTable::Batch::~Batch() {
    // Only the outermost batch goes on; an inner one leaves its flags for it.
    if (--table_.batchDepth_ > 0)
        return;
    // All flags are taken and cleared before the first signal, so a listener that changes the
    // table or opens a batch of its own starts afresh and does not repeat these.
    const bool list = std::exchange(table_.pendingList_, false);
    const bool current = std::exchange(table_.pendingCurrent_, false);
    const bool state = std::exchange(table_.pendingState_, false);
    const bool record = std::exchange(table_.pendingRecord_, false);
    if (list)
        table_.tell([this] { emit table_.listChanged(); });
    if (state)
        table_.tell([this] { emit table_.stateChanged(); });
    if (record)
        table_.tell([this] { emit table_.recordChanged(); });
    // A new list implies a current-card signal, because notifyMoved records no move once a list is
    // owed.
    if (current || list)
        table_.tell([this] { emit table_.currentChanged(); });
}

} // namespace vorandel
