#pragma once

#include <QDialog>
#include <QMargins>

class QPushButton;

namespace zunpo {

// A secondary window: a fixed single border with only a close box, no default
// or cancel button (Enter and Escape do nothing), shown modally. Its close box
// unloads it: the window is destroyed and the next use builds a fresh copy.
class Form : public QDialog {
    Q_OBJECT
public:
    Form(const QString& caption, QSize clientSize, QWidget* parent = nullptr);

    // Shows the window modally; returns when it is hidden or unloaded.
    // A window that is already showing is not shown a second time.
    void showModal();
    void unload() { close(); }

    // Centres the window on the screen by its outer size, frame included.
    void setpos();

    // A button that never acts as the window's default.
    QPushButton* addButton(const QString& objectName, const QString& caption, QRect geometry);

signals:
    void unloading();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QMargins m_marginsUsed;
    bool m_centred = false;
};

} // namespace zunpo
