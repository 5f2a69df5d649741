#pragma once

// A line of text on white that shows its lines in turn, each fading in from the background and
// out again before the next; the lines change every period.

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

class QTimer;

namespace vorandel {

class TextFader : public QWidget {
    Q_OBJECT
public:
    TextFader(QStringList lines, int periodMs, QWidget* parent = nullptr);

    const QStringList& lines() const { return lines_; }
    int currentLine() const { return current_; }
    QTimer* stepTimer() const { return step_; }
    // How much of the text colour shows at this moment, 0 to 1.
    double strength() const;

public slots:
    void next();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QStringList lines_;
    int current_ = 0;
    QTimer* step_;
    QTimer* frame_;
    QElapsedTimer since_;
};

} // namespace vorandel
