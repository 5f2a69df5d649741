/*
 * Keeps used filter texts under one settings key and offers them in an editable drop-down box.
 * loadHistory reads and sorts the stored values; saveHistory puts the current text in front of the
 * box's list, writes the result back and refills the box. Saving starts from what the box holds,
 * not from the store, so loadHistory has to come first for the stored values to be carried over.
 */
#include "cards/filter_history.h"

#include "platform/history_store.h"

#include <QCollator>
#include <QLineEdit>

#include <algorithm>

namespace vorandel::cards {

namespace {

QString valueName(int i) {
    return QStringLiteral("H%1").arg(i);
}

} // namespace

QStringList readFilterHistory(platform::HistoryStore& store, const QString& keyPath) {
    QStringList entries;
    for (int i = 0; i < maxHistoryLength; ++i) {
        const std::optional<QString> value = store.value(keyPath, valueName(i));
        if (!value || value->isEmpty())
            break;
        entries << *value;
    }
    return entries;
}

QStringList sortedHistory(QStringList entries) {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return entries;
}

QStringList historyWith(const QStringList& entries, const QString& text) {
    if (text.isEmpty())
        return entries;
    QStringList list{text};
    // With Lyon and Paris listed, using "Paris" gives Paris, Lyon; using "paris" gives three
    // entries, since capitals count here.
    for (const QString& entry : entries)
        if (entry != text)
            list << entry;
    while (list.size() > maxHistoryLength)
        list.removeLast();
    return list;
}

void writeFilterHistory(platform::HistoryStore& store, const QString& keyPath,
                        const QStringList& entries) {
    for (int i = 0; i < int(entries.size()); ++i)
        store.setValue(keyPath, valueName(i), entries[i]);
}

HistoryComboBox::HistoryComboBox(platform::HistoryStore& store, const QString& keyPath,
                                 QWidget* parent)
    : QComboBox(parent), store_(store), keyPath_(keyPath) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert); // the list changes only when a value is used
    setCompleter(nullptr);
    setMaxVisibleItems(5);
}

void HistoryComboBox::loadHistory() {
    clear();
    clearEditText();
    addItems(sortedHistory(readFilterHistory(store_, keyPath_)));
    // Adding items to an empty box makes Qt select the first one and copy it into the text, so the
    // text is cleared a second time.
    clearEditText();
}

void HistoryComboBox::saveHistory() {
    const QStringList list = historyWith(entries(), currentText());
    writeFilterHistory(store_, keyPath_, list);
    // Taken before clear, which empties the text along with the list.
    const QString text = currentText();
    clear();
    addItems(list);
    setEditText(text);
}

QStringList HistoryComboBox::entries() const {
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

} // namespace vorandel::cards
