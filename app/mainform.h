// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "rules/pic.h"
#include "rules/platerow.h"

// Qt
#include <QWidget>

// system
#include <array>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

namespace zunpo {

namespace accessibility {
class Notice;
}
class ImageControl;

// The main window: the field of holes, the target and time boxes, the logo,
// the four buttons and the plate row. It shows the values it is given and
// forwards its clicks as signals of its own; it decides nothing.
class MainForm : public QWidget {
    Q_OBJECT
public:
    static constexpr QPoint ClientCorner{152, 201};

    MainForm();

    // Controls by the names the game gives them.
    ImageControl* sushi(int lane) const { return m_sushi[lane]; }
    ImageControl* schip(int plate) const { return m_schip[plate]; }
    // The hidden pictures hold theirs once loadSources() has read them.
    ImageControl* neta(int kind) const { return m_neta[kind]; }
    ImageControl* ori() const { return m_ori; }
    ImageControl* hashi() const { return m_hashi; }
    ImageControl* targetpic() const { return m_targetpic; }
    QLabel* timebox() const { return m_timebox; }
    QPushButton* command(int number) const { return m_command[number]; }

    void showPiece(int n, int top, zunpo::Pic picture);
    void showPlates(const zunpo::PlateRow::Pictures& plates);
    void showTarget(zunpo::Pic picture);
    void showTimebox(const QString& caption);
    void showPointer(bool chopsticks);
    // Says a message to a screen reader at once; an empty one says nothing.
    void notify(const QString& message);
    // During a game a key catches at the hole in its place (see holeKey()).
    void setKeysCatch(bool catching) { m_keysCatch = catching; }
    // Reads the hidden pictures the others borrow from, if not done yet: after
    // the first frame, or when a piece, the plates or the pointer first need one.
    void loadSources();

signals:
    void pieceClicked(int n);
    void startClicked();
    void highScoreClicked();
    void aboutClicked();
    void endClicked();
    void closeBoxClicked();
    // Once, as soon as the whole first frame has been painted.
    void firstFramePainted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildCaptions();
    void buildButtons();
    void buildField();
    void buildPlateRow();
    void buildSources();
    void namePieces();
    bool catchByKey(const QKeyEvent& key);

    QPixmap pictureOf(Pic pic);

    ImageControl* m_targetpic = nullptr;
    QLabel* m_timebox = nullptr;
    QWidget* m_picture4 = nullptr;
    accessibility::Notice* m_notice = nullptr;
    ImageControl* m_ori = nullptr;
    ImageControl* m_hashi = nullptr;
    std::array<ImageControl*, 10> m_sushi{}; // [1..9]
    std::array<ImageControl*, 10> m_neta{};  // [1..9]
    std::array<ImageControl*, 21> m_schip{}; // [1..20]
    std::array<QPushButton*, 5> m_command{}; // [1..4]
    std::array<Pic, 10> m_shown{};           // [1..9] what each piece shows
    QTimer* m_pieceNames = nullptr;          // names the pieces once a burst of changes is over
    bool m_framed = false;
    bool m_painted = false;
    bool m_sourcesLoaded = false;
    bool m_keysCatch = false;
};

} // namespace zunpo
