#pragma once

#include "game/lanes.h"
#include "game/platerow.h"

#include <QObject>

namespace zunpo {

struct GameState;
class Random;
class Sounds;

// The living field: the lanes, the target and the plate row, with signals
// that tell the main window what to show again.
class Game : public QObject {
    Q_OBJECT
public:
    Game(GameState& state, Random& random, Sounds& sounds, QObject* parent = nullptr);

    const Field& field() const { return m_field; }
    const PlateRow& plates() const { return m_plates; }
    Pic targetPicture() const { return m_targetPicture; }

    void laneTick(int lane);
    void targetTick();
    void pieceClicked(int lane);

    // START empties the plate row; the end of a game blanks what the field shows.
    void clearPlates();
    void blankPictures();

signals:
    void pieceChanged(int lane);
    void platesChanged();
    void targetPictureChanged();

private:
    GameState& m_state;
    Random& m_random;
    Sounds& m_sounds;
    Field m_field;
    PlateRow m_plates;
    Pic m_targetPicture = Pic::Empty;
};

} // namespace zunpo
