#pragma once

// The picture at the top left of the reference windows: a document in front of a folder, drawn
// at run time on a transparent ground.

#include <QLabel>
#include <QPixmap>

namespace vorandel::reference {

QPixmap documentFolderPicture(int size = 48);

// A picture that reports a left click.
class ClickablePicture : public QLabel {
    Q_OBJECT
public:
    explicit ClickablePicture(const QPixmap& pixmap, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace vorandel::reference
