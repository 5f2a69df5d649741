#pragma once

// The decorative panel at the left of the tabs: a horizontal gradient from the edges (end colour)
// to the middle (start colour), with a picture centred on it.

#include <QColor>
#include <QIcon>
#include <QWidget>

namespace vorandel {

class GradientPanel : public QWidget {
    Q_OBJECT
public:
    GradientPanel(QColor start, QColor end, QIcon picture, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor start_;
    QColor end_;
    QIcon picture_;
};

} // namespace vorandel
