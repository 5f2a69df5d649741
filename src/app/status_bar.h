#pragma once

// Date at the left, time at the right, both refreshed by a timer; the program's message centred
// between them.

#include <QWidget>

class QLabel;
class QTimer;

namespace vorandel {

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    void setMessage(const QString& text);
    QString message() const;
    QString dateText() const;
    QString timeText() const;

private:
    void tick();

    QLabel* date_;
    QLabel* message_;
    QLabel* time_;
    QTimer* timer_;
};

} // namespace vorandel
