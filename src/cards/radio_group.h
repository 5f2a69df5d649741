#pragma once

// A framed group of radio buttons whose value is the text of the chosen item, or empty when
// none is chosen (a value outside the items selects none).

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace vorandel::cards {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    QString selected() const;
    void select(const QString& item); // none when item is not one of the items
    QStringList items() const { return items_; }
    QList<QRadioButton*> buttons() const;
    QRadioButton* button(const QString& item) const;
    void setReadOnly(bool readOnly);

signals:
    void picked(const QString& item); // by the user
    void selectionChanged();          // by the user or by select()

private:
    QStringList items_;
    QButtonGroup* group_;
    bool selecting_ = false;
};

} // namespace vorandel::cards
