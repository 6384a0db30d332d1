#pragma once

#include <QLineEdit>

// An edit that paints only its frame: what lies below it shows through.
// Views put one around a control as its frame.
class CNoPaintEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CNoPaintEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}

protected:
    void paintEvent(QPaintEvent *event) override;
};
