#pragma once

// A link label: its caption in its own font, black, on a transparent ground; while the pointer is
// over it, its hover caption in the same font underlined, blue, on the window's face colour, and
// back to the normal look when the pointer leaves. The pointer over it is the hand. A left click
// opens its address, trimmed, through the URL seam, without waiting for the browser.

#include <QLabel>

namespace vorandel::platform {
class UrlOpener;
}

namespace vorandel::reference {

class UrlLabel : public QLabel {
    Q_OBJECT
public:
    UrlLabel(const QString& caption, const QString& url, platform::UrlOpener& opener,
             const QFont& font, QWidget* parent = nullptr);

    QString Caption;
    QString HoverCaption;
    QString Url;

    bool hovered() const { return hovered_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showLook(bool hover);

    platform::UrlOpener& opener_;
    QFont font_;
    bool hovered_ = false;
};

} // namespace vorandel::reference
