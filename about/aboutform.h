#pragma once

#include "app/form.h"

class QPushButton;

namespace zunpo {

// The About window: the title between two shrimps, and who made the game and when.
class AboutForm : public Form {
    Q_OBJECT
public:
    static const QString Author;
    static const QString MadeOn; // year/month/day without leading zeros

    explicit AboutForm(QWidget* parent = nullptr);

    QPushButton* okButton() const { return m_ok; }

signals:
    void okClicked();

private:
    QPushButton* m_ok = nullptr;
};

} // namespace zunpo
