#pragma once

// The filter history of the postal-code, doctor and city dialogs: up to 15 string values H0,
// H1... under one key of the user's settings, read until the first missing or empty one, shown
// sorted, and saved with the value just used first.

#include <QComboBox>
#include <QStringList>

namespace vorandel::platform {
class HistoryStore;
}

namespace vorandel::cards {

inline constexpr int maxHistoryLength = 15;

QStringList readFilterHistory(platform::HistoryStore& store, const QString& keyPath);
// Alphabetical in the user's locale, capitals and small letters alike; equal ones keep order.
QStringList sortedHistory(QStringList entries);
// The text first, its other copies removed (exact comparison), at most 15 kept. An empty text
// leaves the list as it is.
QStringList historyWith(const QStringList& entries, const QString& text);
void writeFilterHistory(platform::HistoryStore& store, const QString& keyPath,
                        const QStringList& entries);

// An editable drop-down box over one history.
class HistoryComboBox : public QComboBox {
    Q_OBJECT
public:
    HistoryComboBox(platform::HistoryStore& store, const QString& keyPath,
                    QWidget* parent = nullptr);

    QString keyPath() const { return keyPath_; }
    // Empties the text and the list, then lists the stored history, sorted.
    void loadHistory();
    // Puts the text first in the list and writes the list back (even when the text is empty).
    void saveHistory();
    QStringList entries() const;

private:
    platform::HistoryStore& store_;
    QString keyPath_;
};

} // namespace vorandel::cards
